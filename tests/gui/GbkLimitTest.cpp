/*
 * Checks limitGbkBytes, which caps a line edit's text by its length in GBK bytes: one byte for a
 * Latin letter and two for a Chinese character. A typed character that would pass the limit is
 * dropped wherever the caret is. A paste that would pass it is dropped whole, and a selection the
 * paste replaces counts as freed room.
 */
#include "ui/GbkLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

// Types one character the way an input method delivers it.
void typeChar(QLineEdit& edit, QChar c)
{
    // Key code 0 with the character as the event's text, the way an input method sends it.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &press);
}

TEST(GbkLimitTest, ACharacterThatWouldPassTheLimitIsRefusedWhereverTheCaretIs)
{
    struct Case {
        QString start;
        int caret;
        QChar typed;
        QString after;
        const char* why;
    };
    // Seven Chinese characters take 14 of the 15 bytes, so another Chinese character is refused
    // while a letter fits.
    const Case cases[] = {
        {"abcdefghijklmno", 15, u'x', "abcdefghijklmno", "a full field, at the end"},
        {"abcdefghijklmno", 3, u'x', "abcdefghijklmno", "a full field, in the middle: the last letter stays"},
        {"abcdefghijklmno", 0, u'x', "abcdefghijklmno", "a full field, at the start"},
        {QStringLiteral("中文中文中文中"), 2, u'中', QStringLiteral("中文中文中文中"), "two bytes where one is left"},
        {QStringLiteral("中文中文中文中"), 2, u'a', QStringLiteral("中文a中文中文中"), "one byte where one is left"},
        {"abcdefghijklmn", 5, u'中', "abcdefghijklmn", "a Chinese character after fourteen letters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QLineEdit edit;
        limitGbkBytes(&edit, 15);
        edit.setText(c.start);
        edit.setCursorPosition(c.caret);
        typeChar(edit, c.typed);
        EXPECT_EQ(edit.text(), c.after);
    }
}

TEST(GbkLimitTest, APasteThatWouldPassTheLimitIsRefusedWhole)
{
    struct Case {
        QString start;
        int selectFrom, selectLength;
        QString clipboard;
        QString after;
        const char* why;
    };
    // 11 + 5 is 16 bytes and is refused; 11 + 4 is exactly 15; replacing three letters with one
    // Chinese character gives 15 − 3 + 2 = 14, but replacing one letter gives 16.
    const Case cases[] = {
        {"abcdefghijk", 11, 0, "12345", "abcdefghijk", "one byte too many"},
        {"abcdefghijk", 4, 0, "1234", "abcd1234efghijk", "exactly to the limit, in the middle"},
        {"abcdefghijklmno", 2, 3, QStringLiteral("中"), QStringLiteral("ab中fghijklmno"), "over a selection that frees room"},
        {"abcdefghijklmno", 2, 1, QStringLiteral("中"), "abcdefghijklmno", "over a selection too small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QLineEdit edit;
        limitGbkBytes(&edit, 15);
        edit.setText(c.start);
        edit.setSelection(c.selectFrom, c.selectLength);
        QApplication::clipboard()->setText(c.clipboard);
        edit.paste();
        EXPECT_EQ(edit.text(), c.after);
    }
}

} // namespace
} // namespace lv::ui
