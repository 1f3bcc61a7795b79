#pragma once
// The three lookup tables supplied beside the program, and what the lookup pages and
// the build's generator of those files agree on: file names, column titles, column
// widths and the region list. Titles and region names are UTF-8 source text; convert
// them with lv::gbk where GBK is needed.

#include <array>
#include <string_view>

namespace lv::tools {

inline constexpr std::string_view kPostNoFile = "PostNo.ctk";
inline constexpr std::string_view kPhoneNoFile = "PhoneNo.ctk";
inline constexpr std::string_view kWorldTimeFile = "WorldTime.ctk";

// Column titles of the generated files; the hidden key column comes first.
inline constexpr std::array<std::string_view, 4> kPostNoTitles{"编号", "省份或地区", "区号", "邮编"};
inline constexpr std::array<std::string_view, 3> kPhoneNoTitles{"代码", "国家或地区", "电话代号"};
inline constexpr std::array<std::string_view, 3> kWorldTimeTitles{"英文名", "地名", "时差"};

// Column widths of a loaded table, in pixels: the key column hidden, then the shown ones.
inline constexpr std::array<int, 4> kPostNoWidths{0, 110, 52, 73};
inline constexpr std::array<int, 3> kPhoneNoWidths{0, 130, 87};
inline constexpr std::array<int, 3> kWorldTimeWidths{0, 130, 88};

// The place column of every table, the one the filters read.
inline constexpr int kPlaceColumn = 1;

// The region index of the area-code page, in the order the list shows it (not sorted).
// Every place name of PostNo.ctk begins with one of them.
inline constexpr std::array<std::string_view, 34> kRegionNames{
    "河北", "河南", "辽宁", "吉林", "黑龙江", "上海", "天津", "北京", "重庆", "内蒙古", "山西", "陕西",
    "宁夏", "甘肃", "青海", "安徽", "山东", "江苏", "浙江", "湖南", "湖北", "江西", "福建", "广东",
    "广西", "海南", "云南", "贵州", "四川", "西藏", "新疆", "台湾", "香港", "澳门"};

} // namespace lv::tools
