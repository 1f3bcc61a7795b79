// The build's generator of the lookup files: reads the reference data of data/ and
// writes PostNo.ctk, PhoneNo.ctk and WorldTime.ctk into the program folder.
//
// Usage: lorvane-lookup-tables SOURCE_DIR OUTPUT_DIR

#include "tools/LookupFiles.h"
#include "tools/LookupSources.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads the whole file as raw bytes with no newline translation, so the maker sees the CSV exactly
// as stored. Reaching the end sets only eofbit, so only badbit counts as a failed read.
bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Binary mode keeps the CR LF and GBK bytes unchanged, and trunc replaces an existing file.
// close() flushes, so good() afterwards also reports a failed flush or close.
bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out.good();
}

} // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage, 1 for the first table that cannot be read, made or
    // written, and 0 when all three are written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string sources = argv[1];
    const std::string output = argv[2];
    struct Table {
        const char* source;
        std::string_view file;
        lv::tools::LookupFileText (*make)(std::string_view);
    };
    // Tables are handled in this order and the first failure returns at once. Files written before
    // the failure stay on disk.
    const Table tables[] = {
        {"cn_areas.csv", lv::tools::kPostNoFile, lv::tools::makePostNo},
        {"intl_codes.csv", lv::tools::kPhoneNoFile, lv::tools::makePhoneNo},
        {"world_time.csv", lv::tools::kWorldTimeFile, lv::tools::makeWorldTime},
    };
    for (const Table& table : tables) {
        const std::string sourcePath = sources + "/" + table.source;
        std::string csv;
        if (!readFile(sourcePath, csv)) {
            std::fprintf(stderr, "%s: cannot be read\n", sourcePath.c_str());
            return 1;
        }
        const lv::tools::LookupFileText made = table.make(csv);
        if (!made.ok()) {
            // The maker's error is printed after the source directory and a slash.
            std::fprintf(stderr, "%s/%s\n", sources.c_str(), made.error.c_str());
            return 1;
        }
        // table.file is a string_view, so it is converted to join it with +.
        const std::string outPath = output + "/" + std::string(table.file);
        if (!writeFile(outPath, made.bytes)) {
            std::fprintf(stderr, "%s: cannot be written\n", outPath.c_str());
            return 1;
        }
    }
    return 0;
}
