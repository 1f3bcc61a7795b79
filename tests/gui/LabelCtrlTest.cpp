/*
 * Tests CLabelCtrl's chained setters, its painting and its link behaviour. The painting checks
 * grab the label into an image and compare exact sets of pixels. This works because makeCrisp
 * turns off smoothing, so every pixel is the text colour, the highlight or the background. The
 * link checks give the label a FakePrompt and read what it asked to open, or they spy on
 * linkNotified when the label is set only to signal.
 */
#include "support/FakePrompt.h"
#include "ui/CLabelCtrl.h"
#include "ui/Fonts.h"

#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

using test::FakePrompt;

// Returns the points of an image drawn in exactly one colour.
QSet<QPair<int, int>> pointsOf(const QImage& image, const QColor& colour)
{
    // Every pixel is scanned and compared by its full RGB value, so only exact matches count. The
    // result has no order, so two sets can be compared for equality or subtracted.
    QSet<QPair<int, int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                out.insert({x, y});
    return out;
}

// Makes a label that draws its text without smoothing, so every pixel is either the
// text colour or the background.
void makeCrisp(CLabelCtrl& label)
{
    // The font is changed on a copy and set back, because that is how a QFont change reaches the
    // widget.
    QFont f = label.font();
    f.setStyleStrategy(QFont::NoAntialias);
    label.setFont(f);
}

TEST(CLabelCtrlTest, SettersChainOnOneLabel)
{
    CLabelCtrl label;
    // Each setter returns the same label by reference so the calls can chain. The address check
    // below proves no copy is returned.
    CLabelCtrl& chained = label.setText(QStringLiteral("通讯录"))
                              .setTextColour(QColor(0, 0, 128))
                              .setFontBold(true)
                              .setFontName(QStringLiteral("宋体"))
                              .setFontUnderline(true)
                              .setFontItalic(true)
                              .setFontSize(12)
                              .setBackgroundColour(QColor(255, 255, 181))
                              .setRaisedText(true, 1)
                              .setHighlightColour(Qt::white);
    EXPECT_EQ(&chained, &label);
    EXPECT_EQ(label.text(), QStringLiteral("通讯录"));
    const LabelFont& desc = label.fontDescription();
    // Bold is stored as weight 700 in the font description.
    EXPECT_EQ(desc.weight, 700);
    EXPECT_EQ(desc.face, QStringLiteral("宋体"));
    EXPECT_TRUE(desc.italic);
    EXPECT_TRUE(desc.underline);
    // A size in points becomes a negative pixel height: points × vertical DPI / 72, rounded. For
    // example, 12 pt at 96 DPI gives −16. The QFont then uses the positive pixel size.
    EXPECT_EQ(desc.height, -qRound(12 * label.logicalDpiY() / 72.0));
    // The stored face is the name as given, while the QFont's family is whatever mapFaceName turns
    // it into.
    EXPECT_EQ(label.font().family(), mapFaceName(QStringLiteral("宋体")));
    EXPECT_EQ(label.font().pixelSize(), -desc.height);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.backgroundColour(), QColor(255, 255, 181));

    // setFontDescription replaces every field at once and the font follows it: a height of −30
    // gives pixel size 30.
    LabelFont whole = desc;
    whole.face = QStringLiteral("隶书");
    whole.height = -30;
    whole.weight = 400;
    EXPECT_EQ(&label.setFontDescription(whole), &label);
    EXPECT_EQ(label.fontDescription(), whole);
    EXPECT_EQ(label.font().family(), mapFaceName(QStringLiteral("隶书")));
    EXPECT_EQ(label.font().pixelSize(), 30);
}

TEST(CLabelCtrlTest, RaisedTextIsAHighlightCopyOnePixelAway)
{
    const QColor ink(0, 0, 128);
    const QColor ground(160, 160, 160);
    // Direction 0 draws the highlight copy one pixel up and left, and direction 1 one pixel down
    // and right.
    for (const int direction : {0, 1}) {
        CLabelCtrl label;
        makeCrisp(label);
        label.setText(QStringLiteral("李小明 Tel")).setTextColour(ink).setBackgroundColour(ground).setFontSize(14);
        label.resize(160, 40);
        const QImage plain = label.grab().toImage();
        label.setRaisedText(true, direction);
        const QImage raised = label.grab().toImage();

        const auto ink0 = pointsOf(plain, ink);
        // More than 40 text pixels proves that text was drawn at all. Without this, empty sets on
        // both sides would pass the checks below.
        ASSERT_GT(ink0.size(), 40) << "the text must have been drawn";
        const int shift = direction == 0 ? -1 : 1;
        QSet<QPair<int, int>> expectedWhite;
        // Each text point moved diagonally by one pixel gives the expected highlight pixels. No
        // highlight colour is set here, and the copy is expected to be white.
        for (const auto& [x, y] : ink0)
            expectedWhite.insert({x + shift, y + shift});
        EXPECT_EQ(pointsOf(raised, Qt::white), expectedWhite) << "direction " << direction;
        // The coloured text stays where it was, wherever the copy does not cover it.
        EXPECT_EQ(pointsOf(raised, ink), ink0 - expectedWhite) << "direction " << direction;
    }
}

TEST(CLabelCtrlTest, GradientShadesAcrossInAtMostAHundredBands)
{
    CLabelCtrl label;
    // The third argument turns the two colours into a left-to-right gradient, with the first
    // colour at x 0 and the second at the far edge.
    label.setBackgroundColour(QColor(255, 0, 0), QColor(0, 0, 255), true);
    label.resize(300, 20);
    const QImage image = label.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 10)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(299, 10)), QColor(0, 0, 255));
    QSet<QRgb> bands;
    // 256 is above any channel value, so the first pixel always passes.
    int previousRed = 256;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c(image.pixel(x, 10));
        EXPECT_LE(c.red(), previousRed) << "red only fades, at x " << x;
        previousRed = c.red();
        bands.insert(image.pixel(x, 10));
    }
    // Exactly 100 distinct colours across 300 pixels means bands about three pixels wide.
    EXPECT_EQ(bands.size(), 100);
}

TEST(CLabelCtrlTest, FlashingTextVanishesEveryOtherPhase)
{
    const QColor ink(200, 0, 0);
    CLabelCtrl label;
    makeCrisp(label);
    label.setText(QStringLiteral("通讯录已修改")).setTextColour(ink).setBackgroundColour(QColor(255, 255, 255));
    label.resize(140, 30);
    // Flashing starts in the visible phase. Each wait below allows up to a second for the phase to
    // change.
    label.flashText(true);
    ASSERT_FALSE(label.flashPhaseOff());
    EXPECT_FALSE(pointsOf(label.grab().toImage(), ink).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.flashPhaseOff(); }, 1000));
    EXPECT_TRUE(pointsOf(label.grab().toImage(), ink).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label.flashPhaseOff(); }, 1000));
    EXPECT_FALSE(pointsOf(label.grab().toImage(), ink).isEmpty());

    // After flashing is turned off, the text must stay visible even when time for further phase
    // changes has passed.
    label.flashText(false);
    QTest::qWait(600);
    EXPECT_FALSE(label.flashPhaseOff());
}

TEST(CLabelCtrlTest, LinkClickOpensItsAddressThroughThePrompt)
{
    struct Case {
        bool mail;
        QString text;
        QString address;
        std::string opened;
    };
    // With no address, the text itself is opened. A mail link puts mailto: in front of the text.
    // An address, when set, is opened instead of the text.
    const Case cases[] = {
        {false, QStringLiteral("www.lorvane.cn"), {}, "www.lorvane.cn"},
        {false, QStringLiteral("个人主页"), QStringLiteral("http://www.lorvane.cn/li"), "http://www.lorvane.cn/li"},
        {true, QStringLiteral("li@lorvane.cn"), {}, "mailto:li@lorvane.cn"},
    };
    for (const auto& c : cases) {
        FakePrompt prompt;
        CLabelCtrl label(&prompt);
        label.setObjectName(QStringLiteral("linkLabel"));
        label.setText(c.text).setLinkAddress(c.address);
        if (c.mail)
            label.setMailLink(true);
        else
            label.setWebLink(true);
        label.resize(150, 24);
        label.show();
        EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&label, Qt::LeftButton);
        ASSERT_EQ(prompt.shown.size(), 1u) << c.opened;
        EXPECT_EQ(prompt.shown[0].kind, FakePrompt::Kind::Url);
        EXPECT_EQ(prompt.shown[0].text, c.opened);
    }
}

TEST(CLabelCtrlTest, NotifyParentLinkOnlySignalsTheLinkCode)
{
    FakePrompt prompt;
    CLabelCtrl label(&prompt);
    // The second argument makes a click only send linkNotified, with nothing opened through the
    // prompt.
    label.setText(QStringLiteral("www.lorvane.cn")).setWebLink(true, true);
    label.resize(150, 24);
    label.show();
    QSignalSpy spy(&label, &CLabelCtrl::linkNotified);
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(spy.size(), 1);
    // The signal carries this one fixed value, and the empty prompt shows that the click was left
    // to the receiver alone.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0x8200);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(CLabelCtrlTest, PlainLabelIgnoresClicksAndKeepsTheArrow)
{
    FakePrompt prompt;
    CLabelCtrl label(&prompt);
    label.setText(QStringLiteral("www.lorvane.cn"));
    // Turning the link on and then off again must give back a plain label: arrow cursor, nothing
    // opened and no signal.
    label.setWebLink(true).setWebLink(false);
    label.resize(150, 24);
    label.show();
    QSignalSpy spy(&label, &CLabelCtrl::linkNotified);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(spy.size(), 0);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace lv::ui
