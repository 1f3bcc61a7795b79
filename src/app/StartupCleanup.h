#pragma once
// What the program tidies when it starts.

#include <ctime>
#include <string>

namespace lv::app {

// Removes the temporary files that saves cut short (a kill, a power cut) left beside
// the files the program replaces: the book, the frequent list, lorv.ini and the
// registry store. Only those changed before `started` go. Returns how many went.
int removeInterruptedSaves(const std::string& programDirectory, const std::string& registryFile,
                           const std::timespec& started);

} // namespace lv::app
