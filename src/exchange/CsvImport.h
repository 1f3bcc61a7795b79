#pragma once
// Comma-separated files of other address books: the header titles the Chinese
// editions of two mail programs write, and what each title's values become.
// No quoting: a comma always separates and a quote is an ordinary character.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lv::exchange {

class ImportRows;

// What a field under a known title does.
enum class CsvAction {
    Column,         // copied into a column of the table, even when empty
    NameAppend,     // given name: behind the composed name
    NamePrepend,    // family name: in front of the composed name
    AddressAppend,  // street: behind the address gathered so far
    AddressPrepend, // city, province, country: in front of it
    Remark,         // a labelled remark entry: label, value, tab
    Note,           // three blanks and the value, behind the remark
};

// The header of a comma-separated file, read once; turns each further line into a row.
class CsvHeader {
public:
    explicit CsvHeader(std::string_view headerLine);

    // Appends the row of one line (without its line end) to rows.
    void writeRow(std::string_view line, ImportRows& rows);

private:
    std::vector<int> targetOfField_; // index into the title table, -1 for none
    bool hasName_ = false; // the title "姓名" gives column 1, else the composed name
    std::string name_;
    std::string address_;
    std::string remark_;
    std::array<std::string_view, 14> direct_{};
};

} // namespace lv::exchange
