/*
 * Maps card style numbers to picture file names, and a contact's group to its card style. A style
 * out of range becomes kFallbackCardStyle in both, so each lookup gives a file name and a style
 * that passes isCardStyle.
 */
#include "tools/CardStyles.h"

#include "base/Text.h"
#include "book/Settings.h"

#include <cstdio>

namespace lv::tools {

namespace {

std::string numbered(const char* stem, int style)
{
    char name[32];
    // File numbers are one-based with two digits: style 0 gives card01.png and style 9 gives
    // thumb10.png.
    std::snprintf(name, sizeof name, "%s%02d.png", stem, (isCardStyle(style) ? style : kFallbackCardStyle) + 1);
    return name;
}

} // namespace

std::string cardBackgroundFile(int style) { return numbered("card", style); }

std::string cardThumbnailFile(int style) { return numbered("thumb", style); }

int cardStyleFor(std::string_view groupCell, const std::vector<std::string>& groupNames, const std::vector<int>& styles)
{
    // Blanks around the cell are trimmed before comparing with group names.
    const std::string_view group = text::trimBlanks(groupCell);
    for (std::size_t i = 0; i < groupNames.size(); ++i) {
        if (groupNames[i] != group)
            continue;
        // A group with no style entry gets 0, which goes through the same check.
        const int style = i < styles.size() ? styles[i] : 0;
        return isCardStyle(style) ? style : kFallbackCardStyle;
    }
    return kFallbackCardStyle;
}

int cardStyleFor(std::string_view groupCell, const std::string& programDirectory)
{
    // Settings are read again on each call.
    const book::Settings settings(programDirectory);
    return cardStyleFor(groupCell, settings.readList(book::SettingKey::GroupList), settings.groupCardStyles());
}

} // namespace lv::tools
