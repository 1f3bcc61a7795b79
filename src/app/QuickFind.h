#pragma once
// Quick find: the contacts a text typed into the quick-find box stands for.
//
// A contact matches when
// - its name matches by characters, full pinyin, initials or any mix of them in
//   order: the typed text is cut into pieces, each piece a non-empty beginning of a
//   reading of one character (any reading of a polyphonic one: 单 is dan, shan and
//   chan), or the character itself, or an ASCII letter or digit of the name as it is
//   (letter case ignored). "zs", "zhangs", "zhang s", "zhsan", "张san" all find 张三.
//   The characters matched are a run of the name's characters that may start at any
//   of them, as phone books do: "san" finds 张三 too. Blanks and ASCII punctuation are
//   not characters of either side; a blank typed only ends a piece. u stands for ü,
//   which the table writes v (lv, lu: 吕);
// - or the typed text is a telephone number (digits, blanks and - + ( ) . /) and the
//   digits of 移动电话, 住宅电话 or 办公电话 hold its digits: "1391234" finds
//   "139-1234-5678";
// - or the e-mail holds the typed text, ASCII letter case ignored.
//
// Names are read where the grid keeps them and decoded with tables built once per
// process: the readings of every two-byte GBK code (48 KiB). What a keystroke prepares
// is the typed text's transitions: for each reading set and each typed position, which
// positions a character of that set may move a match to, so a name costs a table
// look-up and an OR per character. Telephones and e-mail are searched through
// QuickFindIndex. The measurements are in bench/README.md.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv::app {

// The cells of a contact that quick find reads (GBK bytes).
struct QuickFindCells {
    std::string_view name;
    std::string_view mobile;
    std::string_view home;
    std::string_view office;
    std::string_view email;
};

// Appends the ASCII digits of a cell that are characters of their own (the second byte
// of a four-byte sequence is a digit too): a telephone number as quick find reads it.
void appendPhoneDigits(std::string_view cell, std::string& out);

class QuickFindQuery {
public:
    // Prepares typed (GB18030 bytes, as the box converts them).
    explicit QuickFindQuery(std::string_view typed);

    // Returns true when the text is empty or blanks only: everyone is shown.
    bool showsEveryone() const { return key_.empty(); }
    // Returns true when the text is a telephone number, so telephones are searched.
    bool isNumber() const { return !digits_.empty(); }
    // Returns the text without surrounding blanks, and a number's digits.
    const std::string& text() const { return key_; }
    const std::string& numberDigits() const { return digits_; }

    // Returns true when a contact with these cells matches.
    bool matches(const QuickFindCells& cells) const;
    // Returns true when the name matches the text by characters and pinyin.
    bool matchesName(std::string_view name) const;
    // Returns true when the text is a number whose digits the cell's digits hold.
    bool matchesPhone(std::string_view cell) const;
    // Returns true when the cell holds the text, ASCII letter case ignored.
    bool matchesEmail(std::string_view cell) const;

    // Matches the name as matchesName does, step by step through the readings
    // without the prepared tables: the rule in its plainest form, for texts too long
    // for the tables and to check them against.
    bool matchesNameStepByStep(std::string_view name) const;

private:
    static constexpr std::size_t kTableUnits = 63; // positions 0..63 fit a 64-bit set

    void prepareTransitions();

    std::string key_;               // the typed text without surrounding blanks
    std::vector<char32_t> units_;   // what the name is matched against, letters lower-cased
    std::vector<bool> pieceStart_;  // a blank before the unit: no piece runs across it
    bool wideUnits_ = false;        // a non-ASCII unit: characters are compared too
    std::vector<std::uint64_t> transitions_; // [set * units + from]: reachable ends
    std::string digits_;            // the number's digits, for a telephone text
    bool keyAscii_ = true;
    char nameDigit_ = 0; // an ASCII digit among the units, which a matching name holds
};

} // namespace lv::app
