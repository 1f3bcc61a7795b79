/*
 * Turns a theme's profile file into a frame layout in two steps. readThemeFile only reads: raw
 * numbers, colours, and picture names placed in the theme file's own directory. loadTheme then
 * asks a caller-supplied decoder for each picture in a fixed order (dialog, the four edges, the
 * buttons) and builds the layout from the sizes it returns, so the decoder's side effects, such as
 * a renderer storing the pictures, follow that order. Coordinates and picture sizes are clamped to
 * kMaxSkinCoordinate before they enter the layout.
 */
#include "ui/SkinTheme.h"

#include "base/ProfileFile.h"
#include "base/Text.h"

#include <algorithm>
#include <cstddef>

namespace lv::ui {

namespace {

constexpr std::string_view kPersonality = "Personality";
constexpr std::string_view kColours = "Colours";
// A file name's buffer: one path of the system the themes were made on.
constexpr std::size_t kPictureBuffer = 260;
constexpr std::size_t kColourBuffer = 64;

struct EdgeKeys {
    std::string_view picture;
    std::string_view fixedStart;
    std::string_view fixedEnd;
};

// In Edge order.
constexpr EdgeKeys kEdgeKeys[kEdgeCount] = {
    {"Top", "TopTopHeight", "TopBotHeight"},
    {"Left", "LeftTopHeight", "LeftBotHeight"},
    {"Right", "RightTopHeight", "RightBotHeight"},
    {"Bottom", "BottomTopHeight", "BottomBotHeight"},
};

std::string_view directoryOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // Only '/' separates here; a path without one gives an empty directory.
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Coordinates keep their sign within plus or minus kMaxSkinCoordinate, while picture sizes below
// are kept between 0 and it.
int coordinate(int value) { return std::clamp(value, -kMaxSkinCoordinate, kMaxSkinCoordinate); }

PictureSize bounded(PictureSize size)
{
    return {std::clamp(size.width, 0, kMaxSkinCoordinate), std::clamp(size.height, 0, kMaxSkinCoordinate)};
}

} // namespace

std::optional<std::string> skinThemePath(const std::string& programDirectory, int style)
{
    std::string_view theme;
    // Style 0 and 1 pick the two theme names; any other style has no skin.
    if (style == 0)
        theme = kNeoStyleTheme;
    else if (style == 1)
        theme = kXpStyleTheme;
    else
        return std::nullopt;
    return programDirectory + "/" + std::string(theme);
}

std::string themePicturePath(std::string_view themeDirectory, std::string_view value)
{
    // The name starts after the last separator that is a character of its own: a
    // GBK trail byte may be 0x5C, so "\x95\x5C.bmp" is one name, not a folder "\x95".
    // No trail byte is below 0x40, so a slash always separates ("\x85/" is two).
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        // A lead byte followed by a possible trail byte consumes both, so a trail 0x5C is never
        // taken as a separator. In "skin\Top.bmp" the name starts at 5, giving "Top.bmp".
        if (text::isLeadByte(byte) && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x40)
            ++i;
        else if (byte == '\\' || byte == '/')
            nameStart = i + 1;
    }
    const std::string_view name = value.substr(nameStart);
    // An empty value, or one ending in a separator, gives an empty path, which loadTheme reads as
    // no picture.
    if (name.empty())
        return {};
    return std::string(themeDirectory) + "/" + std::string(name);
}

std::optional<grid::Colour> parseThemeColour(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    // Exactly three fields, split only on blanks and tabs: "255 0 0" gives 255, 0 and 0, while
    // "255,0,0" is one field, leaving the other two to text::leadingInt of empty text.
    for (int& part : parts) {
        while (pos < value.size() && isBlankOrTab(value[pos]))
            ++pos;
        const std::size_t begin = pos;
        while (pos < value.size() && !isBlankOrTab(value[pos]))
            ++pos;
        part = text::leadingInt(value.substr(begin, pos - begin));
    }
    return grid::rgb(parts[0], parts[1], parts[2]);
}

ThemeFile readThemeFile(const std::string& path)
{
    const ProfileFile file(path);
    const std::string_view directory = directoryOf(path);
    // Every picture key is resolved against the theme file's directory, whatever folder the value
    // names.
    const auto picture = [&](std::string_view section, std::string_view key) {
        return themePicturePath(directory, file.readString(section, key, "", kPictureBuffer));
    };

    ThemeFile theme;
    theme.dialogPicture = picture(kPersonality, "DialogBmp");
    for (int e = 0; e < kEdgeCount; ++e) {
        ThemeEdge& edge = theme.edges[static_cast<std::size_t>(e)];
        edge.picture = picture(kPersonality, kEdgeKeys[e].picture);
        edge.fixedStart = file.readInt(kPersonality, kEdgeKeys[e].fixedStart, 0);
        edge.fixedEnd = file.readInt(kPersonality, kEdgeKeys[e].fixedEnd, 0);
    }
    theme.buttonCount = file.readInt(kPersonality, "ButtonCount", 0);
    theme.buttonImageCount = file.readInt(kPersonality, "ButtonImgCount", 3);
    // Sections Button0, Button1 and on are read up to ButtonCount; a stop at a missing picture
    // leaves buttons shorter than buttonCount, which loadTheme treats as a failure, and a zero or
    // negative count reads none.
    for (int i = 0; i < theme.buttonCount; ++i) {
        const std::string section = "Button" + std::to_string(i);
        ThemeButton button;
        button.picture = picture(section, "ButtonImage");
        // The load stops at a button without a picture: a huge count costs no more.
        if (button.picture.empty())
            break;
        button.action = file.readInt(section, "Action", 0);
        button.x = file.readInt(section, "XCoord", 0);
        button.y = file.readInt(section, "YCoord", 0);
        theme.buttons.push_back(std::move(button));
    }
    theme.textShift = file.readInt(kPersonality, "TextShift", 0);
    theme.textShiftVert = file.readInt(kPersonality, "TextShiftVert", 0);
    theme.usesTran = file.readInt(kPersonality, "UsesTran", 0) != 0;

    ThemeColours& colours = theme.colours;
    const auto colour = [&](std::string_view key) {
        return parseThemeColour(file.readString(kColours, key, "", kColourBuffer));
    };
    // Colours with a default keep it when the key is absent or unparsable; the optional ones stay
    // empty so painting can fall back to its own colours.
    const auto keep = [](grid::Colour& target, std::optional<grid::Colour> read) {
        if (read)
            target = *read;
    };
    colours.titleText = colour("TitleText");
    colours.inactiveTitleText = colour("InactiveTitleText");
    // TransColor is only read with UsesTran; otherwise trans keeps its default.
    if (theme.usesTran)
        keep(colours.trans, colour("TransColor"));
    keep(colours.bar, colour("BarColor"));
    keep(colours.menu, colour("MenuColor"));
    colours.buttonFace = colour("ButtonFace");
    colours.buttonText = colour("ButtonText");
    colours.buttonHilight = colour("ButtonHilight");
    colours.buttonFocus = colour("ButtonFocus");
    return theme;
}

std::optional<SkinLayout> loadTheme(const ThemeFile& theme, const PictureDecoder& decode)
{
    // The dialog picture is only held with the theme: a missing one fails nothing.
    if (!theme.dialogPicture.empty())
        (void)decode({ThemePicture::Dialog, theme.dialogPicture});

    constexpr ThemePicture kEdgeKinds[kEdgeCount] = {ThemePicture::Top, ThemePicture::Left, ThemePicture::Right,
                                                     ThemePicture::Bottom};
    std::array<PictureSize, kEdgeCount> sizes;
    for (int e = 0; e < kEdgeCount; ++e) {
        const ThemeEdge& edge = theme.edges[static_cast<std::size_t>(e)];
        // Each of the four edge pictures is required: a missing name or a failed decode fails the
        // whole theme.
        if (edge.picture.empty())
            return std::nullopt;
        const auto size = decode({kEdgeKinds[e], edge.picture});
        if (!size)
            return std::nullopt;
        // Sizes are clamped so later halves and sums stay small.
        sizes[static_cast<std::size_t>(e)] = bounded(*size);
    }

    SkinLayout layout;
    const PictureSize top = sizes[0], left = sizes[1], right = sizes[2], bottom = sizes[3];
    // Top and bottom pictures stack their active and inactive halves, left and right
    // put them side by side.
    layout.titleHeight = top.height / 2;
    // A top picture 40 high gives titleHeight 20; a left picture 8 wide gives leftWidth 4.
    layout.leftWidth = left.width / 2;
    layout.rightWidth = right.width / 2;
    layout.bottomHeight = bottom.height / 2;
    // Lengths run along each edge: width for top and bottom, height for the sides.
    const int lengths[kEdgeCount] = {top.width, left.height, right.height, bottom.width};
    for (int e = 0; e < kEdgeCount; ++e) {
        const ThemeEdge& edge = theme.edges[static_cast<std::size_t>(e)];
        layout.edges[static_cast<std::size_t>(e)] = edgePieces(lengths[e], edge.fixedStart, edge.fixedEnd);
    }

    // A count of 0 would divide by zero: the picture is then one state wide.
    layout.buttonImageCount = std::max(1, theme.buttonImageCount);
    // Loops to buttonCount rather than buttons.size(), so a list readThemeFile cut short fails
    // here.
    for (int i = 0; i < theme.buttonCount; ++i) {
        if (static_cast<std::size_t>(i) >= theme.buttons.size())
            return std::nullopt; // that section has no picture
        const ThemeButton& button = theme.buttons[static_cast<std::size_t>(i)];
        auto& maximize = layout.buttons[static_cast<int>(CaptionAction::Maximize)];
        // A maximise button after one is already placed is the restore picture: with Button0 and
        // Button1 both of action 1, Button1 only sets hasRestore and is drawn when the window is
        // maximised.
        if (button.action == static_cast<int>(CaptionAction::Maximize) && maximize) {
            if (!decode({ThemePicture::Restore, button.picture, button.action}))
                return std::nullopt;
            maximize->hasRestore = true;
            continue;
        }
        // A button of an unknown action must still decode, or the theme fails, but takes no place
        // in the layout; a later close or minimise button replaces an earlier one of the same
        // action.
        const auto size = decode({ThemePicture::Button, button.picture, button.action});
        if (!size)
            return std::nullopt;
        if (button.action >= 0 && button.action < kCaptionActionCount) {
            const PictureSize picture = bounded(*size);
            // stateWidth is one state's share of the picture: a picture 60 wide with three images
            // gives 20.
            layout.buttons[static_cast<std::size_t>(button.action)] =
                CaptionButton{coordinate(button.x), coordinate(button.y), picture.width / layout.buttonImageCount,
                              picture.height, false};
        }
    }
    layout.textShift = coordinate(theme.textShift);
    layout.textShiftVert = coordinate(theme.textShiftVert);
    return layout;
}

} // namespace lv::ui
