#pragma once
// A contact table loaded from a book written in a test, for the export tests, and the
// selection a test asks for.

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "exchange/Export.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lv::test {

// Returns the selection of the given columns, of a group (UTF-8) or of all contacts.
inline exchange::ExportSelection pick(std::vector<int> columns, const char* groupUtf8 = nullptr)
{
    exchange::ExportSelection s;
    s.columns = std::move(columns);
    s.allContacts = groupUtf8 == nullptr;
    if (groupUtf8)
        s.group = gbk(groupUtf8);
    return s;
}

struct ExportBookTest : ::testing::Test {
    TempDir dir;
    FakePrompt prompt;
    ui::grid::GridModel grid;
    book::ContactBook book{grid, prompt, dir.path()};

    void SetUp() override { book.Shape(); }

    // Replaces the table's contacts with the lines of a book (GBK).
    void load(const std::string& gbkBook)
    {
        grid.DeleteDataRows();
        dir.write("book.ctk", gbkBook);
        ASSERT_TRUE(book.LoadBook(dir.file("book.ctk")));
    }
};

} // namespace lv::test
