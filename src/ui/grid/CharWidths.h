#pragma once
// Widths of GBK texts summed from a table of character advances, so that a column of
// a million cells is fitted without shaping each text.
//
// A text's width is the sum of its characters' advances when its characters do not
// change each other's shape. Three cases need care:
// - kerning: a Latin font moves letters of some pairs closer ("AV" is 0.7 px narrower
//   than "A" plus "V" in DejaVu Sans at 12 px), so an ASCII character's advance is
//   kept for each character that can come before it;
// - characters that do not simply add up (combining marks, control characters,
//   letters of scripts that kern or join, four-byte GB18030 sequences, a lone lead
//   byte): their entry says so, and a text holding one is measured whole by the caller;
// - characters not met yet: their entry says so until the font measures them.
// Advances are kept in 1/64 pixel, the unit font engines add them up in, so the sums
// are exact.
//
// Both kinds of entry live in one table indexed by two bytes: an ASCII byte's by the
// byte before it and itself (both below 0x80), a two-byte character's by its lead
// (0x80 and up) and trail. Slots of an ASCII byte before a byte of 0x80 and up are no
// character; the vector sums use them to add nothing, or to mark what cannot be summed.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lv::ui::grid {

class CharWidths {
public:
    static constexpr int kUnit = 64;
    // Table entries that are not advances.
    static constexpr std::int32_t kUnknown = -1; // not measured yet
    static constexpr std::int32_t kShaped = -2;  // a text holding it must be measured whole

    // Measures what the table does not know yet, in the font the table belongs to.
    class Source {
    public:
        virtual ~Source() = default;
        // Returns the advance of ASCII byte b right after ASCII byte prev (0: after the
        // start of the text or after a two-byte character), or kShaped.
        virtual std::int32_t asciiAdvance(unsigned char prev, unsigned char b) = 0;
        // Returns the advance of the two-byte character lead, trail, or kShaped.
        virtual std::int32_t codeAdvance(unsigned char lead, unsigned char trail) = 0;
    };

    CharWidths();

    // Returns the width of a GBK text in 1/64 pixel, or kUnknown when the table lacks
    // one of its characters, or kShaped when it must be measured whole. Only reads the
    // table, so several threads may sum at once while nobody fills it.
    std::int64_t sum(std::string_view gbk) const;

    // Sums the fields of a line (texts between commas) at once: out[f] gets field f's
    // width for f < fields, or a negative value when sum would not give it (a field the
    // table cannot sum); fields the line lacks get 0. One pass over the bytes, without
    // cutting the line into texts first, for tables of a million rows.
    void sumFields(std::string_view line, int fields, std::int64_t* out) const;

    // A field of a line that sumLines could not sum: lines counted from 0 in its text.
    struct LineField {
        int line;
        int field;
        friend bool operator==(const LineField&, const LineField&) = default;
    };

    // Sums the fields of whole lines lying one after the other in text, each ended by
    // a line feed or CR LF (the last one may lack its ending), as sumFields would line
    // by line: widest[f] (f < fields) becomes the widest sum of field f if that is
    // wider than it was, and every field sumFields would leave negative is added to
    // unsummed instead. Where the processor has 32-byte vectors the bytes are looked
    // at 64 at a time, without a branch per character: a book's lines switch between
    // Chinese, digits and commas every few bytes, and a branch per switch costs more
    // than the lookups.
    void sumLines(std::string_view text, int fields, std::int64_t* widest, std::vector<LineField>& unsummed) const;

    // Returns what sum returns once the entries the text needs have been filled from
    // source: its width, or kShaped.
    std::int64_t fill(std::string_view gbk, Source& source);

    // Returns a width in 1/64 pixel as whole pixels, rounded up: the painter elides a
    // text on its exact advance, so a column fitted to a width rounded down would cut
    // its widest text ("12" advances 13.2 pixels).
    static int pixels(std::int64_t units) { return static_cast<int>((units + kUnit - 1) / kUnit); }

private:
    // Visits the table entries a text reads, in order: ascii(prev, b) for each ASCII
    // byte, code(lead, trail) for each two-byte character; stops at a negative entry
    // and returns it, or returns the sum.
    template <typename Ascii, typename Code>
    static std::int64_t walk(std::string_view gbk, Ascii ascii, Code code);

    static std::size_t asciiSlot(unsigned char prev, unsigned char b) { return std::size_t{prev} << 8 | b; }
    static std::size_t codeSlot(unsigned char lead, unsigned char trail) { return std::size_t{lead} << 8 | trail; }

    void sumLinesByLine(std::string_view text, int fields, std::int64_t* widest,
                        std::vector<LineField>& unsummed) const;
    void sumLinesWide(std::string_view text, int fields, std::int64_t* widest, std::vector<LineField>& unsummed) const;

    std::vector<std::int32_t> entries_; // 256 × 256, by two bytes (see above)
};

} // namespace lv::ui::grid
