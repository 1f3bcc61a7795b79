#pragma once
// A window skin's theme file, theme.ini: which pictures draw the title bar, the three
// other edges and the caption buttons, how the edge pictures are cut into a fixed
// start, a repeated middle and a fixed end, where the caption text sits, and the
// colours. Reading it needs no display; the pictures are decoded by the caller.

#include "ui/SkinGeometry.h"
#include "ui/grid/GridTypes.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::ui {

// The theme of each window style, under the program directory; style 2 and any
// other number have none.
inline constexpr std::string_view kNeoStyleTheme = "skin/neostyle/theme.ini";
inline constexpr std::string_view kXpStyleTheme = "skin/xpstyle/theme.ini";

// Returns the theme file of a window style (SkinStyle) in the program directory, or
// nothing for a style that keeps the plain window.
std::optional<std::string> skinThemePath(const std::string& programDirectory, int style);

// One edge picture with the lengths of its fixed start and end.
struct ThemeEdge {
    std::string picture; // full path, "" when the key is empty
    int fixedStart = 0;
    int fixedEnd = 0;
};

// One "Button%d" section.
struct ThemeButton {
    std::string picture; // full path, "" when the key is empty
    int action = 0;      // CaptionAction's number; others draw nothing
    int x = 0;           // from the window's right edge to the button's left edge
    int y = 0;           // from the window's top edge
};

// The colours of section "Colours"; an unset optional stands for the system colour
// the theme did not replace.
struct ThemeColours {
    std::optional<grid::Colour> titleText;
    std::optional<grid::Colour> inactiveTitleText;
    grid::Colour trans = grid::rgb(255, 0, 255);
    grid::Colour bar = grid::rgb(207, 207, 207);
    grid::Colour menu = grid::rgb(207, 207, 207);
    std::optional<grid::Colour> buttonFace;
    std::optional<grid::Colour> buttonText;
    std::optional<grid::Colour> buttonHilight;
    std::optional<grid::Colour> buttonFocus;
};

// Everything theme.ini says.
struct ThemeFile {
    std::string dialogPicture; // "" when there is none
    std::array<ThemeEdge, kEdgeCount> edges;
    int buttonImageCount = 3;
    // The button sections in number order, read up to "ButtonCount" or to the first
    // without a picture, which the load refuses anyway.
    std::vector<ThemeButton> buttons;
    int buttonCount = 0;
    int textShift = 0;
    int textShiftVert = 0;
    bool usesTran = false;
    ThemeColours colours;
};

// Returns what the theme file at path says; a missing file gives empty pictures,
// which no load accepts.
ThemeFile readThemeFile(const std::string& path);

// Returns the picture a theme value names: its file name, any directory part dropped,
// in the theme file's own directory. An empty value names none ("").
std::string themePicturePath(std::string_view themeDirectory, std::string_view value);

// Returns the colour of a value of three decimal numbers separated by blanks or tabs
// ("0 128 255"); a token that is no number counts 0 ("0,128,255" is one token: black).
// An empty value gives nothing, so the default stays.
std::optional<grid::Colour> parseThemeColour(std::string_view value);

// Which of the theme's pictures a decode is for.
enum class ThemePicture { Dialog, Top, Left, Right, Bottom, Button, Restore };

// One picture to decode: what it is for, its file and, for buttons, the action.
struct PictureRequest {
    ThemePicture kind;
    const std::string& path;
    int action = -1;
};

// Decodes one picture and keeps it; returns its size, or nothing when the file is
// missing or no picture.
using PictureDecoder = std::function<std::optional<PictureSize>(const PictureRequest&)>;

// Loads a theme in the order theme files are read: the dialog picture (optional),
// top, left, right and bottom, then the buttons. Returns the frame's layout, or
// nothing at the first required picture that cannot be decoded.
std::optional<SkinLayout> loadTheme(const ThemeFile& theme, const PictureDecoder& decode);

} // namespace lv::ui
