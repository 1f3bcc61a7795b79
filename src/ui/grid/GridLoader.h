#pragma once
// Loading comma-separated lines into a cell store: rows that point into the file's
// bytes, indexed as the bytes arrive. The design and its measurements are described at
// the top of GridLoader.cpp.

#include "base/FileIo.h"

#include <cstddef>
#include <functional>
#include <string>

namespace lv::ui::grid {

class CellStore;

// Told that bytes [begin, end) of one part of a file are in base: the part's bytes so
// far, begin being where the part starts.
using FileProgress = std::function<void(int part, const char* base, std::size_t begin, std::size_t end)>;

// Reads a regular file in pieces and hands each to progress while it is still in the
// cache. A big file is read as two parts side by side, the second starting just after
// a line feed; each part's calls come in order from a thread of its own, so the two
// parts' calls may overlap. The last part's calls (the second, or the only one)
// continue with any bytes the file grew by, and only then may the buffer move. Refuses
// what readWholeFile refuses, and a file that grows past limit.
[[nodiscard]] FileResult readInParts(const std::string& path, FileBuffer& out, const FileProgress& progress,
                                     std::size_t limit = kMaxReadBytes);

// Reads a file as readInParts does; tests stand in for it.
using FileReader = std::function<FileResult(const std::string& path, FileBuffer& out, const FileProgress& progress)>;

// How loaded lines become rows.
struct LineLayout {
    int firstColumn = 0;     // the column of a line's first field; fields without a column are dropped
    int numberFrom = 0;      // > 0: column 0 of the k-th new row reads numberFrom + k
    int rememberColumn = -1; // a column whose field's place in each line is noted while loading
};

// Appends one row per line of buffer from byte from on (lines end at LF; a CR before
// the LF is not part of the line; a last line without LF counts). Returns the rows
// added; the store keeps the buffer they point into.
int appendLines(CellStore& store, FileBuffer buffer, std::size_t from, const LineLayout& layout);

// Appends the lines of a file as appendLines does, indexing each piece as it is read
// (by read, or readInParts when empty). On failure no row is added.
FileResult appendFile(CellStore& store, const std::string& path, const LineLayout& layout, int* added,
                      const FileReader& read = {});

// Makes the pages of a range of fresh memory present in one call, cheaper than
// faulting them in one by one as they are first written. Only a hint.
void prefault(void* begin, std::size_t bytes);

} // namespace lv::ui::grid
