#pragma once
// A contact table shaped as the main window shapes it, in a fresh program directory,
// with a scripted prompt: the ground the import and exchange tests stand on.

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lv::test {

struct BookFixture : ::testing::Test {
    TempDir dir;
    FakePrompt prompt;
    FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    book::ContactBook book{grid, prompt, dir.path()};

    void SetUp() override { book.Shape(); }

    // Fills the table with contacts named "人1", "人2"... as loaded from book.ctk.
    void startWithContacts(int count)
    {
        std::string bytes;
        for (int i = 1; i <= count; ++i)
            bytes += gbk("人") + std::to_string(i) + ",,,,,,,,,,,,\r\n";
        dir.write("book.ctk", bytes);
        book.startupLoad();
    }

    // Returns row r as UTF-8: column 0, then the 13 fields, joined by "|".
    std::string row(int r) const
    {
        std::string out = toUtf8(grid.GetCellText(r, 0));
        for (int c = 1; c < book::kColumnCount; ++c)
            out += "|" + toUtf8(grid.GetCellText(r, c));
        return out;
    }

    // Returns every data row as row() gives it.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out.push_back(row(r));
        return out;
    }
};

} // namespace lv::test
