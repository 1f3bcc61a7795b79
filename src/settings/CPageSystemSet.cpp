/*
 * Offers two buttons, each of which makes a shortcut to the program right away by calling
 * makeShortcut with a place, the executable path, the environment and the prompt. The page keeps
 * no settings, so OnInitPage does nothing and there is nothing to commit on OK.
 */
#include "settings/CPageSystemSet.h"

#include "ui/DialogButton.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::settings {

CPageSystemSet::CPageSystemSet(std::string executable, Prompt& prompt, QWidget* parent)
    : CPropertyPage(QStringLiteral("系统设置"), parent), executable_(std::move(executable)), prompt_(prompt)
{
    setObjectName(QStringLiteral("CPageSystemSet"));
    auto* frame = new QGroupBox(QStringLiteral("设置内容有:"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    // The helper captures the local frame and layout by reference, which is safe only while the
    // constructor runs. The connected lambda captures this and place by value instead, and reads
    // environment at click time, so a later change to that field takes effect.
    const auto button = [&](const char* picture, const QString& text, const char* name, ShortcutPlace place) {
        QPushButton* b = ui::dialogButton(text, picture, name, frame);
        b->setIconSize(QSize(24, 24));
        frameLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, place] { (void)makeShortcut(place, executable_, environment, prompt_); });
    };
    button("lorvane", QStringLiteral("在桌面建立快捷方式"), "desktopShortcut", ShortcutPlace::Desktop);
    button("tb-lookup", QStringLiteral("在开始--程序组建立菜单项"), "menuEntry", ShortcutPlace::ProgramsMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addStretch(1);
}

} // namespace lv::settings
