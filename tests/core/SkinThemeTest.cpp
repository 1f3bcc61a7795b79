/*
 * Checks how a skin theme file is parsed and turned into a window-frame layout. readThemeFile
 * reads the Personality, ButtonN and Colours sections into a ThemeFile, with each picture key
 * turned into a path in the theme's folder; parseThemeColour and themePicturePath handle single
 * values. loadTheme then asks a caller-supplied decoder for each picture's size and derives
 * borders, edge pieces and caption buttons into a SkinLayout, which buttonRect, hitTest and
 * captionTextRect measure against a window width. The dialog picture is asked for first and may be
 * missing; the four edges follow in order and each is required. Numbers too large for later
 * arithmetic are expected to be cut, both when reading and when loading.
 */
#include "ui/SkinTheme.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace lv::ui {
namespace {

using grid::rgb;

TEST(SkinThemeColourTest, ReadsThreeNumbersSeparatedByBlanksOrTabs)
{
    struct Case {
        const char* value;
        std::optional<grid::Colour> expected;
        const char* why;
    };
    // Each case is traced with its value and reason, so a failing row names itself; only the empty
    // value gives no colour, and any other text gives one with missing or non-numeric tokens as 0.
    const Case cases[] = {
        {"0 128 255", rgb(0, 128, 255), "the theme files' form"},
        {"0,128,255", rgb(0, 0, 0), "one token: its number is 0 and the other two are missing"},
        {"12\t34 \t 56", rgb(12, 34, 56), "tabs and runs of blanks separate too"},
        {"  200 100 50  ", rgb(200, 100, 50), "blanks around the numbers"},
        {"255 255", rgb(255, 255, 0), "a missing number counts 0"},
        {"red green blue", rgb(0, 0, 0), "a token that is no number counts 0"},
        {"300 0 0", rgb(44, 0, 0), "each number is cut to a byte as the colour macro does"},
        {"", std::nullopt, "an empty value keeps the default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + ": " + c.why);
        EXPECT_EQ(parseThemeColour(c.value), c.expected);
    }
}

// themePicturePath keeps only what follows the last slash or backslash, so in every case below any
// folder in the key, absolute or relative, is dropped and the picture lands in the given themes
// folder. A key with nothing after its last separator, or an empty key, gives an empty path. Bytes
// are read as GBK, so a backslash that is the trail byte of a double-byte character does not
// split.
TEST(SkinThemePathTest, KeepsTheFileNameInTheThemesFolder)
{
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"top.bmp", "/t/neo/top.bmp"},
        {"pics\\top.bmp", "/t/neo/top.bmp"},
        {"C:\\Program Files\\skin\\top.bmp", "/t/neo/top.bmp"},
        {"../other/top.bmp", "/t/neo/top.bmp"},
        // 0x95 0x5C is one GBK character whose trail byte is a backslash.
        {"a\\\x95\x5C.bmp", "/t/neo/\x95\x5C.bmp"},
        // From a fuzzing finding: a slash is never a trail byte, so it separates.
        {"a\x85/b.bmp", "/t/neo/b.bmp"},
        {"dialm/sk\x98\x99\x85/", ""},
        {"pics\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(themePicturePath("/t/neo", c.value), c.expected);
    }
}

// Style 0 maps to the neostyle folder and 1 to xpstyle, both under skin in the program folder; 2
// and −1, outside that pair, give no path.
TEST(SkinThemePathTest, WindowStylesZeroAndOneHaveThemesOthersNone)
{
    EXPECT_EQ(skinThemePath("/p", 0), "/p/skin/neostyle/theme.ini");
    EXPECT_EQ(skinThemePath("/p", 1), "/p/skin/xpstyle/theme.ini");
    EXPECT_EQ(skinThemePath("/p", 2), std::nullopt);
    EXPECT_EQ(skinThemePath("/p", -1), std::nullopt);
}

// With no file the reader returns defaults: empty pictures, zero fixed lengths, no buttons but
// three states per button picture, no text shift, transparency off, and set trans, bar and menu
// colours.
TEST(SkinThemeFileTest, AMissingFileGivesEveryDefault)
{
    const test::TempDir dir;
    const ThemeFile theme = readThemeFile(dir.file("theme.ini"));
    EXPECT_EQ(theme.dialogPicture, "");
    for (const ThemeEdge& edge : theme.edges) {
        EXPECT_EQ(edge.picture, "");
        EXPECT_EQ(edge.fixedStart, 0);
        EXPECT_EQ(edge.fixedEnd, 0);
    }
    EXPECT_EQ(theme.buttonCount, 0);
    EXPECT_EQ(theme.buttonImageCount, 3);
    EXPECT_TRUE(theme.buttons.empty());
    EXPECT_EQ(theme.textShift, 0);
    EXPECT_EQ(theme.textShiftVert, 0);
    EXPECT_FALSE(theme.usesTran);
    const ThemeColours& c = theme.colours;
    EXPECT_EQ(c.trans, rgb(255, 0, 255));
    EXPECT_EQ(c.bar, rgb(207, 207, 207));
    EXPECT_EQ(c.menu, rgb(207, 207, 207));
    // Unlike trans, bar and menu, these six colours have no default and stay unset.
    for (const auto* systemColour : {&c.titleText, &c.inactiveTitleText, &c.buttonFace, &c.buttonText,
                                     &c.buttonHilight, &c.buttonFocus})
        EXPECT_EQ(*systemColour, std::nullopt);
}

TEST(SkinThemeFileTest, ReadsEveryKey)
{
    const test::TempDir dir;
    // The heights are numbered so that edge e gets 2e+1 for its TopHeight key and 2e+2 for its
    // BotHeight key; for example Left (e = 1) gets 3 and 4.
    const std::string path = dir.write("theme.ini",
                                       "[Personality]\r\n"
                                       "DialogBmp=dialog.jpg\r\nTop=top.bmp\r\nLeft=pics\\left.bmp\r\n"
                                       "Right=right.gif\r\nBottom=bottom.bmp\r\n"
                                       "TopTopHeight=1\r\nTopBotHeight=2\r\nLeftTopHeight=3\r\nLeftBotHeight=4\r\n"
                                       "RightTopHeight=5\r\nRightBotHeight=6\r\n"
                                       "BottomTopHeight=7\r\nBottomBotHeight=8\r\n"
                                       "ButtonCount=2\r\nButtonImgCount=4\r\n"
                                       "TextShift=30\r\nTextShiftVert=2\r\nUsesTran=1\r\n"
                                       "[Button0]\r\nButtonImage=close.bmp\r\nAction=0\r\nXCoord=20\r\nYCoord=4\r\n"
                                       "[Button1]\r\nButtonImage=max.bmp\r\nAction=1\r\nXCoord=40\r\nYCoord=5\r\n"
                                       "[Colours]\r\n"
                                       "TitleText=1 2 3\r\nInactiveTitleText=4 5 6\r\nTransColor=0 255 0\r\n"
                                       "BarColor=7 8 9\r\nMenuColor=10 11 12\r\nButtonFace=13 14 15\r\n"
                                       "ButtonText=16 17 18\r\nButtonHilight=19 20 21\r\nButtonFocus=22 23 24\r\n");
    const ThemeFile theme = readThemeFile(path);
    EXPECT_EQ(theme.dialogPicture, dir.file("dialog.jpg"));
    const char* const pictures[] = {"top.bmp", "left.bmp", "right.gif", "bottom.bmp"};
    // Edges are indexed top, left, right, bottom, matching the pictures array.
    for (int e = 0; e < kEdgeCount; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(theme.edges[e].picture, dir.file(pictures[e]));
        // The …TopHeight key fills fixedStart and the …BotHeight key fills fixedEnd.
        EXPECT_EQ(theme.edges[e].fixedStart, 2 * e + 1);
        EXPECT_EQ(theme.edges[e].fixedEnd, 2 * e + 2);
    }
    EXPECT_EQ(theme.buttonCount, 2);
    EXPECT_EQ(theme.buttonImageCount, 4);
    ASSERT_EQ(theme.buttons.size(), 2u);
    EXPECT_EQ(theme.buttons[0].picture, dir.file("close.bmp"));
    EXPECT_EQ(theme.buttons[0].action, 0);
    EXPECT_EQ(theme.buttons[0].x, 20);
    EXPECT_EQ(theme.buttons[0].y, 4);
    EXPECT_EQ(theme.buttons[1].picture, dir.file("max.bmp"));
    EXPECT_EQ(theme.buttons[1].action, 1);
    EXPECT_EQ(theme.buttons[1].x, 40);
    EXPECT_EQ(theme.buttons[1].y, 5);
    EXPECT_EQ(theme.textShift, 30);
    EXPECT_EQ(theme.textShiftVert, 2);
    EXPECT_TRUE(theme.usesTran);
    const ThemeColours& c = theme.colours;
    EXPECT_EQ(c.titleText, rgb(1, 2, 3));
    EXPECT_EQ(c.inactiveTitleText, rgb(4, 5, 6));
    EXPECT_EQ(c.trans, rgb(0, 255, 0));
    EXPECT_EQ(c.bar, rgb(7, 8, 9));
    EXPECT_EQ(c.menu, rgb(10, 11, 12));
    EXPECT_EQ(c.buttonFace, rgb(13, 14, 15));
    EXPECT_EQ(c.buttonText, rgb(16, 17, 18));
    EXPECT_EQ(c.buttonHilight, rgb(19, 20, 21));
    EXPECT_EQ(c.buttonFocus, rgb(22, 23, 24));
}

TEST(SkinThemeFileTest, TheTransparentColourIsReadOnlyWhenTheOutlineIsCut)
{
    const test::TempDir dir;
    // UsesTran=0 makes the reader ignore TransColor even though the key is present.
    const std::string path = dir.write("theme.ini", "[Personality]\nUsesTran=0\n[Colours]\nTransColor=0 255 0\n");
    EXPECT_EQ(readThemeFile(path).colours.trans, rgb(255, 0, 255));
}

TEST(SkinThemeFileTest, ButtonsAreReadUpToTheFirstSectionWithoutAPicture)
{
    const test::TempDir dir;
    // ButtonCount is stored as written, however large. Sections are read from Button0 upward and
    // stop at the absent Button1, so Button2 is never reached and only one button is kept.
    const std::string path = dir.write("theme.ini", "[Personality]\nButtonCount=2000000000\n"
                                                    "[Button0]\nButtonImage=close.bmp\n"
                                                    "[Button2]\nButtonImage=min.bmp\n");
    const ThemeFile theme = readThemeFile(path);
    EXPECT_EQ(theme.buttonCount, 2000000000);
    ASSERT_EQ(theme.buttons.size(), 1u);
    EXPECT_EQ(theme.buttons[0].picture, dir.file("close.bmp"));
}

// A theme whose pictures are given by size; the decoder records what was asked for.
class SkinThemeLoadTest : public testing::Test {
protected:
    // Each edge picture has a distinct size in the fake decoder, so each derived border can be
    // traced to its source; the button pictures are sized too but join the theme only through
    // addButton.
    SkinThemeLoadTest()
    {
        theme_.edges[0].picture = "/t/top.bmp";
        theme_.edges[1].picture = "/t/left.bmp";
        theme_.edges[2].picture = "/t/right.bmp";
        theme_.edges[3].picture = "/t/bottom.bmp";
        sizes_ = {{"/t/top.bmp", {120, 60}}, {"/t/left.bmp", {8, 200}}, {"/t/right.bmp", {10, 200}},
                  {"/t/bottom.bmp", {100, 12}}, {"/t/close.bmp", {48, 16}}, {"/t/max.bmp", {48, 16}},
                  {"/t/restore.bmp", {48, 16}}, {"/t/min.bmp", {45, 15}}};
    }

    // Keeps buttonCount equal to the number of entries so the count alone never fails the load; a
    // test that wants a mismatch sets the count afterwards.
    void addButton(const std::string& picture, int action, int x, int y)
    {
        theme_.buttons.push_back({picture, action, x, y});
        theme_.buttonCount = static_cast<int>(theme_.buttons.size());
    }

    std::optional<SkinLayout> load()
    {
        // asked_ is emptied for each load so a test can check one load's request order; kinds_ is
        // not emptied, and only its last entry is read.
        asked_.clear();
        // Logs each request and answers with the size from sizes_, or nullopt for an unknown path,
        // which is what makes a required picture fail the load.
        return loadTheme(theme_, [this](const PictureRequest& request) -> std::optional<PictureSize> {
            asked_.push_back(request.path);
            kinds_.push_back(request.kind);
            const auto found = sizes_.find(request.path);
            if (found == sizes_.end())
                return std::nullopt;
            return found->second;
        });
    }

    ThemeFile theme_;
    std::map<std::string, PictureSize> sizes_;
    std::vector<std::string> asked_;
    std::vector<ThemePicture> kinds_;
};

// Each border is half the picture's thickness: top 60/2 = 30, left 8/2 = 4, right 10/2 = 5, bottom
// 12/2 = 6. A horizontal edge's length is the picture's width (top 120, bottom 100), a vertical
// one's its height (left 200). The top's middle runs from fixedStart 10 to 120 − fixedEnd 20 =
// 100.
TEST_F(SkinThemeLoadTest, BordersAreHalfTheEdgePictures)
{
    theme_.edges[0].fixedStart = 10;
    theme_.edges[0].fixedEnd = 20;
    const auto layout = load();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->titleHeight, 30);
    EXPECT_EQ(layout->leftWidth, 4);
    EXPECT_EQ(layout->rightWidth, 5);
    EXPECT_EQ(layout->bottomHeight, 6);
    const EdgePieces& top = layout->edge(Edge::Top);
    EXPECT_EQ(top.length, 120);
    EXPECT_EQ(top.start, 10);
    EXPECT_EQ(top.middleEnd, 100);
    EXPECT_EQ(layout->edge(Edge::Left).length, 200);
    EXPECT_EQ(layout->edge(Edge::Bottom).length, 100);
}

// The missing dialog picture is asked for first without failing the load. Each edge is then asked
// for in order, and any one missing stops the load at that request. Putting a size back but
// clearing the key shows that an empty key fails too. The 20×20 size put back stays for later
// rounds, where only presence matters.
TEST_F(SkinThemeLoadTest, TheFourEdgesAreRequiredInOrderAndTheDialogPictureIsNot)
{
    theme_.dialogPicture = "/t/missing-dialog.jpg";
    ASSERT_TRUE(load());
    EXPECT_EQ(asked_, (std::vector<std::string>{"/t/missing-dialog.jpg", "/t/top.bmp", "/t/left.bmp",
                                                "/t/right.bmp", "/t/bottom.bmp"}));

    for (int missing = 0; missing < kEdgeCount; ++missing) {
        SCOPED_TRACE(missing);
        // Saved so the cleared key is restored before the next edge is tried.
        ThemeFile saved = theme_;
        sizes_.erase(theme_.edges[missing].picture);
        EXPECT_FALSE(load());
        // Nothing after the missing picture is asked for.
        EXPECT_EQ(asked_.back(), theme_.edges[missing].picture);
        sizes_[theme_.edges[missing].picture] = {20, 20};
        theme_.edges[missing].picture.clear();
        EXPECT_FALSE(load()) << "an empty key fails without asking";
        theme_ = saved;
    }
}

// The example of the theme format: three states in a 48 × 16 close picture at
// XCoord 20, YCoord 4 on a 400-pixel-wide window cover x 380–395, y 4–19.
TEST_F(SkinThemeLoadTest, TheCloseButtonOfTheExampleCoversX380To395AndY4To19)
{
    theme_.buttonImageCount = 3;
    addButton("/t/close.bmp", 0, 20, 4);
    const auto layout = load();
    ASSERT_TRUE(layout);
    const auto& close = layout->button(CaptionAction::Close);
    ASSERT_TRUE(close);
    // x counts in from the right edge, 400 − 20 = 380. The width is one state, 48 / 3 = 16, and
    // the height is the picture's 16. contains treats x + width and y + height as outside, so 396
    // and 20 miss.
    const SkinRect rect = buttonRect(*close, 400);
    EXPECT_EQ(rect, (SkinRect{380, 4, 16, 16}));
    EXPECT_TRUE(rect.contains(380, 4));
    EXPECT_TRUE(rect.contains(395, 19));
    EXPECT_FALSE(rect.contains(396, 19));
    EXPECT_FALSE(rect.contains(395, 20));
}

TEST_F(SkinThemeLoadTest, ASecondMaximiseSectionSuppliesTheRestorePicture)
{
    // Two sections with action 1: the first makes the maximise button and the second only gives it
    // a restore picture. Its coordinates 99, 99 are therefore unused, and the last picture
    // requested is of kind Restore.
    addButton("/t/max.bmp", 1, 60, 4);
    addButton("/t/restore.bmp", 1, 99, 99);
    const auto layout = load();
    ASSERT_TRUE(layout);
    const auto& maximize = layout->button(CaptionAction::Maximize);
    ASSERT_TRUE(maximize);
    EXPECT_TRUE(maximize->hasRestore);
    EXPECT_EQ(maximize->x, 60) << "the restore picture takes the maximise button's place";
    EXPECT_EQ(kinds_.back(), ThemePicture::Restore);
}

TEST_F(SkinThemeLoadTest, AButtonPictureThatCannotBeDecodedFailsTheLoad)
{
    // A picture the decoder cannot size fails the whole load even when it belongs to a button, and
    // it is the last request made.
    addButton("/t/close.bmp", 0, 20, 4);
    addButton("/t/missing.bmp", 2, 40, 4);
    EXPECT_FALSE(load());
    EXPECT_EQ(asked_.back(), "/t/missing.bmp");
}

TEST_F(SkinThemeLoadTest, AButtonCountPastTheSectionsFailsTheLoad)
{
    addButton("/t/close.bmp", 0, 20, 4);
    // A count of 2 with one entry makes the load look for a second button that is not there.
    theme_.buttonCount = 2;
    EXPECT_FALSE(load());
}

TEST_F(SkinThemeLoadTest, AZeroStateCountCountsOneStateAndUnknownActionsDrawNoButton)
{
    // A state count of 0 divides as 1, so the minimise picture's full width of 45 is its state
    // width. Action 7 matches no caption action, so that section gives no close button despite its
    // close.bmp picture.
    theme_.buttonImageCount = 0;
    addButton("/t/min.bmp", 2, 40, 4);
    addButton("/t/close.bmp", 7, 20, 4);
    const auto layout = load();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->button(CaptionAction::Minimize)->stateWidth, 45);
    EXPECT_FALSE(layout->button(CaptionAction::Close));
}

// From a fuzzing finding: a fixed length that saturates at the largest int overflowed
// when the one-pixel middle was added after it.
TEST(SkinThemeLimitsTest, HugeNumbersAreCutWithoutOverflow)
{
    const test::TempDir dir;
    // The top height lies past the int range and the bottom height below it; the button
    // coordinates and text shifts sit at both int limits.
    const std::string path = dir.write("theme.ini", "[Personality]\r\nTop=top.bmp\r\nLeft=left.bmp\r\n"
                                                    "Right=right.bmp\r\nBottom=bottom.bmp\r\n"
                                                    "TopTopHeight=122147483647\r\nTopBotHeight=-99999999999\r\n"
                                                    "ButtonCount=1\r\nTextShift=-2147483648\r\n"
                                                    "TextShiftVert=2147483647\r\n"
                                                    "[Button0]\r\nButtonImage=close.bmp\r\n"
                                                    "XCoord=-2147483648\r\nYCoord=2147483647\r\n");
    const ThemeFile theme = readThemeFile(path);
    // The too-large height saturates at the largest int while reading.
    EXPECT_EQ(theme.edges[0].fixedStart, 2147483647);
    // Every picture is 100 wide and 2000000000 high, so its height exceeds kMaxSkinCoordinate.
    const auto layout = loadTheme(theme, [](const PictureRequest&) { return PictureSize{100, 2000000000}; });
    ASSERT_TRUE(layout);
    const EdgePieces& top = layout->edge(Edge::Top);
    // fixedStart is cut to the top picture's length of 100, and the one-pixel middle ends one
    // further, at 101.
    EXPECT_EQ(top.start, 100);
    EXPECT_EQ(top.middleEnd, 101);
    EXPECT_EQ(layout->titleHeight, kMaxSkinCoordinate / 2) << "picture sizes are cut as well";
    // Text shifts are cut to ±kMaxSkinCoordinate; the int minimum becomes the negated limit.
    EXPECT_EQ(layout->textShift, -kMaxSkinCoordinate);
    EXPECT_EQ(layout->textShiftVert, kMaxSkinCoordinate);
    const auto& close = layout->button(CaptionAction::Close);
    ASSERT_TRUE(close);
    // x = 400 − XCoord, and with XCoord cut to −kMaxSkinCoordinate this gives 400 +
    // kMaxSkinCoordinate. The width is 100 / 3 = 33 at the default three states, and y and height
    // are both cut to kMaxSkinCoordinate.
    EXPECT_EQ(buttonRect(*close, 400), (SkinRect{400 + kMaxSkinCoordinate, kMaxSkinCoordinate, 33, kMaxSkinCoordinate}));
    // A point near the top-left corner still hits the TopLeft part of the frame despite these
    // extremes.
    EXPECT_EQ(hitTest(*layout, {}, 400, 300, 10, 10), FrameHit::TopLeft);
    const SkinRect text = captionTextRect(*layout, 400);
    EXPECT_EQ(text.x, -kMaxSkinCoordinate);
    EXPECT_EQ(text.height, 0);
}

} // namespace
} // namespace lv::ui
