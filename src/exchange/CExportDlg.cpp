/*
 * Builds the export dialog and routes each button to one export of the core. The constructor fills
 * a checkable field list from the grid's header row and a group combo from the book's group box,
 * then wires the buttons. Every export first reads the current choice through selection(), so
 * changes in the dialog apply to the next export. File exports ask the book's prompt for a path,
 * write under a wait cursor and progress window, and show whatever message the export returns; the
 * clipboard export copies the group's e-mail list directly.
 */
#include "exchange/CExportDlg.h"

#include "book/ContactBook.h"
#include "exchange/ExcelExport.h"
#include "exchange/HtmlExport.h"
#include "exchange/VCardExport.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"
#include "ui/WaitCursor.h"
#include "ui/WorkProgress.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::exchange {

namespace {


// A frame holding one export button.
QGroupBox* fileFrame(const QString& title, QPushButton* b, QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(b);
    return frame;
}

} // namespace

CExportDlg::CExportDlg(book::ContactBook& book, QWidget* parent) : QDialog(parent), book_(book)
{
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(QStringLiteral("导出"));

    fields_ = new QListWidget(this);
    fields_->setObjectName(QStringLiteral("fields"));
    // Row 0 of the grid holds the column headers, so each entry is labelled with its column's
    // header text.
    for (int c = kFirstExportColumn; c <= kLastExportColumn; ++c) {
        auto* item = new QListWidgetItem(ui::gbkToQString(book_.grid().cellText(0, c)), fields_);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
        // The column number is stored on the item so selection() can report real columns in list
        // order, whatever the labels read.
        item->setData(Qt::UserRole, c);
    }
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("groups"));
    for (const book::GroupItem& g : book_.groupBox()) {
        // The GBK names are kept beside the combo so the chosen group goes to the exports as the
        // book's own bytes, not converted back from QString.
        groupNames_.push_back(g.name);
        groups_->addItem(ui::gbkToQString(g.name));
    }
    // An empty group box leaves no entry chosen (index -1), which selection() reads as all
    // contacts with no group name.
    groups_->setCurrentIndex(groupNames_.empty() ? -1 : 0);

    auto* content = new QGroupBox(QStringLiteral("导出的内容有："), this);
    auto* contentLayout = new QGridLayout(content);
    contentLayout->addWidget(new QLabel(QStringLiteral("项目:"), content), 0, 0, Qt::AlignTop);
    contentLayout->addWidget(fields_, 0, 1);
    contentLayout->addWidget(new QLabel(QStringLiteral("组别:"), content), 1, 0);
    contentLayout->addWidget(groups_, 1, 1);

    auto* text = ui::dialogButton(QStringLiteral("导出"), "b-txt", "exportText", this);
    auto* html = ui::dialogButton(QStringLiteral("导出"), "b-htm", "exportHtml", this);
    auto* excel = ui::dialogButton(QStringLiteral("导出"), "b-xls", "exportExcel", this);
    auto* vcard = ui::dialogButton(QStringLiteral("导出"), "b-vcf", "exportVCard", this);
    auto* emailFile = ui::dialogButton(QStringLiteral("导到文件"), "m-group-email", "emailFile", this);
    auto* emailClipboard = ui::dialogButton(QStringLiteral("导到剪贴板"), "m-group-email", "emailClipboard", this);
    auto* back = ui::dialogButton(QStringLiteral("返回"), "b-exit", "back", this);

    auto* files = new QGridLayout;
    files->addWidget(fileFrame(QStringLiteral("文本文件"), text, this), 0, 0);
    files->addWidget(fileFrame(QStringLiteral("网页文件"), html, this), 0, 1);
    files->addWidget(fileFrame(QStringLiteral("Excel文件"), excel, this), 1, 0);
    files->addWidget(fileFrame(QStringLiteral("vCard文件"), vcard, this), 1, 1);
    auto* email = new QGroupBox(QStringLiteral("导出所选组别的群发E-mail地址:"), this);
    auto* emailLayout = new QHBoxLayout(email);
    emailLayout->addWidget(emailFile);
    emailLayout->addWidget(emailClipboard);
    auto* right = new QVBoxLayout;
    right->addLayout(files);
    right->addWidget(email);
    right->addStretch(1);
    auto* backRow = new QHBoxLayout;
    backRow->addStretch(1);
    backRow->addWidget(back);
    right->addLayout(backRow);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(content, 1);
    layout->addLayout(right);

    // Each lambda names its kind; the dialog stays open afterwards, and only the back button
    // closes it, through accept.
    connect(text, &QPushButton::clicked, this, [this] { exportFile(ExportKind::Text); });
    connect(html, &QPushButton::clicked, this, [this] { exportFile(ExportKind::Html); });
    connect(excel, &QPushButton::clicked, this, [this] { exportFile(ExportKind::Excel); });
    connect(vcard, &QPushButton::clicked, this, [this] { exportFile(ExportKind::VCard); });
    connect(emailFile, &QPushButton::clicked, this, [this] { exportFile(ExportKind::GroupEmail); });
    connect(emailClipboard, &QPushButton::clicked, this, &CExportDlg::emailToClipboard);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
}

ExportSelection CExportDlg::selection() const
{
    ExportSelection s;
    for (int i = 0; i < fields_->count(); ++i)
        if (fields_->item(i)->checkState() == Qt::Checked)
            s.columns.push_back(fields_->item(i)->data(Qt::UserRole).toInt());
    const int group = groups_->currentIndex();
    // Index 0, the first group-box entry, and index -1 both mean every contact; for example, index
    // 2 gives allContacts false and group groupNames_[2].
    s.allContacts = group <= 0;
    // With no entry chosen, group keeps its default value; index 0 still records its name although
    // all contacts are exported.
    if (group >= 0)
        s.group = groupNames_[static_cast<std::size_t>(group)];
    return s;
}

void CExportDlg::exportFile(ExportKind kind)
{
    const ExportSelection s = selection();
    // The file choice depends on the kind and the group name; a cancelled save dialog leaves
    // nothing written and shows nothing.
    const std::optional<std::string> path = book_.prompt().saveFileName(exportFileChoice(kind, s.group));
    if (!path)
        return;
    const ExportResult result = write(kind, s, *path);
    // An export returning an empty message is shown to the user as nothing.
    if (!result.message.empty())
        book_.prompt().message(result.message, result.title, result.icon);
}

ExportResult CExportDlg::write(ExportKind kind, const ExportSelection& s, const std::string& path)
{
    // The wait cursor and progress window last until the export returns, because both are
    // destroyed at the end of this call.
    const ui::WaitCursor wait;
    ui::WorkProgress progress(QStringLiteral("正在导出……"), this);
    switch (kind) {
    case ExportKind::Text:
        return exportText(book_, s, path, progress.callback());
    case ExportKind::Html:
        return exportHtml(book_, s, path, progress.callback());
    case ExportKind::Excel:
        return exportExcel(book_, s, path, progress.callback());
    case ExportKind::VCard:
        return exportVCard(book_, s, path, progress.callback());
    // The group e-mail export leaves the switch and runs below without the progress callback.
    case ExportKind::GroupEmail:
        break;
    }
    return exportEmailFile(book_, s, path);
}

void CExportDlg::emailToClipboard()
{
    const std::string list = groupEmailList(book_, selection(), false);
    // An empty address list copies nothing and shows no notice, so the clipboard keeps its
    // previous contents.
    if (list.empty())
        return;
    QGuiApplication::clipboard()->setText(ui::gbkToQString(list));
    book_.prompt().message(clipboardDoneMessage(), exportNoticeTitle(), PromptIcon::Information);
}

} // namespace lv::exchange
