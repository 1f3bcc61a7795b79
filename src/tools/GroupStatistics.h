#pragma once
// The statistics of the contact table: how many contacts each group of the group box
// holds, the summary sentence and the slices of the pie chart. Made once when the
// statistics dialog opens; nothing in the book changes.

#include "ui/grid/GridTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace lv::book {
class ContactBook;
}
namespace lv::ui::grid {
class GridModel;
}

namespace lv::tools {

// The pie chart shows at most this many groups; the rest share one slice.
inline constexpr int kMaxGroupSlices = 15;
// The colour of the first slice; each later one follows from it (nextSliceColour).
inline constexpr ui::grid::Colour kFirstSliceColour = ui::grid::rgb(255, 0, 255);
// The colour every slice's percentage is written in.
inline constexpr ui::grid::Colour kSliceTextColour = ui::grid::rgb(0, 0, 255);

// A group and the contacts counted in it.
struct GroupCount {
    std::string name; // GBK, trimmed
    int count = 0;
    friend bool operator==(const GroupCount&, const GroupCount&) = default;
};

// One slice of the pie as the statistics ask for it.
struct GroupSlice {
    std::string label; // GBK: "同学(3人)"
    int angle = 0;     // whole degrees
    ui::grid::Colour fill = 0;
    ui::grid::Colour text = kSliceTextColour;
};

struct Statistics {
    // False when the group box is empty: then nothing else is set.
    bool shown = false;
    int contacts = 0;
    // The groups (group box entries 1 to the end), largest count first.
    std::vector<GroupCount> groups;
    std::string summary; // GBK
    std::string title;   // GBK
    std::vector<GroupSlice> slices;
};

// Returns the colour of the slice after one of this colour: red + 100, green + 50 and
// blue + 20, each modulo 256, a channel that lands on exactly 255 taking 50, 150 or 90.
ui::grid::Colour nextSliceColour(ui::grid::Colour colour);

// Returns, for each of the group names (already trimmed), the number of data rows
// whose blank-trimmed group cell equals it byte for byte; a row counts only for the
// first equal name. Hidden rows and the placeholder row count like any other.
std::vector<int> countGroupMembers(const ui::grid::GridModel& grid, const std::vector<std::string>& names);

// Sorts by count, largest first, keeping the list order of equal counts: the bubble
// sort swaps only when the later count is strictly larger.
void sortByCount(std::vector<GroupCount>& groups);

// Returns the angle of a slice of count contacts out of total, truncated; 0 when the
// book is empty.
int sliceAngle(long long count, long long total);

// Returns the percentage text a slice of this angle shows: "%.0f%%" of angle × 100 / 360.
std::string percentText(int angle);
// Returns whether a slice of this angle shows its percentage: only above 25 degrees.
inline bool showsPercentage(int angle) { return angle > 25; }

// Returns the statistics of the group box names over the table's rows.
Statistics makeStatistics(const ui::grid::GridModel& grid, const std::vector<std::string>& groupBoxNames);
// Returns the statistics of the book's group box over its contacts.
Statistics makeStatistics(const book::ContactBook& book);

} // namespace lv::tools
