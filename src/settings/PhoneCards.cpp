/*
 * Keeps a working copy of the phone-card page in memory. Load fills the list, the current card and
 * the use flag from the program directory's settings; Add, Modify, Delete, Select and ToggleUse
 * change only those fields; Accept writes them back. A selection of -1 means no card is selected.
 */
#include "settings/PhoneCards.h"

#include "base/Gbk.h"
#include "book/Settings.h"

#include <utility>

namespace lv::settings {

using book::SettingKey;

std::string phoneCardHint()
{
    return gbk("电话卡序列号的格式为：\n电话卡类型号#,,语言提示号(普通话一般为1),电话卡卡号#,,电话卡密码#,\n"
               "例如(201电话卡)：415,,6,22997534#,1158#,");
}

PhoneCardsPage::PhoneCardsPage(std::string programDirectory) : programDir_(std::move(programDirectory)) {}

void PhoneCardsPage::Load()
{
    const book::Settings settings(programDir_);
    cards_ = settings.cardList();
    current_ = settings.currentCard();
    used_ = settings.isUsedCard();
    selection_ = -1;
}

void PhoneCardsPage::Add(const CardDialog& dialog)
{
    if (!dialog)
        return;
    // The dialog opens on empty text; a cancelled dialog (nullopt) leaves the list unchanged, and
    // the selection is not touched.
    if (auto card = dialog(std::string()))
        cards_.push_back(std::move(*card));
}

void PhoneCardsPage::Modify(const CardDialog& dialog)
{
    if (!hasSelection() || !dialog)
        return;
    if (auto card = dialog(cards_[static_cast<std::size_t>(selection_)]))
        cards_[static_cast<std::size_t>(selection_)] = std::move(*card);
}

void PhoneCardsPage::Delete()
{
    if (!hasSelection())
        return;
    // The text is moved out before the erase so it can still be compared with the current card
    // afterwards. The comparison is by text, so deleting one of two equal entries also empties the
    // current card.
    const std::string removed = std::move(cards_[static_cast<std::size_t>(selection_)]);
    cards_.erase(cards_.begin() + selection_);
    // Indices after the erased card shift down by one, so the old selection no longer points at
    // the same card.
    selection_ = -1;
    if (removed == current_) {
        current_.clear();
        used_ = false;
    }
}

void PhoneCardsPage::Select(int index)
{
    // With three cards, Select(3) or Select(-5) gives -1, and the current card stays as it was.
    selection_ = (index >= 0 && index < static_cast<int>(cards_.size())) ? index : -1;
    if (hasSelection())
        current_ = cards_[static_cast<std::size_t>(selection_)];
}

bool PhoneCardsPage::Accept() const
{
    const book::Settings settings(programDir_);
    // All three writes run even when an earlier one fails; only the result combines them.
    const bool list = settings.writeList(SettingKey::CardList, cards_);
    const bool current = settings.writeText(SettingKey::CurentCard, current_);
    const bool used = settings.writeInt(SettingKey::IsUsedCard, used_ ? 1 : 0);
    return list && current && used;
}

} // namespace lv::settings
