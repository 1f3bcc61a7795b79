// usual.ctk on any bytes: one name per line, read whole; the names written back and
// read again are the same; the frequent-contact list keeps only names of contacts,
// in file order, and writes exactly those.

#include "FuzzSupport.h"
#include "support/FakePrompt.h"

#include "book/ContactBook.h"
#include "exchange/UsualList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv;
    const std::string_view input = fuzz::asText(data, size);
    std::vector<std::string> names;
    FUZZ_CHECK(exchange::readUsualNames(fuzz::writeScratch("usual.ctk", input), names).ok());
    std::size_t lines = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
    if (!input.empty() && input.back() != '\n')
        ++lines;
    FUZZ_CHECK(names.size() == lines);
    for (const auto& name : names)
        FUZZ_CHECK(name.find('\n') == std::string::npos);

    FUZZ_CHECK(exchange::writeUsualNames(fuzz::scratchPath("written.ctk"), names).ok());
    std::vector<std::string> back;
    FUZZ_CHECK(exchange::readUsualNames(fuzz::scratchPath("written.ctk"), back).ok());
    FUZZ_CHECK(back == names);

    // Every other name of the file is a contact.
    test::FakePrompt prompt;
    ui::grid::GridModel grid;
    book::ContactBook book(grid, prompt, fuzz::scratchDir());
    book.Shape();
    std::set<std::string> contacts;
    for (std::size_t i = 0; i < names.size(); i += 2) {
        if (names[i].find(',') != std::string::npos)
            continue; // a name cell never holds a comma
        const int row = grid.InsertRow("", -1);
        grid.SetCellText(row, book::kColName, names[i]);
        contacts.insert(names[i]);
    }
    exchange::UsualList list(book);
    list.open();
    std::vector<std::string> kept;
    for (const auto& n : names)
        if (contacts.count(n))
            kept.push_back(n);
    FUZZ_CHECK(list.names() == kept);
    list.setPicked(list.pickerItems());
    FUZZ_CHECK(list.save());
    std::vector<std::string> saved;
    FUZZ_CHECK(exchange::readUsualNames(fuzz::scratchPath("usual.ctk"), saved).ok());
    FUZZ_CHECK(saved == list.names());
    return 0;
}
