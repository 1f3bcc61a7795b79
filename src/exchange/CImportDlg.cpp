#include "exchange/CImportDlg.h"

#include "ui/DialogButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lv::exchange {

namespace {

// The third kind reads vCard files and the desktop's address books: there is no
// Windows address book here, so its entry and help text say what it really reads.
const QString kTypes[] = {
    QStringLiteral("lorv备份文件(*.bak)"),
    QStringLiteral("点分格式文件(*.csv)"),
    QStringLiteral("vCard通讯录文件(*.vcf)"),
};

const QString kHelp[] = {
    QStringLiteral("lorv备份文件(*.bak)指的是你在Lorvane中备份通讯录时所生成的备份文件"),
    QStringLiteral("点分格式文件(*.csv)是一种常见的从其他通讯录(如OutLook,Foxmail等中的通讯录)都可以导出的文件类型"),
    QStringLiteral("vCard通讯录文件(*.vcf)是手机和电子邮件程序的通讯录普遍可以导出的名片文件类型.如果选中默认文件，"
                   "则导入你机子上桌面默认的通讯录"),
};


} // namespace

CImportDlg::CImportDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral("导入通讯录文件"));

    types_ = new QListWidget(this);
    types_->setObjectName(QStringLiteral("types"));
    for (const QString& t : kTypes)
        types_->addItem(t);
    auto* typeFrame = new QGroupBox(QStringLiteral("导入的文件类型"), this);
    auto* typeLayout = new QVBoxLayout(typeFrame);
    typeLayout->addWidget(types_);

    help_ = new QLabel(QStringLiteral("请在左边的列表中选择导入的文件类型，然后按导入按钮"), this);
    help_->setObjectName(QStringLiteral("help"));
    help_->setWordWrap(true);
    help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* helpFrame = new QGroupBox(QStringLiteral("提示"), this);
    auto* helpLayout = new QVBoxLayout(helpFrame);
    helpLayout->addWidget(help_);

    defaultFile_ = new QCheckBox(QStringLiteral("默认文件"), this);
    defaultFile_->setObjectName(QStringLiteral("defaultFile"));
    replace_ = new QRadioButton(QStringLiteral("导入并覆盖"), this);
    replace_->setObjectName(QStringLiteral("replace"));
    append_ = new QRadioButton(QStringLiteral("导入并添加"), this);
    append_->setObjectName(QStringLiteral("append"));
    auto* modeFrame = new QGroupBox(QStringLiteral("导入的方式"), this);
    auto* modeLayout = new QHBoxLayout(modeFrame);
    modeLayout->addWidget(replace_);
    modeLayout->addWidget(append_);

    auto* note = new QLabel(QStringLiteral("1.导入时,视导入文件类型而定,导入文件的\n  未知部分字段信息将以备注的方式加入.\n\n"
                                           " 2.建议您从其他通讯录导入时，只导入本通\n   讯录存在的字段内容."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    auto* noteFrame = new QGroupBox(QStringLiteral("注意："), this);
    auto* noteLayout = new QVBoxLayout(noteFrame);
    noteLayout->addWidget(note);

    import_ = ui::dialogButton(QStringLiteral("选定文件并导入"), "b-ok", "import", this);
    import_->setDefault(true);
    auto* quit = ui::dialogButton(QStringLiteral("退出"), "b-exit", "quit", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(import_);
    buttons->addWidget(quit);

    auto* right = new QVBoxLayout;
    right->addWidget(helpFrame, 1);
    right->addWidget(defaultFile_);
    right->addWidget(modeFrame);
    right->addWidget(noteFrame);
    auto* top = new QHBoxLayout;
    top->addWidget(typeFrame);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The help frame is as wide as the note and tall enough for the longest help text,
    // so choosing a type never squeezes the note.
    const int helpWidth = note->sizeHint().width();
    int helpHeight = 0;
    for (const QString& text : kHelp)
        helpHeight = std::max(helpHeight, help_->fontMetrics()
                                              .boundingRect(QRect(0, 0, helpWidth, 10000), Qt::TextWordWrap, text)
                                              .height());
    help_->setFixedWidth(helpWidth);
    help_->setMinimumHeight(helpHeight);

    import_->setEnabled(false);
    defaultFile_->setEnabled(false);
    append_->setChecked(true);

    // The selection is the choice, not the current row: a list given the focus makes its
    // first row current by itself, and the dialog opens with no type chosen.
    connect(types_, &QListWidget::itemSelectionChanged, this, &CImportDlg::typeChosen);
    connect(import_, &QPushButton::clicked, this, &QDialog::accept);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void CImportDlg::typeChosen()
{
    const std::optional<ImportType> chosen = type();
    if (!chosen) {
        // A control-click takes the selection away; a chosen type stays chosen.
        if (type_)
            types_->item(static_cast<int>(*type_))->setSelected(true);
        return;
    }
    if (chosen == type_)
        return;
    type_ = chosen;
    const int row = static_cast<int>(*chosen);
    append_->setChecked(true);
    import_->setEnabled(true);
    help_->setText(kHelp[row]);
    const auto t = static_cast<ImportType>(row);
    defaultFile_->setEnabled(t == ImportType::AddressBook);
    // A backup always replaces the table.
    append_->setEnabled(t != ImportType::Backup);
    if (t == ImportType::Backup)
        replace_->setChecked(true);
}

std::optional<ImportType> CImportDlg::type() const
{
    const QList<QListWidgetItem*> selected = types_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return static_cast<ImportType>(types_->row(selected.front()));
}

bool CImportDlg::defaultFile() const { return defaultFile_->isChecked(); }

ImportMode CImportDlg::mode() const { return replace_->isChecked() ? ImportMode::Replace : ImportMode::Append; }

} // namespace lv::exchange
