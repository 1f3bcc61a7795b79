#include "ui/grid/CellStore.h"
#include "ui/grid/GridLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lv::ui::grid {
namespace {

// A store of three columns holding lines as loaded rows.
struct LoadedStore : ::testing::Test {
    CellStore store;
    static constexpr int kRows = 500;

    void SetUp() override
    {
        std::string text;
        for (int i = 0; i < kRows; ++i)
            text += "name" + std::to_string(i) + ",139" + std::to_string(i) + ",group\r\n";
        FileBuffer buffer;
        buffer.bytes.reset(new char[text.size()]);
        std::memcpy(buffer.bytes.get(), text.data(), text.size());
        buffer.size = text.size();
        store.setColumnCount(3);
        ASSERT_EQ(appendLines(store, std::move(buffer), 0, LineLayout{0, 0, -1}), kRows);
    }

    // Whether every row still points into the loaded bytes and reads what was loaded.
    ::testing::AssertionResult untouched() const
    {
        for (int r = 0; r < kRows; ++r) {
            if (store.loadedRecord(r).data() == nullptr)
                return ::testing::AssertionFailure() << "row " << r << " left its buffer";
            if (store.text(r, 1) != "139" + std::to_string(r))
                return ::testing::AssertionFailure() << "row " << r << " reads " << store.text(r, 1);
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(LoadedStore, AttributesAndPerCellValuesLeaveRowsInTheirBuffer)
{
    // What the hover and the group icons do to many rows: colours, images, state.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 3; ++c)
            store.changeAttributes(r, c, [](CellAttributes& a) { a.textColour = rgb(0, 128, 255); });
        store.setImage(r, 0, r % 5);
        store.setState(r, 1, kStateModified);
    }
    EXPECT_EQ(store.materialisedRows(), 0);
    EXPECT_TRUE(untouched());
    ASSERT_NE(store.attributes(7, 2), nullptr);
    EXPECT_EQ(store.attributes(7, 2)->textColour, rgb(0, 128, 255));
    EXPECT_EQ(store.image(7, 0), 2);

    // Set back to the default, an attribute is given back.
    for (int c = 0; c < 3; ++c)
        store.changeAttributes(7, c, [](CellAttributes& a) { a.textColour = kDefaultColour; });
    EXPECT_EQ(store.attributes(7, 2), nullptr);
    EXPECT_NE(store.attributes(8, 2), nullptr);
    EXPECT_TRUE(untouched());
}

TEST_F(LoadedStore, OnlyATextThatChangesCopiesItsRowOut)
{
    store.setText(3, 1, "1393");  // the text it has
    store.setText(3, 0, "renumbered"); // column 0, short enough to keep beside the line
    EXPECT_EQ(store.materialisedRows(), 0);
    EXPECT_EQ(store.text(3, 0), "renumbered");

    store.changeAttributes(4, 2, [](CellAttributes& a) { a.margin = 2u; });
    store.setText(4, 1, "changed");
    EXPECT_EQ(store.materialisedRows(), 1);
    EXPECT_EQ(store.loadedRecord(4).data(), nullptr);
    EXPECT_EQ(store.text(4, 0), "name4");
    EXPECT_EQ(store.text(4, 1), "changed");
    EXPECT_EQ(store.text(4, 2), "group");
    ASSERT_NE(store.attributes(4, 2), nullptr); // the row's attributes stay with it
    EXPECT_EQ(store.attributes(4, 2)->margin, 2u);

    store.eraseRows(4, 5);
    EXPECT_EQ(store.materialisedRows(), 0);
    EXPECT_EQ(store.text(4, 1), "1395");
}

TEST_F(LoadedStore, AnImageRuleIsAskedInsteadOfStoredImagesAndMovesWithItsColumn)
{
    int asked = 0;
    store.setImage(5, 1, 9);
    // An icon from the last column, as a group's icon follows from the group cell.
    store.setImageRule(1, [&](int row) {
        ++asked;
        return store.text(row, store.columnCount() - 1) == "group" ? row % 3 : -1;
    }, 0);
    EXPECT_EQ(store.image(5, 1), 2);
    EXPECT_EQ(store.image(4, 1), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(store.imageRows(1), kRows);
    EXPECT_EQ(store.imagesEveryRowFrom(1), 0);
    store.setText(4, 2, "other");
    EXPECT_EQ(store.image(4, 1), -1); // it follows the texts it reads

    store.insertColumn(0); // the rule moves with its column, as texts do
    EXPECT_EQ(store.image(5, 2), 2);
    EXPECT_EQ(store.image(5, 1), -1);
    store.setImageRule(2, nullptr);
    EXPECT_EQ(store.image(5, 2), 9); // the stored image is back
    EXPECT_EQ(store.imagesEveryRowFrom(2), -1);
    EXPECT_EQ(store.materialisedRows(), 1); // only the row whose text changed
}

} // namespace
} // namespace lv::ui::grid
