// Every small control together as a window would use them. The test checks the pieces
// that only show when the controls share a window; with LORVANE_CONTROLS_PNG_DIR set it
// also saves the pictures as controls-*.png for a look by eye.

#include "support/FakePrompt.h"
#include "ui/BCMenu.h"
#include "ui/CBalloonTip.h"
#include "ui/CFlatButton.h"
#include "ui/CHyperLinkCtrl.h"
#include "ui/CIconButton.h"
#include "ui/CLabelCtrl.h"
#include "ui/CStatusLamp.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

// Writes the picture only when LORVANE_CONTROLS_PNG_DIR is set and non-empty, so the tests behave
// the same whether or not pictures are wanted. The result of save is ignored, so a bad directory
// never fails a test.
void saveForReview(const QImage& image, const char* name)
{
    const QByteArray dir = qgetenv("LORVANE_CONTROLS_PNG_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/controls-") + QLatin1String(name) +
                   QStringLiteral(".png"));
}

void pointAt(QWidget* widget)
{
    // Local, scene and global positions are all (2,2). The event goes straight to the widget, so
    // it shows its hover state without moving the real cursor.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &enter);
}

// Builds one window holding every control. Each control is made with new and has no parent until a
// layout places it, which reparents it to window. Destroying window then deletes them all.
struct Gallery {
    // Declared before window, so it is destroyed after window has deleted the label and link
    // controls that were handed it.
    test::FakePrompt prompt;
    QWidget window;
    CLabelCtrl* title = new CLabelCtrl(&prompt);
    CHyperLinkCtrl* home = new CHyperLinkCtrl(prompt);
    CLabelCtrl* mail = new CLabelCtrl(&prompt);
    QList<CIconButton*> iconButtons;
    QList<CFlatButton*> letters;
    CStatusLamp* modified = new CStatusLamp;
    CStatusLamp* saved = new CStatusLamp;
    QLineEdit* search = new QLineEdit;

    Gallery()
    {
        window.setObjectName(QStringLiteral("gallery"));
        auto* layout = new QVBoxLayout(&window);

        // Each setter returns the label, so the whole style is one chained expression. The first
        // test samples blue near both ends of this title and expects the right end to be bluer by
        // more than 50, which fits a fill running from the first colour's 150 to the second's 245.
        title->setText(QStringLiteral("Lorvane 通讯录"))
            .setFontName(QStringLiteral("隶书"))
            .setFontSize(20)
            .setFontBold(true)
            .setTextColour(QColor(255, 255, 255))
            .setBackgroundColour(QColor(0, 70, 150), QColor(140, 190, 245), true)
            .setRaisedText(true, 1)
            .setHighlightColour(QColor(0, 30, 80))
            .setSunken(true)
            .setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // Keeps the title tall enough for the sample points four pixels in from its top edge.
        title->setMinimumHeight(44);
        layout->addWidget(title);

        auto* links = new QHBoxLayout;
        home->setObjectName(QStringLiteral("homeLink"));
        home->setText(QStringLiteral("访问 Lorvane 主页"));
        home->setUrl(QStringLiteral("http://www.lorvane.cn/"));
        mail->setObjectName(QStringLiteral("mailLabel"));
        // This label is made into a mail link through setMailLink, while the home control is given
        // a URL.
        mail->setText(QStringLiteral("li.xiaoming@lorvane.cn"))
            .setMailLink(true)
            .setTextColour(QColor(0, 0, 160))
            .setFontUnderline(true)
            .setTransparent(true);
        links->addWidget(new QLabel(QStringLiteral("主页：")));
        links->addWidget(home);
        links->addSpacing(20);
        links->addWidget(new QLabel(QStringLiteral("邮件：")));
        // A stretch factor of 1 gives the mail label all spare width in the row.
        links->addWidget(mail, 1);
        layout->addLayout(links);

        auto* icons = new QHBoxLayout;
        // Pairs of button text and Qt resource path, so these SVGs must be in the test's
        // resources.
        const std::pair<const char*, const char*> named[] = {
            {"添加", ":/controls/add-16.svg"},   {"删除", ":/controls/delete-16.svg"},
            {"查找", ":/controls/find-16.svg"},  {"名片", ":/controls/card-16.svg"},
            {"通讯录", ":/controls/book-32.svg"}, {"写邮件", ":/controls/mail-32.svg"},
        };
        for (const auto& [text, icon] : named) {
            auto* button = new CIconButton(QString::fromUtf8(text));
            // The list size is read before the button is appended, so the names run iconButton0 to
            // iconButton5.
            button->setObjectName(QStringLiteral("iconButton") + QString::number(iconButtons.size()));
            // The return value of setIcons is discarded on purpose. The second icon is asked for
            // as a grey copy of the first.
            static_cast<void>(button->setIcons(QString::fromLatin1(icon), CIconButton::SecondIcon::GreyCopy));
            icons->addWidget(button);
            iconButtons << button;
        }
        icons->addStretch();
        layout->addLayout(icons);

        auto* letterRow = new QGridLayout;
        // With fixed 20-pixel buttons and 1-pixel spacing, the row needs 26 × 20 + 25 × 1 = 545
        // pixels. The test checks that Z still ends inside the window.
        letterRow->setSpacing(1);
        for (char c = 'A'; c <= 'Z'; ++c) {
            auto* letter = new CFlatButton(QString(QChar::fromLatin1(c)));
            letter->setObjectName(QStringLiteral("letter") + QChar::fromLatin1(c));
            letter->setFixedSize(20, 22);
            // The column is c - 'A', so A sits in column 0 and Z in column 25.
            letterRow->addWidget(letter, 0, c - 'A');
            letters << letter;
        }
        layout->addLayout(letterRow);

        auto* status = new QHBoxLayout;
        modified->set(CStatusLamp::kRed, CStatusLamp::kBright);
        saved->set(CStatusLamp::kGreen, CStatusLamp::kBright);
        // Only the layout owns this lamp, so the test cannot reach it; it just shows the dark
        // green state beside the bright one.
        auto* dark = new CStatusLamp;
        dark->set(CStatusLamp::kGreen, CStatusLamp::kDark);
        status->addWidget(modified);
        status->addWidget(new QLabel(QStringLiteral("通讯录已修改，请保存")));
        status->addSpacing(16);
        status->addWidget(saved);
        status->addWidget(dark);
        status->addWidget(new QLabel(QStringLiteral("通讯录已保存，请浏览")));
        status->addStretch();
        layout->addLayout(status);

        search->setObjectName(QStringLiteral("nameSearch"));
        search->setPlaceholderText(QStringLiteral("姓名"));
        layout->addWidget(search);
    }
};

TEST(ControlsGalleryTest, ControlsShareAWindowAndDrawTheirOwnColours)
{
    Gallery g;
    // The window must be shown and exposed before grabbing, or the layouts have no geometry and
    // the pixel checks read nothing useful.
    g.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
    pointAt(g.iconButtons[0]);
    pointAt(g.home);
    // Letter H gets a real mouse move. The test then waits until the button itself reports the
    // hover, because the move may arrive later.
    QTest::mouseMove(g.letters[7], g.letters[7]->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.letters[7]->isMouseOver(); }));
    // C is held down and Z disabled, so the picture shows the normal, hover, down and disabled
    // looks side by side.
    g.letters[2]->setDown(true);
    g.letters[25]->setEnabled(false);

    const QImage shot = g.window.grab().toImage();
    saveForReview(shot, "demo");

    // Every letter button fits in the window, side by side in alphabetical order.
    for (int i = 1; i < g.letters.size(); ++i)
        EXPECT_GT(g.letters[i]->x(), g.letters[i - 1]->x());
    // The letters' parent is window, so geometry().right() (x + width − 1) is in window pixels.
    EXPECT_LE(g.letters.back()->geometry().right(), g.window.width());

    // The shot covers the whole window, so each widget's centre is mapped into window coordinates
    // before reading the pixel.
    const auto centre = [&](QWidget* w) { return QColor(shot.pixel(w->mapTo(&g.window, w->rect().center()))); };
    EXPECT_GT(centre(g.modified).red(), centre(g.modified).green() + 60);
    EXPECT_GT(centre(g.saved).green(), centre(g.saved).red() + 60);
    // Even after the synthetic enter, the link's current colour is expected to equal its palette's
    // WindowText colour.
    EXPECT_EQ(g.home->currentColour(), g.home->palette().color(QPalette::WindowText));
    const QPoint titleLeft = g.title->mapTo(&g.window, QPoint(4, 4));
    // Sampled five pixels in from the right and four from the left, at the same height four pixels
    // down.
    const QPoint titleRight = g.title->mapTo(&g.window, QPoint(g.title->width() - 5, 4));
    EXPECT_GT(QColor(shot.pixel(titleRight)).blue(), QColor(shot.pixel(titleLeft)).blue() + 50);
}

TEST(ControlsGalleryTest, MainWindowBalloonShowsBesideTheSearchBox)
{
    Gallery g;
    // The balloon is parented to the window and is destroyed before g, which is declared first.
    CBalloonTip tip(&g.window);
    tip.setBalloonWidth(200);
    tip.setBackgroundColour(QColor(255, 255, 181));
    tip.setBorderColour(QColor(0, 0, 255));
    tip.setTextFont(30, QStringLiteral("宋体"));
    // The help sentence is drawn in red; the later pixel count depends on this colour.
    tip.addTool(g.search, QStringLiteral("输入姓名查找"), QColor(255, 0, 0), -1, 50);
    g.window.show();
    g.window.activateWindow();
    // Waits until the window is active before any mouse movement is simulated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.window));
    // Moving onto the title first means the next move arrives at the search box from outside it.
    QTest::mouseMove(g.title, QPoint(5, 5));
    QTest::mouseMove(g.search, QPoint(30, 8));
    // Allows up to 2000 ms for the balloon to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip.isVisible(); }, 2000));

    // The grab is clipped to balloonRegion, so pixels outside the balloon shape stay transparent
    // in the saved picture.
    QImage balloon(tip.size(), QImage::Format_ARGB32);
    balloon.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it has finished before the image is saved or
        // read.
        QPainter p(&balloon);
        p.setClipRegion(tip.balloonRegion());
        p.drawPixmap(0, 0, tip.grab());
    }
    saveForReview(balloon, "balloon");

    const QColor fill(255, 255, 181);
    // With the balloon 200 wide, x = 105 lies near its middle, ten pixels down, where the plain
    // fill is expected.
    EXPECT_EQ(QColor(balloon.pixel(105, 10)), fill);
    int red = 0;
    const QRect text = tip.textRect().toRect();
    // Counts text-area pixels with red above 200 and green below 120. More than 100 such pixels
    // means the red sentence was really drawn.
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            red += QColor(balloon.pixel(x, y)).red() > 200 && QColor(balloon.pixel(x, y)).green() < 120 ? 1 : 0;
    EXPECT_GT(red, 100) << "the help sentence is drawn in red inside the ellipse";
}

TEST(ControlsGalleryTest, MenusOfBothLooksPopUpWithPictures)
{
    // The same menu is built and checked once for each look.
    for (const auto look : {BCMenu::Look::Flat, BCMenu::Look::Classic}) {
        BCMenu menu;
        menu.setLook(look);
        // Each entry is text, command id, submenu and two flags. The empty entry with id 0 is a
        // separator, and 发送到 has id 0 with one child, command 6.
        menu.loadMenu({
            {QStringLiteral("新建联系人(&N)"), 1, {}, false, false},
            {QStringLiteral("修改记录(&M)"), 2, {}, false, false},
            {QStringLiteral("删除记录(&D)"), 3, {}, false, true},
            {{}, 0, {}, false, false},
            {QStringLiteral("显示名片"), 4, {}, true, false},
            {QStringLiteral("查找联系人"), 5, {}, false, false},
            {QStringLiteral("发送到"), 0, {{QStringLiteral("常用联系人"), 6, {}, false, false}}, false, false},
        });
        // Pictures are attached by command id, so 2 and 6 stay without one.
        EXPECT_TRUE(menu.setCommandPicture(1, QStringLiteral(":/controls/add-16.svg")));
        EXPECT_TRUE(menu.setCommandPicture(3, QStringLiteral(":/controls/delete-16.svg")));
        EXPECT_TRUE(menu.setCommandPicture(4, QStringLiteral(":/controls/card-16.svg")));
        EXPECT_TRUE(menu.setCommandPicture(5, QStringLiteral(":/controls/find-16.svg")));
        menu.popupAt(QPoint(30, 30));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // Makes command 2 the active item, so its highlight bar is drawn in the grab.
        menu.setActiveAction(menu.findCommand(2));
        const QImage shot = menu.grab().toImage();
        saveForReview(shot, look == BCMenu::Look::Flat ? "menu-flat" : "menu-classic");
        // The chosen item's bar differs from the background of the items around it.
        const QRect chosen = menu.actionGeometry(menu.findCommand(2));
        const QRect other = menu.actionGeometry(menu.findCommand(5));
        // Both pixels sit at the same offsets in their rows (40 right of centre, 2 below the top),
        // so only the highlight should make them differ.
        EXPECT_NE(shot.pixel(chosen.center().x() + 40, chosen.top() + 2),
                  shot.pixel(other.center().x() + 40, other.top() + 2));
        // Closes each popup before the next look builds its own.
        menu.close();
    }
}

} // namespace
} // namespace lv::ui
