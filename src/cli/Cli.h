#pragma once
// The command-line companion: lists, groups and backups of a program directory's
// book, for scripts. Arguments and output are UTF-8; the files stay GBK.

#include <ostream>
#include <string>
#include <vector>

namespace lv::cli {

// Runs one command line (without the program name); returns the exit code:
// 0 done, 1 the program would have shown a message (printed on err), 2 bad usage.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lv::cli
