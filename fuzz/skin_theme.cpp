// A window skin's theme.ini, any bytes: read, then loaded with pictures whose sizes
// come from their names ("top-124x56.bmp" is 124 × 56; other names get a size from
// their bytes, "none" in a name is a picture that cannot be decoded). Whatever the
// file says: the pictures are in the theme's folder, the load fails exactly when a
// required picture is missing, the borders are half the edge pictures, and on windows
// of several sizes every edge's copies stay inside picture and edge, the caption text
// and client rectangles are never negative, every point of the window is some part
// of the frame (the client's points inside the client rectangle), and a window that
// cannot be resized and had no boxes has no sizing, minimise or maximise parts.

#include "FuzzSupport.h"

#include "ui/SkinTheme.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

using namespace lv::ui;

std::optional<PictureSize> sizeFromName(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.find("none") != std::string::npos)
        return std::nullopt;
    const std::size_t x = name.find('x');
    // Digits on both sides: a decoder never reports a negative size, so "-110x-110"
    // must not read as one.
    if (x != std::string::npos && x > 0 && std::isdigit(static_cast<unsigned char>(name[x - 1])) &&
        x + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[x + 1]))) {
        std::size_t begin = x;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
            --begin;
        const int width = std::atoi(name.substr(begin, std::min<std::size_t>(x - begin, 4)).c_str());
        const int height = std::atoi(name.substr(x + 1, 4).c_str());
        return PictureSize{width, height};
    }
    unsigned hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return PictureSize{static_cast<int>(hash % 300), static_cast<int>((hash >> 12) % 300)};
}

void checkEdge(const EdgePieces& pieces, int edgeLength)
{
    for (const TileCopy& copy : tileEdge(pieces, edgeLength)) {
        FUZZ_CHECK(copy.length > 0);
        FUZZ_CHECK(copy.from >= 0 && copy.from + copy.length <= pieces.length);
        FUZZ_CHECK(copy.to >= 0 && copy.to + copy.length <= edgeLength);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = lv::fuzz::writeScratch("theme.ini", lv::fuzz::asText(data, size));
    const ThemeFile theme = readThemeFile(path);
    const std::string folder = lv::fuzz::scratchDir() + "/";

    const auto inFolder = [&](const std::string& picture) {
        return picture.empty() || (picture.compare(0, folder.size(), folder) == 0 &&
                                   picture.size() > folder.size() &&
                                   picture.find('/', folder.size()) == std::string::npos);
    };
    FUZZ_CHECK(inFolder(theme.dialogPicture));
    for (const ThemeEdge& edge : theme.edges)
        FUZZ_CHECK(inFolder(edge.picture));
    FUZZ_CHECK(theme.buttons.size() <= static_cast<std::size_t>(std::max(0, theme.buttonCount)));
    for (const ThemeButton& button : theme.buttons)
        FUZZ_CHECK(!button.picture.empty() && inFolder(button.picture));

    std::map<std::string, PictureSize> decoded;
    const auto decode = [&](const PictureRequest& request) {
        const auto found = sizeFromName(request.path);
        if (found)
            decoded[request.path] = *found;
        return found;
    };
    const std::optional<SkinLayout> layout = loadTheme(theme, decode);

    bool edgesThere = true;
    for (const ThemeEdge& edge : theme.edges)
        edgesThere = edgesThere && !edge.picture.empty() && sizeFromName(edge.picture);
    bool buttonsThere = theme.buttons.size() == static_cast<std::size_t>(std::max(0, theme.buttonCount));
    for (const ThemeButton& button : theme.buttons)
        buttonsThere = buttonsThere && sizeFromName(button.picture);
    FUZZ_CHECK(layout.has_value() == (edgesThere && buttonsThere));
    if (!layout)
        return 0;

    FUZZ_CHECK(layout->titleHeight == decoded[theme.edges[0].picture].height / 2);
    FUZZ_CHECK(layout->leftWidth == decoded[theme.edges[1].picture].width / 2);
    FUZZ_CHECK(layout->rightWidth == decoded[theme.edges[2].picture].width / 2);
    FUZZ_CHECK(layout->bottomHeight == decoded[theme.edges[3].picture].height / 2);
    FUZZ_CHECK(layout->buttonImageCount >= 1);

    const int sizes[][2] = {{0, 0}, {1, 1}, {37, 23}, {400, 300}, {1280, 800}};
    for (const auto& s : sizes) {
        const int width = s[0], height = s[1];
        checkEdge(layout->edge(Edge::Top), width - layout->leftWidth - layout->rightWidth);
        checkEdge(layout->edge(Edge::Bottom), width - layout->leftWidth - layout->rightWidth);
        checkEdge(layout->edge(Edge::Left), height);
        checkEdge(layout->edge(Edge::Right), height);
        const SkinRect client = clientRect(*layout, width, height);
        FUZZ_CHECK(client.width >= 0 && client.height >= 0);
        const SkinRect text = captionTextRect(*layout, width);
        FUZZ_CHECK(text.width >= 0 && text.height >= 0);

        for (const FrameAbilities abilities : {FrameAbilities{true, true, true}, FrameAbilities{false, false, false}})
            for (int y = -1; y <= height; y += std::max(1, height / 16))
                for (int x = -1; x <= width; x += std::max(1, width / 16)) {
                    const FrameHit hit = hitTest(*layout, abilities, width, height, x, y);
                    const bool within = x >= 0 && y >= 0 && x < width && y < height;
                    FUZZ_CHECK((hit == FrameHit::Nowhere) == !within);
                    if (hit == FrameHit::Client)
                        FUZZ_CHECK(client.contains(x, y));
                    if (!abilities.resizable)
                        FUZZ_CHECK(hit < FrameHit::Left);
                    if (!abilities.minimizeBox)
                        FUZZ_CHECK(hit != FrameHit::Minimize && hit != FrameHit::Maximize);
                }
    }
    return 0;
}
