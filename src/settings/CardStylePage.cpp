/*
 * Keeps an in-memory copy of the groups and their card styles, read from the settings and written
 * back only by Accept. Select and ChooseStyle change the selection, the styles and the style the
 * thumbnail shows; nothing reaches disk before Accept.
 */
#include "settings/CardStylePage.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "book/Settings.h"

#include <utility>

namespace lv::settings {

// Numbers from 1 upwards: style 0 gives "名片样式1".
std::string cardStyleName(int style) { return gbk("名片样式") + text::fromInt(style + 1); }

CardStylePage::CardStylePage(std::string programDirectory) : programDir_(std::move(programDirectory)) {}

void CardStylePage::Load()
{
    const book::Settings settings(programDir_);
    const std::vector<std::string> names = settings.readList(book::SettingKey::GroupList);
    const std::vector<int> styles = settings.groupCardStyles();
    groups_.clear();
    for (std::size_t i = 0; i < names.size(); ++i)
        groups_.push_back({names[i], static_cast<std::uint16_t>(i < styles.size() ? styles[i] : 0)});
    selection_ = -1;
    shown_ = 0;
}

void CardStylePage::Select(int index)
{
    // Any out-of-range index clears the selection and leaves the shown style unchanged.
    selection_ = (index >= 0 && index < static_cast<int>(groups_.size())) ? index : -1;
    if (selection_ >= 0)
        shown_ = groups_[static_cast<std::size_t>(selection_)].style;
}

void CardStylePage::ChooseStyle(int style)
{
    if (style < 0 || style >= kCardStyleCount)
        return;
    // With no selection, the style goes to every group.
    if (selection_ >= 0)
        groups_[static_cast<std::size_t>(selection_)].style = static_cast<std::uint16_t>(style);
    else
        for (Group& g : groups_)
            g.style = static_cast<std::uint16_t>(style);
    shown_ = style;
}

bool CardStylePage::Accept() const
{
    std::vector<int> styles;
    styles.reserve(groups_.size());
    for (const Group& g : groups_)
        styles.push_back(g.style);
    // Writes one style per group, in the order the group list was read.
    return book::Settings(programDir_).writeGroupCardStyles(styles);
}

} // namespace lv::settings
