/*
 * Counts the table's contacts per group-box entry and builds the statistics dialog's summary text
 * and pie slices from those counts. countGroupMembers scans the group column once, matching each
 * trimmed cell against the names. It uses PackedName compares for up to 8 names and a hash lookup
 * for more. makeStatistics then sorts the counts, gives each of up to 15 groups a slice coloured
 * by stepping nextSliceColour from kFirstSliceColour, and adds one last slice for contacts that
 * are left over. Nothing in the grid or the book is written.
 */
#include "tools/GroupStatistics.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "ui/grid/GridModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace lv::tools {

namespace {

using ui::grid::Colour;

// Beyond this many groups a table finds a row's group faster than comparing with each.
constexpr std::size_t kLinearGroupSearch = 8;

// For example, red 255 + 100 gives 355 % 256 = 99, so the first slice's 255,0,255 is followed by
// 99,50,19. A result of exactly 255 is replaced so that a channel does not stay at full.
int nextChannel(int value, int step, int landedOnFull)
{
    const int next = (value + step) % 256;
    return next == 255 ? landedOnFull : next;
}

// A group name ready to be compared with a million cells: names are mostly two or
// three characters (4 or 6 bytes), and two loads that overlap hold any name of 4 to 16
// bytes, so most comparisons are two integer compares instead of a call to memcmp.
class PackedName {
public:
    // Only names of 4 to 16 bytes are packed; other lengths leave first_ and last_ at 0, and
    // matches() then compares the whole text.
    explicit PackedName(std::string_view name) : name_(name)
    {
        if (packs(name.size())) {
            first_ = head(name.data(), name.size());
            last_ = tail(name.data(), name.size());
        }
    }
    bool matches(std::string_view cell) const
    {
        if (cell.size() != name_.size())
            return false;
        if (!packs(cell.size()))
            return cell == name_;
        // For a 6-byte name, head covers bytes 0–3 and tail bytes 2–5. For 12 bytes they cover 0–7
        // and 4–11. The two loads together always span every byte.
        return head(cell.data(), cell.size()) == first_ && tail(cell.data(), cell.size()) == last_;
    }

private:
    static bool packs(std::size_t size) { return size >= 4 && size <= 16; }
    static std::uint64_t load(const char* at, std::size_t bytes)
    {
        if (bytes == 8) {
            std::uint64_t v;
            std::memcpy(&v, at, 8);
            return v;
        }
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    static std::uint64_t head(const char* at, std::size_t size) { return load(at, size >= 8 ? 8 : 4); }
    static std::uint64_t tail(const char* at, std::size_t size)
    {
        const std::size_t bytes = size >= 8 ? 8 : 4;
        return load(at + size - bytes, bytes);
    }

    std::string_view name_;
    std::uint64_t first_ = 0;
    std::uint64_t last_ = 0;
};

std::string countedLabel(std::string_view name, int count)
{
    return std::string(name) + "(" + text::fromInt(count) + gbk("人)");
}

} // namespace

Colour nextSliceColour(Colour colour)
{
    return ui::grid::rgb(nextChannel(ui::grid::redOf(colour), 100, 50), nextChannel(ui::grid::greenOf(colour), 50, 150),
                         nextChannel(ui::grid::blueOf(colour), 20, 90));
}

std::vector<int> countGroupMembers(const ui::grid::GridModel& grid, const std::vector<std::string>& names)
{
    std::vector<int> counts(names.size(), 0);
    if (names.empty())
        return counts;
    const int rows = grid.GetRowCount();
    grid.prepareColumnScan(book::kColGroup);
    // PackedName keeps views into names, which outlive packed. The break makes a row count only
    // for the first equal name, as the map's emplace does below.
    if (names.size() <= kLinearGroupSearch) {
        std::vector<PackedName> packed(names.begin(), names.end());
        // Row 0 is skipped, matching contacts = rows − 1 in makeStatistics.
        for (int r = 1; r < rows; ++r) {
            const std::string_view group = text::trimBlanks(grid.cellText(r, book::kColGroup));
            for (std::size_t i = 0; i < packed.size(); ++i) {
                if (packed[i].matches(group)) {
                    ++counts[i];
                    break;
                }
            }
        }
        return counts;
    }
    // emplace keeps the first of equal names, which is the one a row counts for.
    std::unordered_map<std::string_view, std::size_t> index;
    for (std::size_t i = 0; i < names.size(); ++i)
        index.emplace(names[i], i);
    for (int r = 1; r < rows; ++r) {
        const auto found = index.find(text::trimBlanks(grid.cellText(r, book::kColGroup)));
        if (found != index.end())
            ++counts[found->second];
    }
    return counts;
}

void sortByCount(std::vector<GroupCount>& groups)
{
    const std::size_t n = groups.size();
    // Each pass carries the smallest count of the unsorted front toward the end, so n − 1 passes
    // sort any list.
    for (std::size_t pass = 1; pass < n; ++pass)
        for (std::size_t i = 0; i + pass < n; ++i)
            if (groups[i + 1].count > groups[i].count)
                std::swap(groups[i], groups[i + 1]);
}

int sliceAngle(long long count, long long total)
{
    // For example, 3 contacts of 7 give 1080 / 7 = 154 degrees.
    return total > 0 ? static_cast<int>(count * 360 / total) : 0;
}

std::string percentText(int angle)
{
    char buffer[32];
    // For example, 154 degrees gives 42.78, which is printed as "43%".
    std::snprintf(buffer, sizeof buffer, "%.0f%%", angle * 100.0 / 360.0);
    return buffer;
}

Statistics makeStatistics(const ui::grid::GridModel& grid, const std::vector<std::string>& groupBoxNames)
{
    Statistics s;
    if (groupBoxNames.empty())
        return s;
    s.shown = true;
    // Clamped so that a grid without even its title row gives 0 contacts rather than −1.
    s.contacts = std::max(grid.GetRowCount() - 1, 0);

    std::vector<std::string> names;
    // Entry 0 of the group box is not a group and is skipped.
    for (std::size_t i = 1; i < groupBoxNames.size(); ++i)
        names.emplace_back(text::trimBlanks(groupBoxNames[i]));
    const std::vector<int> counts = countGroupMembers(grid, names);
    long long counted = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        s.groups.push_back({names[i], counts[i]});
        counted += counts[i];
    }
    sortByCount(s.groups);

    s.summary = gbk("目前您的通讯录总共有") + text::fromInt(s.contacts) + gbk("个联系人") + gbk("\n分成") +
                text::fromInt(static_cast<long long>(groupBoxNames.size()) - 1) + gbk("组");
    s.title = gbk("各组人数所占比例图:");

    Colour colour = kFirstSliceColour;
    const std::size_t shownGroups = std::min(s.groups.size(), static_cast<std::size_t>(kMaxGroupSlices));
    for (std::size_t i = 0; i < shownGroups; ++i) {
        const GroupCount& g = s.groups[i];
        s.slices.push_back({countedLabel(g.name, g.count), sliceAngle(g.count, s.contacts), colour});
        colour = nextSliceColour(colour);
    }
    // With at most 14 groups, every group has its own slice, so the leftover slice holds the
    // contacts whose cell matches no listed name.
    if (groupBoxNames.size() <= static_cast<std::size_t>(kMaxGroupSlices)) {
        // Contacts of no listed group, or of none at all.
        if (counted != s.contacts) {
            const long long unknown = s.contacts - counted;
            s.slices.push_back({countedLabel(gbk("未知组"), static_cast<int>(unknown)), sliceAngle(unknown, s.contacts),
                                colour});
        }
    } else {
        // With 15 or more groups, the counts past the largest 15 are summed into one slice, whose
        // colour follows the last group's.
        long long rest = 0;
        for (std::size_t i = shownGroups; i < s.groups.size(); ++i)
            rest += s.groups[i].count;
        s.slices.push_back({countedLabel(gbk("其余组"), static_cast<int>(rest)), sliceAngle(rest, s.contacts), colour});
    }
    return s;
}

Statistics makeStatistics(const book::ContactBook& book)
{
    std::vector<std::string> names;
    for (const book::GroupItem& item : book.groupBox())
        names.push_back(item.name);
    // All entries are passed, including entry 0, which the grid overload skips.
    return makeStatistics(book.grid(), names);
}

} // namespace lv::tools
