#pragma once
// Pinyin initials of Chinese names, for the letter buttons and the initials edit.
// Only the first level of GB2312 is ordered by pinyin, so only its characters
// get a letter; anything else answers with its own first byte.

#include <string_view>

namespace lv::app {

// Returns the upper-case pinyin initial of the first character of text, or the
// first byte of text when that character has none (0 for an empty text).
char PinyinInitial(std::string_view text);

// Returns true when initials (any letter case) are the pinyin initials of the
// first characters of name, taking every character of name as two bytes.
bool MatchesInitials(std::string_view initials, std::string_view name);

} // namespace lv::app
