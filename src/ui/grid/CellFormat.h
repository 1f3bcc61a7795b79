#pragma once
// A cell's text-drawing format as Qt text flags, shared by the screen and the printer.

#include <cstdint>

namespace lv::ui::grid {

// Returns the Qt alignment and text flags for a cell format: single line wins over
// word breaking, and "&" marks a mnemonic unless the format says no prefix.
int cellTextFlags(std::uint32_t format);

} // namespace lv::ui::grid
