#pragma once
// Numbers distinct texts in the order they are first seen: the shared-string table of
// a workbook, where every cell of a big book asks for its text's number. Open
// addressing over one arena of the texts' bytes, so a million cells cost neither a
// node nor a string allocation each (a standard hash map of strings spent most of an
// .xls export in the allocator and in rehashing).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lv::exchange {

class TextIndex {
public:
    // Returns the number of text, and whether it was new.
    std::pair<std::uint32_t, bool> add(std::string_view text)
    {
        if ((entries_.size() + 1) * 2 > slots_.size())
            grow();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::uint64_t tag = static_cast<std::uint64_t>(hash >> 32) << 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) {
                entries_.push_back({arena_.size(), text.size(), hash});
                arena_.append(text);
                slots_[at] = tag | entries_.size();
                return {static_cast<std::uint32_t>(entries_.size() - 1), true};
            }
            // The slot keeps half the hash, so most strangers are told apart without
            // visiting their entries.
            if ((slot & ~std::uint64_t{0xFFFFFFFF}) != tag)
                continue;
            const std::uint32_t index = static_cast<std::uint32_t>(slot) - 1;
            const Entry& e = entries_[index];
            if (std::string_view(arena_).substr(e.offset, e.length) == text)
                return {index, false};
        }
    }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::size_t offset;
        std::size_t length;
        std::size_t hash;
    };
    void grow()
    {
        std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::size_t hash = entries_[i].hash;
            std::size_t at = hash & mask;
            while (slots[at] != 0)
                at = (at + 1) & mask;
            slots[at] = (static_cast<std::uint64_t>(hash >> 32) << 32) | (i + 1);
        }
        slots_.swap(slots);
    }

    std::string arena_;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_; // the hash's high half, entry number + 1; 0 for none
};

} // namespace lv::exchange
