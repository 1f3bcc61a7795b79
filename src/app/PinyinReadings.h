#pragma once
// Every toneless reading of every Han character the pinyin table knows (about 41,500
// code points, Unihan's through pinyin-data), for quick find. A polyphonic character
// has all its readings, the common one first: 单 is dan, shan and chan, so the surname
// read shan is found. ü is written v. The letter buttons keep their own first-level
// GB2312 rule (Pinyin.h).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lv::app {

// Characters sharing the same readings share one reading set; sets are numbered from 0.
// Returns the number of reading sets.
int readingSetCount();

// Returns the reading set of a code point, or -1 when it has no reading.
int readingSetOf(char32_t codePoint);

// Returns the syllable ids of a reading set, the common reading first.
std::vector<std::uint16_t> readingSetSyllables(int set);

// Returns the syllable ids of a reading set where they are kept, without a copy.
std::span<const std::uint16_t> readingSetView(int set);

// Returns the text of a syllable id (lower-case ASCII, v for ü).
std::string_view syllableText(std::uint16_t id);

// Returns the readings of a code point, the common one first (none when it has none).
std::vector<std::string_view> readingsOf(char32_t codePoint);

} // namespace lv::app
