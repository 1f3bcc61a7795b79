/*
 * Shows one record of the contact book as a two-column grid of field titles and values, in a
 * viewing, modifying or adding mode. The grid is filled from RecordEditing::valuesOf except when
 * adding, and is editable except when viewing. Buttons beside the rows dial a number through
 * CDialDlg, open the mail or home-page link, start QQ or open the remark dialog. runRecordDialog
 * runs the dialog and, once it is accepted, reads the grid back through values() and hands it to
 * RecordEditing as a modify or an add.
 */
#include "app/CRecordDlg.h"

#include "app/CDialDlg.h"
#include "app/CRemarkDlg.h"
#include "app/ContactActions.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "book/ContactBook.h"
#include "book/Settings.h"
#include "ui/QtText.h"
#include "settings/RegistryStore.h"
#include "tools/CCardDlg.h"
#include "ui/grid/CGridCtrl.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

namespace {

// Rows of the dialog's grid: value row k holds main-table column k + 1.
enum ValueRow : int {
    // Rows 3, 5 and 6 have no named constant, but every row gets a title from book::columnTitle.
    kRowName = 0,
    kRowMobile = 1,
    kRowHome = 2,
    kRowOffice = 4,
    kRowEmail = 7,
    kRowQQ = 8,
    kRowHomePage = 9,
    kRowRemark = 10,
    kRowGroup = 11,
};
// Counted in bytes of the stored text. In viewing mode a remark of up to 33 bytes opens nothing,
// since the grid already shows it.
constexpr int kRemarkShownInline = 33; // longer remarks open the remark dialog even to read

std::function<void(int, QWidget*)>& helpHandler()
{
    // One handler is kept for the whole program. It is set through setHelpHandler and copied into
    // each dial dialog opened here; until it is set, the dial dialog's 帮助 does nothing.
    static std::function<void(int, QWidget*)> handler;
    return handler;
}

void notify(book::ContactBook& book, const char* utf8)
{
    book.prompt().message(gbk(utf8), gbk("提醒"), PromptIcon::Information);
}

} // namespace

void CRecordDlg::setHelpHandler(std::function<void(int, QWidget*)> handler) { helpHandler() = std::move(handler); }

CRecordDlg::CRecordDlg(book::ContactBook& book, RecordEditing& editing, ContactActions& actions, RecordMode mode,
                       int row, QWidget* parent)
    : QDialog(parent), book_(book), editing_(editing), actions_(actions), mode_(mode), row_(row)
{
    setObjectName("recordDialog");
    // The title names the book's current record, read from the book, not the row given.
    const std::string name(book_.cell(book_.currentRecord(), book::kColName));
    switch (mode_) {
    case RecordMode::View:
        setWindowTitle(QStringLiteral("查看") + ui::gbkToQString(name) + QStringLiteral("的记录"));
        break;
    case RecordMode::Modify:
        setWindowTitle(QStringLiteral("修改") + ui::gbkToQString(name) + QStringLiteral("的记录"));
        break;
    case RecordMode::Add:
        setWindowTitle(QStringLiteral("添加新记录"));
        break;
    }

    grid_ = new ui::grid::CGridCtrl(this, 12, 2, 0, 1);
    grid_->setObjectName("recordGrid");
    ui::grid::GridModel& g = grid_->model();
    g.SetColumnWidth(0, 70);
    g.SetColumnWidth(1, 220);
    for (int k = 0; k < 12; ++k) {
        g.SetRowHeight(k, 20);
        g.SetCellText(k, 0, book::columnTitle(k + 1));
    }
    g.ApplyColourScheme(book::Settings(book_.programDirectory()).uiStyle());
    // A new record starts with empty values.
    if (mode_ != RecordMode::Add) {
        const RecordValues v = editing_.valuesOf(row_);
        for (int k = 0; k < 12; ++k)
            g.SetCellText(k, 1, v[static_cast<std::size_t>(k)]);
    }
    g.options().editable = mode_ != RecordMode::View;
    g.options().editKeysMoveOn = true;
    // In both editing modes the group row becomes a drop-down of the book's group names; when
    // viewing it stays plain text.
    if (mode_ != RecordMode::View) {
        g.SetCellClass(kRowGroup, 1, ui::grid::CellClass::Combo);
        std::vector<std::string> options;
        for (const auto& item : book_.groupBox())
            options.push_back(item.name);
        g.SetComboOptions(kRowGroup, 1, std::move(options));
        g.SetComboStyle(kRowGroup, 1, ui::grid::kComboDropDown);
    }
    // These snapshots are taken before any edit; the tooltips and links of the mail and home-page
    // buttons use them.
    mailAtOpen_ = std::string(g.cellText(kRowEmail, 1));
    homePageAtOpen_ = std::string(g.cellText(kRowHomePage, 1));
    // The size is the column widths 70 + 220 and twelve rows of 20, plus 4 pixels: 294 by 244, so
    // no scroll bars are needed.
    grid_->setFixedSize(70 + 220 + 4, 12 * 20 + 4);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Picture buttons beside the fields they act on, each level with its row.
    auto* side = new QWidget(this);
    side->setFixedSize(24, grid_->height());
    const int frame = grid_->frameWidth();
    auto place = [&](int valueRow, QPushButton* button) {
        button->setParent(side);
        // Each button sits at the top of its grid row: with a frame of 1, the mail row 7 lands at
        // y = 1 + 7 × 20 = 141.
        button->move(1, frame + valueRow * 20);
    };
    place(kRowMobile, sideButton(":/app/m-dial-mobile.svg", QStringLiteral("拨叫移动电话"), "dialMobile"));
    place(kRowHome, sideButton(":/app/m-dial-home.svg", QStringLiteral("拨叫住宅电话"), "dialHome"));
    place(kRowOffice, sideButton(":/app/m-dial-office.svg", QStringLiteral("拨叫办公电话"), "dialOffice"));
    QPushButton* mail = sideButton(":/app/b-mail.svg", QString::fromStdString(mailtoUrl(mailAtOpen_)), "mailLink");
    place(kRowEmail, mail);
    place(kRowQQ, sideButton(":/app/b-chat.svg", QStringLiteral("运行QQ"), "qq"));
    QPushButton* web = sideButton(":/app/b-web.svg", QString::fromStdString(homePageUrl(homePageAtOpen_)), "webLink");
    place(kRowHomePage, web);
    place(kRowRemark, sideButton(":/app/b-remark.svg", QStringLiteral("备注"), "remarkButton"));
    auto* ok = new QPushButton(QIcon(QStringLiteral(":/app/b-ok.svg")), QStringLiteral("确定"), this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QIcon(QStringLiteral(":/app/b-cancel.svg")), QStringLiteral("取消"), this);
    cancel->setObjectName("cancel");
    cancel->setAutoDefault(false);
    auto* again = new QPushButton(QIcon(QStringLiteral(":/app/tb-new.svg")), QStringLiteral("再添"), this);
    again->setObjectName("addAgain");
    again->setAutoDefault(false);
    // Viewing leaves only 确定 visible; 再添 shows only when adding.
    cancel->setVisible(mode_ != RecordMode::View);
    again->setVisible(mode_ == RecordMode::Add);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(grid_, 0, Qt::AlignTop);
    top->addWidget(side, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(again);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // From the last field the keyboard goes on to the buttons that end the dialog.
    setTabOrder(grid_, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, again);

    connect(ok, &QPushButton::clicked, this, &CRecordDlg::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(again, &QPushButton::clicked, this, &CRecordDlg::onAddAgain);
    // findChild searches all descendants, so it still finds the side buttons after they were moved
    // into the side widget.
    connect(findChild<QPushButton*>("dialMobile"), &QPushButton::clicked, this, [this] { onDial(kRowMobile); });
    connect(findChild<QPushButton*>("dialHome"), &QPushButton::clicked, this, [this] { onDial(kRowHome); });
    connect(findChild<QPushButton*>("dialOffice"), &QPushButton::clicked, this, [this] { onDial(kRowOffice); });
    // The links open what the fields held when the dialog opened.
    connect(mail, &QPushButton::clicked, this, [this] {
        if (!mailAtOpen_.empty())
            actions_.OpenAddress(mailtoUrl(mailAtOpen_));
    });
    connect(web, &QPushButton::clicked, this, [this] {
        if (!homePageAtOpen_.empty())
            actions_.OpenAddress(homePageUrl(homePageAtOpen_));
    });
    connect(findChild<QPushButton*>("qq"), &QPushButton::clicked, this,
            [this] { actions_.StartQQ(settings::defaultRegistryPath()); });
    connect(findChild<QPushButton*>("remarkButton"), &QPushButton::clicked, this, &CRecordDlg::onRemark);
    connect(grid_, &ui::grid::CGridCtrl::doubleClicked, this, &CRecordDlg::onValueDoubleClicked);
}

void CRecordDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show focuses a field; in viewing mode no field is focused or opened.
    if (shownOnce_ || mode_ == RecordMode::View)
        return;
    shownOnce_ = true;
    startAtFirstField();
}

void CRecordDlg::startAtFirstField()
{
    grid_->setFocus(Qt::OtherFocusReason);
    // Column 1 of row 0 is the name value.
    grid_->MoveFocusTo(0, 1);
    // A new contact starts with its first field open for typing.
    if (mode_ == RecordMode::Add)
        grid_->EditCell(0, 1);
}

QPushButton* CRecordDlg::sideButton(const QString& icon, const QString& tip, const char* name)
{
    auto* button = new QPushButton(QIcon(icon), QString(), this);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setFixedSize(22, 20);
    button->setIconSize(QSize(16, 16));
    return button;
}

RecordValues CRecordDlg::values() const
{
    // Any open cell edit is ended before the twelve value cells are read.
    grid_->EndEditing();
    RecordValues v;
    for (int k = 0; k < 12; ++k)
        v[static_cast<std::size_t>(k)] = std::string(grid_->model().cellText(k, 1));
    return v;
}

bool CRecordDlg::refuseComma()
{
    // A comma in any of the twelve values refuses the whole action; the user is told, and the
    // dialog stays open.
    if (!HasComma(values()))
        return false;
    notify(book_, "您输入的内容中含有逗号，为了正常显示，请用其他符号代替逗号！");
    return true;
}

void CRecordDlg::onOk()
{
    // Viewing cannot change values, so it closes without the check.
    if (mode_ != RecordMode::View && refuseComma())
        return;
    accept();
}

void CRecordDlg::onAddAgain()
{
    if (refuseComma())
        return;
    // When RecordEditing declines the values, they stay in the grid for correcting. When it takes
    // them, the fields are cleared and the first one is opened for the next contact.
    if (!editing_.AddAgain(values()))
        return;
    for (int k = 0; k < 12; ++k)
        grid_->model().SetCellText(k, 1, "");
    grid_->viewport()->update();
    startAtFirstField();
}

void CRecordDlg::onDial(int valueRow)
{
    grid_->EndEditing();
    const ui::grid::GridModel& g = grid_->model();
    // The name and number come from the grid as it stands, unsaved edits included; the number's
    // title is the row's title cell.
    CDialDlg dial(actions_, book_.programDirectory(), std::string(g.cellText(kRowName, 1)),
                  std::string(g.cellText(valueRow, 0)), std::string(g.cellText(valueRow, 1)), this);
    dial.onHelp = helpHandler();
    dial.exec();
}

void CRecordDlg::onRemark()
{
    grid_->EndEditing();
    const std::string remark(grid_->model().cellText(kRowRemark, 1));
    // Example: viewing a 20-byte remark returns here. A 40-byte remark opens the dialog, whose
    // result is not applied when viewing.
    if (mode_ == RecordMode::View && static_cast<int>(remark.size()) <= kRemarkShownInline)
        return;
    const std::string name(book_.cell(book_.currentRecord(), book::kColName));
    // The mode is passed to the remark dialog as its enum's integer value.
    CRemarkDlg dlg(remark, name, static_cast<int>(mode_), this);
    // An untouched remark keeps its bytes, even those the edit could not show.
    if (dlg.exec() == QDialog::Accepted && mode_ != RecordMode::View && dlg.changed()) {
        grid_->model().SetCellText(kRowRemark, 1, dlg.text());
        grid_->viewport()->update();
    }
}

void CRecordDlg::onValueDoubleClicked(int row, int col)
{
    // In the editing modes a double click edits the cell; only viewing acts on it.
    if (mode_ != RecordMode::View || row < 0 || col < 0)
        return;
    // The value always comes from column 1, whichever column was clicked.
    const std::string value(grid_->model().cellText(row, 1));
    switch (row) {
    case kRowMobile:
    case kRowHome:
    case kRowOffice:
        onDial(row);
        break;
    case kRowEmail:
        if (!value.empty())
            actions_.OpenAddress(mailtoUrl(value));
        break;
    case kRowHomePage:
        if (!value.empty())
            actions_.OpenAddress(homePageUrl(value));
        break;
    // Any other row opens the card dialog: the name, QQ, remark and group rows, and the unnamed
    // rows.
    default: {
        tools::CCardDlg card(book_, book_.prompt(), this);
        card.exec();
        break;
    }
    }
}

int runRecordDialog(book::ContactBook& book, RecordEditing& editing, ContactActions& actions, RecordMode mode,
                    int row, QWidget* parent)
{
    CRecordDlg dlg(book, editing, actions, mode, row, parent);
    const int result = dlg.exec();
    // A rejected or closed dialog changes nothing, and its result is returned as it is.
    if (result != QDialog::Accepted)
        return result;
    // Viewing applies nothing. The values are read after exec has returned, while the dialog still
    // exists.
    if (mode == RecordMode::Modify)
        editing.ApplyModify(row, dlg.values());
    else if (mode == RecordMode::Add)
        editing.ApplyAdd(row, dlg.values());
    return result;
}

} // namespace lv::app
