#pragma once
// The text of an imported file turned into GBK at the one place where it enters, and
// the rule that keeps an imported value from breaking the book's line format.

#include <string>
#include <string_view>

namespace lv::exchange {

// How the bytes of an imported file are encoded.
enum class SourceEncoding { Gbk, Utf8, Utf8Bom, Utf16Le, Utf16Be };

// Returns true when bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Returns how a file is encoded: by its byte-order mark; else UTF-8 when it is valid
// UTF-8 holding at least one multibyte character; else GBK. Address books of today
// write UTF-8, older Chinese ones GBK, and a GBK file of Chinese text is almost never
// valid UTF-8 ("张" is 0xD5 0xC5, and 0xC5 cannot follow a UTF-8 lead byte).
SourceEncoding detectEncoding(std::string_view bytes);

// Returns the file's text as GBK without its byte-order mark: a view of bytes when
// they are GBK already, else of storage, which receives the converted text.
// Characters outside GBK keep their GB18030 form, as typed text does.
std::string_view gbkTextOf(std::string_view bytes, std::string& storage);

// Appends value to out as a cell of the book may hold it: an ASCII comma becomes the
// full-width "，" and a line break a blank, since either would split the book's line.
void appendCellText(std::string_view value, std::string& out);

} // namespace lv::exchange
