#pragma once
// Turns the reference data kept with the sources (UTF-8 comma-separated files with a
// header, see data/README.md) into the lookup files supplied beside the program: GBK
// lines joined by CR LF, the header line first, the hidden key in field 0. The build
// runs this once; a source that breaks the files' rules stops the build with the line
// that broke them.

#include <string>
#include <string_view>

namespace lv::tools {

// A lookup file's bytes, or why the source could not give them.
struct LookupFileText {
    std::string bytes; // GBK
    std::string error; // UTF-8, empty on success
    bool ok() const { return error.empty(); }
};

// Returns PostNo.ctk from cn_areas.csv (province,place,area_code,postcode): a running
// number, the place, its area code and its postcode. Every place must begin with its
// province, one of the region names.
LookupFileText makePostNo(std::string_view csvUtf8);

// Returns PhoneNo.ctk from intl_codes.csv (name_zh,name_en,iso2,calling_code): the
// ISO code, the Chinese name and the calling code.
LookupFileText makePhoneNo(std::string_view csvUtf8);

// Returns WorldTime.ctk from world_time.csv (place_zh,place_en,utc_offset,
// diff_from_beijing): the English name, the Chinese name and the difference as text.
LookupFileText makeWorldTime(std::string_view csvUtf8);

// Returns a difference in hours ("-2.5", "+1", "0", "+0.75") in words (UTF-8):
// "-2小时30分", "+1小时", "0", "+45分"; an empty text when it is not such a number.
std::string timeDifferenceText(std::string_view hours);

} // namespace lv::tools
