#pragma once
// Text of one named character set turned into another (GB18030 unless told), by a
// converter opened once and used for many texts: an import converts a value at a
// time, and opening a converter for each of a hundred thousand values would cost
// more than converting them. Defined beside the program's own conversion in Gbk.cpp,
// whose replacement rules it shares.

#include <string>
#include <string_view>

namespace lv {

class CharsetConverter {
public:
    // Opens a converter between iconv names ("UTF-8", "UTF-16LE", "BIG5"...).
    explicit CharsetConverter(const char* from, const char* to = "GB18030");
    ~CharsetConverter();
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;

    // Returns false when the system does not know one of the character sets.
    bool valid() const;
    // Appends the converted text to out; a sequence that cannot be read becomes '?'
    // (U+FFFD into UTF-8), one per offending byte. An invalid converter appends the
    // bytes unchanged.
    void append(std::string_view text, std::string& out);

private:
    void* cd_;
    std::string_view replacement_;
    bool standIns_;  // UTF-8 into GB18030: GBK's private-use stand-ins keep their codes
};

} // namespace lv
