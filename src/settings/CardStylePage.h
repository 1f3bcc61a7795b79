#pragma once
// The business-card settings page without its window: the groups as lorv.ini lists
// them, each with its card style, and the style shown as a thumbnail. Changes stay
// here until Accept writes Group Card Index.

#include "tools/CardStyles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lv::settings {

using tools::kCardStyleCount;
using tools::kFallbackCardStyle;

// Returns the name of a style as the page lists it (GBK): "名片样式1" for style 0.
std::string cardStyleName(int style);

class CardStylePage {
public:
    struct Group {
        std::string name; // GBK
        // The style as the list keeps it, in 16 bits: a piece "65537" reads as 1.
        std::uint16_t style = 0;
    };

    explicit CardStylePage(std::string programDirectory);

    // Reads the groups and their styles; the thumbnail shows style 0.
    void Load();

    // Returns the program directory whose lorv.ini the page reads and writes.
    const std::string& programDirectory() const { return programDir_; }
    const std::vector<Group>& groups() const { return groups_; }
    int selection() const { return selection_; }
    // Selects a group and shows its style; out of range clears the selection.
    void Select(int index);
    // Gives the style to the selected group or, with none selected, to every group;
    // the thumbnail shows it. Numbers outside the styles do nothing.
    void ChooseStyle(int style);
    // Returns the style the thumbnail shows (any number a group holds).
    int shownStyle() const { return shown_; }

    // Writes Group Card Index; false when the write failed.
    [[nodiscard]] bool Accept() const;

private:
    std::string programDir_;
    std::vector<Group> groups_;
    int selection_ = -1;
    int shown_ = 0;
};

} // namespace lv::settings
