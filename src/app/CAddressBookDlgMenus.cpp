// The main window's menu bar, toolbar, record menu and tray menu.

#include "app/CAddressBookDlg.h"

#include "ui/BCMenu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

namespace lv::app {

namespace {

using ui::BCMenuEntry;

BCMenuEntry item(const QString& text, int command)
{
    // The third member of the entry is left empty for a plain command item.
    return {text, command, {}};
}

BCMenuEntry separator()
{
    // A value-initialised entry, with no text and command 0, stands for a separator in these
    // lists.
    return {};
}

// The record items, shared by the second pop-up of the menu bar (with accelerators)
// and the record menu (without).
std::vector<BCMenuEntry> recordItems(bool accelerators)
{
    // The same table yields both label sets, so the bar's pop-up and the record menu always list
    // the same commands in the same order.
    const auto t = [accelerators](const char16_t* withAccelerator, const char16_t* plain) {
        return QString::fromUtf16(accelerators ? withAccelerator : plain);
    };
    std::vector<BCMenuEntry> items{
        item(t(u"增加记录(&A)", u"新增记录"), kCmdAddRecord),
        item(t(u"修改记录(&M)", u"修改记录"), kCmdModifyRecord),
        item(t(u"删除记录(&D)", u"删除记录"), kCmdDeleteRecord),
        separator(),
        item(t(u"查看记录(&L)", u"查看记录"), kCmdViewRecord),
        item(t(u"查看名片(&C)", u"查看名片"), kCmdBusinessCard),
        item(t(u"查看相片(&X)", u"查看相片"), kCmdPhoto),
        separator(),
        item(t(u"上移一行(&R)", u"上移一行"), kCmdMoveUp),
        item(t(u"下移一行(&N)", u"下移一行"), kCmdMoveDown),
        separator(),
        item(t(u"拨叫该人的移动电话(&P)", u"拨叫该人的移动电话"), kCmdDialMobile),
        item(t(u"拨叫该人的住宅电话(&H)", u"拨叫该人的住宅电话"), kCmdDialHome),
        item(t(u"拨叫该人的办公电话(&W)", u"拨叫该人的办公电话"), kCmdDialOffice),
        item(t(u"给该人写电子邮件(&E)", u"给该人写电子邮件"), kCmdEmail),
        item(t(u"访问该人的个人主页(&O)", u"访问该人的个人主页"), kCmdHomePage),
        separator(),
        item(t(u"给当前组发电子邮件(&G)", u"给当前组发电子邮件"), kCmdGroupEmail),
    };
    // Not about the contact under the pointer: only in the menu bar.
    if (accelerators) {
        // Find-duplicates goes at the end, and undo, redo and a separator go at the front, so the
        // bar's pop-up opens with undo.
        items.push_back(separator());
        items.push_back(item(QStringLiteral("查找重复联系人(&F)"), kCmdFindDuplicates));
        items.insert(items.begin(),
                     {item(QStringLiteral("撤销(&Z)"), kCmdUndo), item(QStringLiteral("重做(&Y)"), kCmdRedo), separator()});
    }
    return items;
}

struct Picture {
    int command;
    const char* file;
};

// Each picture name becomes a resource path, for example "m-help" becomes ":/app/m-help.svg".
void setPictures(ui::BCMenu& menu, std::initializer_list<Picture> pictures)
{
    for (const Picture& p : pictures)
        menu.setCommandPicture(p.command, QStringLiteral(":/app/%1.svg").arg(QLatin1String(p.file)));
}

// The keys of the commands that have one; the menus show them beside their items.
struct CommandKey {
    int command;
    QKeyCombination key;
};
// The command-key table covers nine commands. Only those present in a given menu receive their
// key.
constexpr CommandKey kCommandKeys[] = {
    {kCmdSave, Qt::CTRL | Qt::Key_S},       {kCmdAddRecord, Qt::CTRL | Qt::Key_N},
    {kCmdModifyRecord, Qt::CTRL | Qt::Key_E}, {kCmdDeleteRecord, QKeyCombination(Qt::Key_Delete)},
    {kCmdPrintPreview, Qt::CTRL | Qt::Key_P}, {kCmdHelp, QKeyCombination(Qt::Key_F1)},
    {kCmdExit, Qt::CTRL | Qt::Key_Q},       {kCmdUndo, Qt::CTRL | Qt::Key_Z},
    {kCmdRedo, Qt::CTRL | Qt::Key_Y},
};

// Gives a menu's items their keys. A context menu's keys act only while it is open,
// so the window's own menus keep the keys without a second claimant.
void setCommandKeys(ui::BCMenu& menu, bool contextMenu)
{
    for (const CommandKey& k : kCommandKeys) {
        QAction* action = menu.findCommand(k.command);
        // Commands the menu lacks are skipped. The record menu, for instance, has no Save, so it
        // never claims Ctrl+S.
        if (!action)
            continue;
        action->setShortcut(QKeySequence(k.key));
        // In a context menu the key is bound to the menu widget alone and is made visible beside
        // the item explicitly.
        if (contextMenu) {
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setShortcutVisibleInContextMenu(true);
        }
    }
}

// Names a command's item after its command so tests can find it.
void nameItems(ui::BCMenu& menu, const QString& prefix)
{
    // Submenus are recursed into rather than named. Each command item is named prefix plus command
    // id, for example "menu32774" for Save.
    for (QAction* action : menu.actions()) {
        if (auto* sub = qobject_cast<ui::BCMenu*>(action->menu()))
            nameItems(*sub, prefix);
        else if (!action->isSeparator())
            action->setObjectName(prefix + QString::number(action->data().toInt()));
    }
}

} // namespace

void CAddressBookDlg::buildMainMenu()
{
    // This menu is a template: its pop-ups are lent to the menu bar, while the template itself
    // reports their commands.
    mainMenu_ = new ui::BCMenu(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    mainMenu_->loadMenu({
        {QStringLiteral("通讯录操作(&C)"),
         0,
         {
             item(QStringLiteral("常用联系人(U)"), kCmdFrequent),
             item(QStringLiteral("信息统计(&I)"), kCmdStatistics),
             separator(),
             item(QStringLiteral("设置(&T)"), kCmdSettings),
             separator(),
             item(QStringLiteral("保存(&S)"), kCmdSave),
             item(QStringLiteral("打印(&P)"), kCmdPrintPreview),
             separator(),
             item(QStringLiteral("备份通讯录文件(&B)"), kCmdBackup),
             item(QStringLiteral("导出(&O)"), kCmdExport),
             item(QStringLiteral("导入(&G)"), kCmdImport),
             item(QStringLiteral("立即同步(&N)"), kCmdSync),
             separator(),
             item(QStringLiteral("退出(&E)"), kCmdExit),
         }},
        {QStringLiteral("记录操作(&R)"), 0, recordItems(true)},
        {QStringLiteral("附加操作(&A)"),
         0,
         {
             item(QStringLiteral("(&C)国内区号邮编查询"), kCmdAreaLookup),
             item(QStringLiteral("(&I)国际电话代号查询"), kCmdIntlLookup),
             item(QStringLiteral("(&T)国际时差查询"), kCmdWorldTime),
             item(QStringLiteral("(&H)万年历"), kCmdCalendar),
         }},
        {QStringLiteral("帮助(&H)"),
         0,
         {
             item(QStringLiteral("(&U)如何使用......"), kCmdHelp),
             separator(),
             item(QStringLiteral("(A)关于Lorvane"), kCmdAbout),
         }},
    });
    setPictures(*mainMenu_, {{kCmdHelp, "m-help"},
                             {kCmdExport, "m-export"},
                             {kCmdSave, "m-save"},
                             {kCmdPrintPreview, "m-print"},
                             {kCmdIntlLookup, "m-intl"},
                             {kCmdStatistics, "m-stats"},
                             {kCmdModifyRecord, "m-modify"},
                             {kCmdDeleteRecord, "m-delete"},
                             {kCmdViewRecord, "m-view"},
                             {kCmdDialHome, "m-dial-home"},
                             {kCmdEmail, "m-email"},
                             {kCmdHomePage, "m-homepage"},
                             {kCmdMoveUp, "m-up"},
                             {kCmdMoveDown, "m-down"},
                             {kCmdGroupEmail, "m-group-email"}});
    nameItems(*mainMenu_, QStringLiteral("menu"));
    setCommandKeys(*mainMenu_, false);
    // The pop-ups stay children of the template menu, which reports their commands.
    for (int i = 0; i < 4; ++i)
        menuBar()->addMenu(mainMenu_->subMenuAt(i));
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    connect(mainMenu_, &ui::BCMenu::commandChosen, this, &CAddressBookDlg::OnCommand);

    // Ctrl+F has no menu item: it takes the keyboard to the quick-find box.
    auto* find = new QAction(this);
    find->setObjectName(QStringLiteral("findKey"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Selecting all makes the first keystroke replace the old quick-find text.
    connect(find, &QAction::triggered, this, [this] {
        quickFindEdit_->setFocus(Qt::ShortcutFocusReason);
        quickFindEdit_->selectAll();
    });
    // Adding the action to the window makes the key work anywhere in it, not only within a menu.
    addAction(find);
}

void CAddressBookDlg::buildRecordMenu()
{
    recordMenu_ = new ui::BCMenu(this);
    recordMenu_->setObjectName(QStringLiteral("RecordMenu"));
    recordMenu_->loadMenu(recordItems(false));
    setPictures(*recordMenu_, {{kCmdModifyRecord, "m-modify"},
                               {kCmdDeleteRecord, "m-delete"},
                               {kCmdViewRecord, "m-view"},
                               {kCmdDialHome, "m-dial-home"},
                               {kCmdEmail, "m-email"},
                               {kCmdHomePage, "m-homepage"}});
    nameItems(*recordMenu_, QStringLiteral("record"));
    // true limits the record menu's keys to while it is open, leaving the same keys to the menu
    // bar.
    setCommandKeys(*recordMenu_, true);
    connect(recordMenu_, &ui::BCMenu::commandChosen, this, &CAddressBookDlg::OnCommand);
}

void CAddressBookDlg::buildToolBar()
{
    struct Button {
        const char16_t* caption;
        const char16_t* tip;
        const char* picture;
        int command;
    };
    // Zero commands are separators.
    static const Button kButtons[] = {
        {u"保 存", u"保存通讯录", "tb-save", kCmdSave},
        {u"备 份", u"备份通讯录文件", "tb-backup", kCmdBackup},
        {u"打 印", u"打印联系人列表", "tb-print", kCmdPrint},
        {u"导 入", u"导入联系人", "tb-import", kCmdImport},
        {u"导 出", u"导出通讯录", "tb-export", kCmdExport},
        {u"同 步", u"与 CardDAV 服务器同步", "tb-sync", kCmdSync},
        {u"统 计", u"信息统计", "tb-stats", kCmdStatistics},
        {nullptr, nullptr, nullptr, 0},
        {u"名 片", u"查看名片", "tb-card", kCmdBusinessCard},
        {u"设 置", u"设置", "tb-settings", kCmdSettings},
        {u"附 录", u"国际电话代号查询", "tb-lookup", kCmdIntlLookup},
        {u"万年历", u"万年历", "tb-calendar", kCmdCalendar},
        {nullptr, nullptr, nullptr, 0},
        {u"常用签", u"常用联系人", "tb-frequent", kCmdFrequent},
        {u"查 看", u"查看记录", "tb-view", kCmdViewRecord},
        {u"新 增", u"新增记录", "tb-new", kCmdAddRecord},
        {u"修 改", u"修改记录", "tb-modify", kCmdModifyRecord},
        {u"删 除", u"删除记录", "tb-delete", kCmdDeleteRecord},
        {nullptr, nullptr, nullptr, 0},
        {u"帮 助", u"如何使用", "tb-help", kCmdHelp},
        {nullptr, nullptr, nullptr, 0},
        {u"隐 藏", u"隐藏到通知区域", "tb-hide", kCmdHide},
    };
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(32, 32));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Disabling the toggle action stops the user from hiding the fixed toolbar through its context
    // menu.
    toolBar_->toggleViewAction()->setEnabled(false);
    for (const Button& b : kButtons) {
        // A null caption marks a separator row of the table.
        if (!b.caption) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = toolBar_->addAction(QIcon(QStringLiteral(":/app/%1.svg").arg(QLatin1String(b.picture))),
                                              QString::fromUtf16(b.caption));
        action->setToolTip(QString::fromUtf16(b.tip));
        action->setData(b.command);
        action->setObjectName(QStringLiteral("tool%1").arg(b.command));
        // The action and its button are named after the command, for example "tool32774" and
        // "toolButton32774" for Save.
        toolBar_->widgetForAction(action)->setObjectName(QStringLiteral("toolButton%1").arg(b.command));
        // The command is copied out because b refers into the table and the lambda must capture
        // the value itself.
        const int command = b.command;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CAddressBookDlg::buildTrayIcon()
{
    // The icon and its menu are built only once; every later call returns here.
    if (tray_)
        return;
    trayMenu_ = new ui::BCMenu(this);
    trayMenu_->setObjectName(QStringLiteral("TrayMenu"));
    trayMenu_->addCommand(QStringLiteral("显示通讯录"), kCmdTrayShow);
    trayMenu_->addCommand(QStringLiteral("退出"), kCmdTrayExit);
    setPictures(*trayMenu_, {{kCmdTrayShow, "m-show"}, {kCmdTrayExit, "m-exit"}});
    nameItems(*trayMenu_, QStringLiteral("tray"));
    connect(trayMenu_, &ui::BCMenu::commandChosen, this, &CAddressBookDlg::OnCommand);

    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setObjectName(QStringLiteral("trayIcon"));
    tray_->setToolTip(QStringLiteral("Lorvane"));
    // Qt shows the context menu on the icon's right-click; its two commands reach OnCommand like
    // any other.
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a double-click restores the window; other activations are ignored.
        if (reason == QSystemTrayIcon::DoubleClick)
            ShowFromTray();
    });
}

} // namespace lv::app
