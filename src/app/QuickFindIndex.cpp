#include "app/QuickFindIndex.h"

#include "app/QuickFind.h"
#include "base/CodePoints.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "ui/grid/GridModel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>

namespace lv::app {

namespace {

constexpr char kEmailMark = '\x01';
constexpr int kFirstField = book::kColMobile;
constexpr int kFieldsRead = book::kColEmail - book::kColMobile + 1;
constexpr std::uint8_t kLongPhones = 255; // telephones this long: the e-mail is looked for
constexpr std::size_t kCounts = std::string_view::npos; // a search's hit that counts

} // namespace

void appendLowered(std::string_view text, std::string& out)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t len = text::sequenceLength(text, at);
        const char c = text[at];
        if (len == 1)
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        else
            out.append(text.substr(at, len));
        at += len;
    }
}

void QuickFindIndex::refresh(const ui::grid::GridModel& grid)
{
    if (built_ && epoch_ == grid.loadedLinesEpoch())
        return;
    build(grid);
}

void QuickFindIndex::build(const ui::grid::GridModel& grid)
{
    built_ = true;
    epoch_ = grid.loadedLinesEpoch();
    lines_.clear();
    starts_.clear();
    text_.clear();
    // The loaded rows by the address of their lines: in the file's order unless rows
    // were moved since the load.
    std::vector<std::pair<const char*, int>> rows;
    const int count = grid.GetRowCount();
    for (int r = grid.GetFixedRowCount(); r < count; ++r)
        if (const char* line = grid.loadedLine(r).data())
            rows.emplace_back(line, r);
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    // Duplicate addresses cannot happen (a line is one row's), but the search relies on
    // one entry per address.
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               rows.end());
    // Two halves side by side: the entries of each are independent.
    struct Half {
        std::vector<std::uint32_t> starts;
        std::vector<std::uint8_t> phoneBytes;
        std::string text;
    };
    const auto fill = [&grid, &rows](std::size_t from, std::size_t to, Half& half) {
        half.starts.reserve(to - from);
        half.phoneBytes.reserve(to - from);
        half.text.reserve((to - from) * 40);
        std::string_view cells[kFieldsRead];
        for (std::size_t i = from; i < to; ++i) {
            const std::size_t start = half.text.size();
            half.starts.push_back(static_cast<std::uint32_t>(start));
            grid.cellTexts(rows[i].second, kFirstField, kFieldsRead, cells);
            for (const int col : {book::kColMobile, book::kColHome, book::kColOffice}) {
                appendPhoneDigits(cells[col - kFirstField], half.text);
                half.text += ',';
            }
            half.phoneBytes.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(half.text.size() - start, kLongPhones)));
            half.text += kEmailMark;
            appendLowered(cells[book::kColEmail - kFirstField], half.text);
            half.text += '\n';
        }
    };
    Half halves[2];
    const std::size_t middle = rows.size() / 2;
    {
        std::thread helper;
        if (rows.size() >= 100000 && std::thread::hardware_concurrency() > 1)
            helper = std::thread(fill, middle, rows.size(), std::ref(halves[1]));
        else
            fill(middle, rows.size(), halves[1]);
        fill(0, middle, halves[0]);
        if (helper.joinable())
            helper.join();
    }
    // Offsets are 32 bits: lines past that stay out of the index and are read from
    // their cells.
    std::size_t kept = rows.size();
    if (halves[0].text.size() + halves[1].text.size() > 0xFFFF0000u)
        kept = middle;
    lines_.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        lines_.push_back(rows[i].first);
    starts_ = std::move(halves[0].starts);
    phoneBytes_ = std::move(halves[0].phoneBytes);
    text_ = std::move(halves[0].text);
    if (kept == rows.size()) {
        const auto base = static_cast<std::uint32_t>(text_.size());
        starts_.reserve(rows.size() + 1);
        for (const std::uint32_t start : halves[1].starts)
            starts_.push_back(base + start);
        phoneBytes_.insert(phoneBytes_.end(), halves[1].phoneBytes.begin(), halves[1].phoneBytes.end());
        text_ += halves[1].text;
    }
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    starts_.shrink_to_fit();
    phoneBytes_.shrink_to_fit();
}

void QuickFindIndex::mark(const ui::grid::GridModel& grid, const QuickFindQuery& query,
                          std::vector<std::uint8_t>& out) const
{
    const std::size_t entries = lines_.size();
    std::vector<std::uint8_t> hit(entries, 0);
    const std::string_view all = text_;

    const auto emailStart = [&](std::size_t k) {
        if (phoneBytes_[k] < kLongPhones)
            return static_cast<std::size_t>(starts_[k]) + phoneBytes_[k] + 1;
        const void* mark = std::memchr(all.data() + starts_[k], kEmailMark, starts_[k + 1] - starts_[k]);
        return static_cast<std::size_t>(static_cast<const char*>(mark) - all.data()) + 1;
    };
    // Finds every hit of needle, one per entry at most. place(k, at) says where the
    // search goes on after a hit at text_[at] in entry k: past the entry when the hit
    // counts, else further on (a hit in the wrong part of an entry skips that part
    // whole, so a digit typed for an e-mail does not stop at every telephone digit).
    const auto search = [&](std::string_view needle, auto place) {
        std::size_t k = 0;
        for (std::size_t from = 0; from < all.size() && !needle.empty();) {
            const std::size_t found = text::findBytes(all.substr(from), needle);
            if (found == std::string_view::npos)
                break;
            const std::size_t at = from + found;
            while (starts_[k + 1] <= at)
                ++k;
            const std::size_t next = place(k, at);
            if (next == kCounts) {
                hit[k] = 1;
                from = starts_[k + 1];
            } else {
                from = next;
            }
        }
    };

    std::string key;
    appendLowered(query.text(), key);
    const bool keyFits = key.find_first_of(std::string_view("\n\x01", 2)) == std::string::npos;
    // Digits alone are looked for once: a hit counts in the telephones as in the e-mail.
    const bool digitsAlone = query.isNumber() && key == query.numberDigits();
    if (query.isNumber() && !digitsAlone)
        search(query.numberDigits(), [&](std::size_t k, std::size_t at) {
            return at < emailStart(k) ? kCounts : std::size_t{starts_[k + 1]};
        });
    if (keyFits)
        search(key, [&](std::size_t k, std::size_t at) {
            if (hit[k])
                return std::size_t{starts_[k + 1]};
            const std::size_t email = emailStart(k);
            if (at < email)
                return digitsAlone ? kCounts : email;
            // At one of the e-mail's characters.
            std::size_t p = email;
            while (p < at)
                p += text::sequenceLength(all.substr(0, starts_[k + 1] - 1), p);
            return p == at && at + key.size() < starts_[k + 1] ? kCounts : at + 1;
        });

    const int count = grid.GetRowCount();
    out.assign(static_cast<std::size_t>(count), kAsk);
    std::size_t cursor = 0;
    for (int r = grid.GetFixedRowCount(); r < count; ++r) {
        const char* line = grid.loadedLine(r).data();
        if (!line || !keyFits)
            continue;
        // Rows mostly follow the lines' order; after a move the cursor looks again.
        if (cursor >= entries || lines_[cursor] > line)
            cursor = static_cast<std::size_t>(std::lower_bound(lines_.begin(), lines_.end(), line) - lines_.begin());
        while (cursor < entries && lines_[cursor] < line)
            ++cursor;
        if (cursor < entries && lines_[cursor] == line)
            out[static_cast<std::size_t>(r)] = hit[cursor] ? kYes : kNo;
    }
}

std::size_t QuickFindIndex::bytes() const
{
    return lines_.capacity() * sizeof(const char*) + starts_.capacity() * sizeof(std::uint32_t) + phoneBytes_.capacity() +
           text_.capacity();
}

} // namespace lv::app
