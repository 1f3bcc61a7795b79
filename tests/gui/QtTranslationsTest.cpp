/*
 * Loads Qt's own Chinese translations through loadQtChinese, installs them on the application and
 * checks that a message box's four standard buttons show Chinese labels.
 */
#include "ui/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

TEST(QtTranslationsTest, MessageBoxButtonsSpeakChinese)
{
    const std::unique_ptr<QTranslator> chinese = loadQtChinese();
    ASSERT_NE(chinese, nullptr) << "qt6-translations-l10n is one of scripts/bootstrap's packages";
    QApplication::installTranslator(chinese.get());
    QMessageBox box(QMessageBox::Question, QStringLiteral("提醒"), QStringLiteral("你确定退出Lorvane吗？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    struct Case {
        QMessageBox::StandardButton button;
        QString text;
    };
    const Case cases[] = {
        {QMessageBox::Yes, QStringLiteral("是")},
        {QMessageBox::No, QStringLiteral("否")},
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(box.button(c.button)->text().startsWith(c.text)) << box.button(c.button)->text().toStdString();
    // Removed while the unique_ptr still holds the translator, so the application is never left
    // pointing at a freed one.
    QApplication::removeTranslator(chinese.get());
}

} // namespace
} // namespace lv::ui
