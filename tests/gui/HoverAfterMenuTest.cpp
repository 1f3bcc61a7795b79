// A button that showed its hover look while a menu opened over it must drop the look
// once the pointer is elsewhere, though the menu's grab kept the leave from it.

#include "ui/BCMenu.h"
#include "ui/CFlatButton.h"
#include "ui/CIconButton.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lv::ui {
namespace {

// Keeps leave events from a button, as the window system does while a menu holds the
// pointer, for as long as it lives.
class LostLeave : public QObject {
public:
    explicit LostLeave(QWidget* button) : button_(button) { button_->installEventFilter(this); }
    ~LostLeave() override { button_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Leave; }

private:
    QWidget* button_;
};

struct HoverButtons : ::testing::Test {
    QWidget window;
    CFlatButton* flat = new CFlatButton(QStringLiteral("A"));
    CIconButton* icon = new CIconButton(QStringLiteral("搜索"));

    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(flat);
        layout->addWidget(icon);
        layout->addStretch(1);
        window.resize(400, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Rests the pointer on a button until it shows its hover look.
    static bool hover(QWidget* button, const std::function<bool()>& shown)
    {
        QTest::mouseMove(button, button->rect().center());
        return QTest::qWaitFor(shown);
    }

    // Opens a menu over the window, moves the pointer off the buttons while the menu
    // holds it, and closes the menu from the keyboard.
    void menuOverTheButtons()
    {
        BCMenu menu;
        menu.addCommand(QStringLiteral("删除记录"), 1);
        QTimer::singleShot(0, [&] {
            QCursor::setPos(window.mapToGlobal(QPoint(380, 70)));
            QTest::keyClick(&menu, Qt::Key_Escape);
        });
        menu.execAt(flat->mapToGlobal(QPoint(2, 2)));
    }
};

TEST_F(HoverButtons, ALeaveLostUnderAMenuStillEndsTheHoverLook)
{
    struct Case {
        const char* name;
        QWidget* button;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"flat letter button", flat, [this] { return flat->isMouseOver(); }},
        {"icon button", icon, [this] { return icon->isMouseOver(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hover(c.button, c.shown));
        const LostLeave lost(c.button);
        menuOverTheButtons();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.shown(); }, 2000));
    }
}

TEST_F(HoverButtons, AButtonShownAgainAwayFromThePointerHasNoHoverLook)
{
    ASSERT_TRUE(hover(flat, [this] { return flat->isMouseOver(); }));
    const LostLeave lost(flat);
    window.hide();
    QCursor::setPos(window.mapToGlobal(QPoint(380, 70)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !flat->isMouseOver(); }, 2000));
}

} // namespace
} // namespace lv::ui
