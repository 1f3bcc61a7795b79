// The SQLite row readers of the default address books on any database file: they
// read what SQLite gives them or say they cannot, never fail otherwise, never change
// the file, and hand every card over whole.

#include "FuzzSupport.h"

#include "exchange/DefaultAddressBook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv;
    const std::string_view input = fuzz::asText(data, size);
    const std::string path = fuzz::writeScratch("contacts.db", input);
    std::vector<std::string> gnome;
    std::vector<std::string> thunderbird;
    const bool gnomeRead = exchange::readGnomeCards(path, gnome);
    const bool thunderbirdRead = exchange::readThunderbirdCards(path, thunderbird);
    FUZZ_CHECK(gnomeRead || gnome.empty());
    FUZZ_CHECK(thunderbirdRead || thunderbird.empty());
    for (const auto& card : gnome)
        FUZZ_CHECK(!card.empty());
    // Read from a copy: the file keeps its bytes, and no log or lock file is left.
    FUZZ_CHECK(fuzz::readScratch("contacts.db") == input);
    FUZZ_CHECK(fuzz::readScratch("contacts.db-wal").empty() && fuzz::readScratch("contacts.db-journal").empty());
    return 0;
}
