#pragma once
// What the importers share beside the rows they append.

#include "base/FileIo.h"
#include "exchange/Import.h"

namespace lv::exchange {

// Shows "导入数据时出误！" for a source that failed while it was read.
void reportReadError(Prompt& prompt);

// Reads an imported file whole; false, with the file error or the read error shown,
// when that fails.
bool readSource(book::ContactBook& book, const std::string& path, FileBuffer& out);

// Keeps the placeholder rule after rows were loaded: a replacing import that added a
// row has no placeholder row any more; a table left without data rows gets one.
void settlePlaceholder(book::ContactBook& book, ImportMode mode, int added);

} // namespace lv::exchange
