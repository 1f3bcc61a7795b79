#pragma once
// The phone-card settings page without its window: the user's dial sequences of
// prepaid phone cards, the one in use and whether dialling goes through it. Changes
// stay here until Accept writes the four keys.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::settings {

// The text "提示" shows in the card dialog (GBK): the form of a sequence and an example.
std::string phoneCardHint();

class PhoneCardsPage {
public:
    // The card dialog: shown holding initial, returns the typed sequence or nullopt
    // when cancelled. Any text is taken as it stands.
    using CardDialog = std::function<std::optional<std::string>(const std::string& initial)>;

    // Binds the page to lorv.ini of the program directory; empty until Load.
    explicit PhoneCardsPage(std::string programDirectory);

    // Reads the card list, the current card and the use flag.
    void Load();

    // Appends the sequence the dialog returns.
    void Add(const CardDialog& dialog);
    // Replaces the selected card by the dialog's text, at the same place; the current
    // card stays as it was even when it showed the old text.
    void Modify(const CardDialog& dialog);
    // Removes the selected card; when it was the current card, that is emptied and the
    // use flag cleared.
    void Delete();
    // Selects a card (anything out of range clears the selection); selecting one makes
    // it the current card.
    void Select(int index);
    // Flips the use flag.
    void ToggleUse() { used_ = !used_; }

    // Writes Card List, Card List Count, CurentCard and IsUsedCard; false when a
    // write failed.
    [[nodiscard]] bool Accept() const;

    const std::vector<std::string>& cards() const { return cards_; }
    int selection() const { return selection_; }
    const std::string& currentCard() const { return current_; }
    bool used() const { return used_; }

private:
    bool hasSelection() const { return selection_ >= 0 && selection_ < static_cast<int>(cards_.size()); }

    std::string programDir_;
    std::vector<std::string> cards_;
    int selection_ = -1;
    std::string current_;
    bool used_ = false;
};

} // namespace lv::settings
