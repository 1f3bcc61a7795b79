/*
 * Deletes the temporary files left by interrupted saves, for the registry store and for three
 * files in the program directory.
 */
#include "app/StartupCleanup.h"

#include "base/FileIo.h"
#include "book/ContactBook.h"
#include "book/Settings.h"

namespace lv::app {

int removeInterruptedSaves(const std::string& programDirectory, const std::string& registryFile,
                           const std::timespec& started)
{
    int removed = removeLeftoverTemporaries(registryFile, started);
    for (const std::string_view name : {book::kBookFileName, book::kFrequentFileName, book::kSettingsFileName})
        removed += removeLeftoverTemporaries(joinPath(programDirectory, name), started);
    return removed;
}

} // namespace lv::app
