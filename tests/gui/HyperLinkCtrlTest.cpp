/*
 * Checks CHyperLinkCtrl's two static tables and its click and hover behaviour without opening
 * anything for real. A FakePrompt records each address the link asks to open and each message it
 * shows, and it answers each open with the next entry queued in shellResults. errorText and
 * resultCode are pinned first. The click tests then show how they combine: a failed answer adds a
 * warning built from the code's text, and a successful one marks the link visited. Hover is driven
 * by sending enter and leave events straight to the widget.
 */
#include "support/FakePrompt.h"
#include "ui/CHyperLinkCtrl.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

using test::FakePrompt;

TEST(CHyperLinkCtrlTest, ErrorTextsFollowTheShellCodes)
{
    // Each listed code has its own text, some with line breaks inside and one ending in a blank.
    // Any other code, such as 1, 42 or a negative one, gets the "Unknown Error (n) occurred." form
    // with the number put in.
    const std::pair<int, const char*> table[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {42, "Unknown Error (42) occurred."},
        {-7, "Unknown Error (-7) occurred."},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(CHyperLinkCtrl::errorText(code), text) << code;
}

TEST(CHyperLinkCtrlTest, DesktopAnswersBecomeShellCodes)
{
    // Only the bounds are fixed: Ok must map above 32 and Failed to 32 or less, following the
    // shell rule that values above 32 mean success. The exact number for Ok is left open.
    EXPECT_GT(CHyperLinkCtrl::resultCode(ShellResult::Ok), 32);
    EXPECT_EQ(CHyperLinkCtrl::resultCode(ShellResult::NoHandler), 31);
    EXPECT_EQ(CHyperLinkCtrl::resultCode(ShellResult::NotFound), 2);
    EXPECT_LE(CHyperLinkCtrl::resultCode(ShellResult::Failed), 32);
}

TEST(CHyperLinkCtrlTest, FailedOpenWarnsWithTheCodeTextAndStaysUnvisited)
{
    struct Case {
        ShellResult answer;
        const char* explanation;
    };
    const Case cases[] = {
        {ShellResult::NoHandler, "There is no application associated\nwith the given filename extension."},
        {ShellResult::NotFound, "The specified file was not found."},
    };
    for (const auto& c : cases) {
        FakePrompt prompt;
        // The fake answers the link's single open from this queue, so this click fails with the
        // chosen result.
        prompt.shellResults.push_back(c.answer);
        CHyperLinkCtrl link(prompt);
        link.setObjectName(QStringLiteral("homePageLink"));
        link.setText(QStringLiteral("访问主页"));
        link.setUrl(QStringLiteral("http://www.lorvane.cn/"));
        link.show();
        QTest::mouseClick(&link, Qt::LeftButton);

        // The open request comes first and the warning second. A failed open must not mark the
        // link visited.
        ASSERT_EQ(prompt.shown.size(), 2u);
        EXPECT_EQ(prompt.shown[0].kind, FakePrompt::Kind::Url);
        EXPECT_EQ(prompt.shown[0].text, "http://www.lorvane.cn/");
        EXPECT_EQ(prompt.shown[1].kind, FakePrompt::Kind::Message);
        // The warning is a fixed lead-in and a blank line, then errorText of the code that
        // resultCode gives. For example, NotFound gives 2, which gives "The specified file was not
        // found."
        EXPECT_EQ(prompt.shown[1].text, std::string("Unable to open hyperlink:\n\n") + c.explanation);
        EXPECT_EQ(prompt.shown[1].icon, PromptIcon::Warning);
        EXPECT_FALSE(link.isVisited());
    }
}

TEST(CHyperLinkCtrlTest, SuccessfulClickMarksTheLinkVisitedWithoutAMessage)
{
    FakePrompt prompt;
    prompt.shellResults.push_back(ShellResult::Ok);
    CHyperLinkCtrl link(prompt);
    // No setUrl here, so the click opens the text itself, as the message on the check below says.
    link.setText(QStringLiteral("mailto:li@lorvane.cn"));
    link.setLinkColours(QColor(0, 0, 255), QColor(128, 0, 128), QColor(255, 0, 0));
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);

    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "mailto:li@lorvane.cn") << "with no address set the text is opened";
    EXPECT_TRUE(link.isVisited());
    // Visited changes both the colour the control reports and the palette's WindowText, the role
    // the label paints its text with.
    EXPECT_EQ(link.currentColour(), QColor(128, 0, 128));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(128, 0, 128));
}

TEST(CHyperLinkCtrlTest, PointerOverTheLinkShowsTheHandAndHoverColour)
{
    FakePrompt prompt;
    CHyperLinkCtrl link(prompt);
    link.setUrl(QStringLiteral("http://www.lorvane.cn/"));
    link.setLinkColours(QColor(0, 0, 255), QColor(128, 0, 128), QColor(255, 0, 0));
    // The hand cursor, the tooltip holding the address and the underline all come from setUrl
    // alone, before the widget is shown or gets any event.
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.toolTip(), QStringLiteral("http://www.lorvane.cn/"));
    EXPECT_TRUE(link.font().underline());

    // Sending the event straight to the widget gives the hover state without moving the real
    // pointer.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&link, &enter);
    EXPECT_TRUE(link.isHovering());
    EXPECT_EQ(link.currentColour(), QColor(255, 0, 0));

    // The link is marked visited while hovered, so after the leave the colour falls to the visited
    // one, not the normal one. This shows that leave picks its colour from the current state.
    link.setVisited(true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.isHovering());
    EXPECT_EQ(link.currentColour(), QColor(128, 0, 128));
}

} // namespace
} // namespace lv::ui
