#pragma once
// vCard files (2.1, 3.0 and 4.0) read in layers: the file's bytes into logical lines
// (folding undone, quoted-printable soft breaks joined), each line into its group,
// name, parameters and value, and the values of a card decoded to GBK. The character
// set of a value is decided here and nowhere else.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lv::exchange {

// Logical lines of a vCard text. A physical line that starts with a blank or a tab
// continues the one before (the blank is dropped). A quoted-printable value ending in
// "=" goes on in the next line, and a 2.1 base64 value in the lines without a colon
// that follow it, whether they are indented or not.
class VCardLines {
public:
    explicit VCardLines(std::string_view text) : text_(text) {}
    // Reads the next logical line into line (a view valid until the next call); false
    // at the end of the text.
    bool next(std::string_view& line);
    // Returns the bytes read so far.
    std::size_t offset() const { return pos_; }

private:
    std::string_view physical();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string joined_;
};

// A logical line taken apart; views into the line.
struct VCardLine {
    std::string_view group; // "item1" of "item1.URL", or empty
    std::string_view name;  // as written; compare ignoring case
    std::string_view params; // everything between the name and the value's colon
    std::string_view value;
};

// Splits a logical line at its first colon outside double quotes; false when there
// is none (the line is no property).
bool splitVCardLine(std::string_view line, VCardLine& out);

// Types a property may carry, from TYPE= lists and the bare parameters of 2.1.
enum VCardTypeBits : std::uint32_t {
    kVCardHome = 1u << 0,
    kVCardWork = 1u << 1,
    kVCardCell = 1u << 2,
    kVCardVoice = 1u << 3,
    kVCardFax = 1u << 4,
    kVCardPager = 1u << 5,
    kVCardPref = 1u << 6,
};

// One property of a card, decoded.
struct VCardProperty {
    std::string group; // upper-cased
    std::string name;  // upper-cased
    std::uint32_t types = 0;
    // The value's components, GBK: split at ";" for N, ADR and ORG, at "," for
    // CATEGORIES, else one; escapes undone.
    std::vector<std::string> parts;
    // A base64 value's bytes (a picture); parts stay empty then.
    std::string binary;
    bool isBinary = false;
    // The logical line as read (folding undone), when the reader keeps lines.
    std::string line;
};

// One card: its properties in file order.
struct VCard {
    std::string version;
    std::vector<VCardProperty> properties;
};

// Reads the cards of a vCard file one by one.
class VCardReader {
public:
    // Reads bytes in whatever form they came: UTF-16 with its byte-order mark is made
    // UTF-8 first. Only the properties wanted (by upper-case name) are decoded.
    explicit VCardReader(std::string_view bytes, std::function<bool(std::string_view)> wanted = {});
    ~VCardReader();
    VCardReader(const VCardReader&) = delete;
    VCardReader& operator=(const VCardReader&) = delete;

    // Reads the next card; false when no card is left. A card cut off by the end of
    // the file counts with what it has.
    bool next(VCard& card);
    // Keeps each property's logical line in VCardProperty::line, so a card can be
    // written back with the properties it was not read for unchanged.
    void keepLines(bool on) { keepLines_ = on; }
    // Returns the bytes read so far and the total, for progress.
    std::size_t offset() const { return lines_.offset(); }
    std::size_t size() const { return text_.size(); }

private:
    class Decoder;

    void readProperty(std::string_view logical, const VCardLine& line, VCard& card);

    std::string converted_;
    std::string_view text_;
    VCardLines lines_;
    std::function<bool(std::string_view)> wanted_;
    std::unique_ptr<Decoder> decoder_;
    bool keepLines_ = false;
};

} // namespace lv::exchange
