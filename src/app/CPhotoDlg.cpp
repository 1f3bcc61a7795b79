#include "app/CPhotoDlg.h"

#include "app/CPhotoView.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

namespace {

// Returns a size given in dialog units in pixels of the widget's font: a unit is a
// quarter of the average character width across and an eighth of the height down.
QSize fromDialogUnits(const QWidget& widget, int across, int down)
{
    const QFontMetrics metrics(widget.font());
    return {across * metrics.averageCharWidth() / 4, down * metrics.height() / 8};
}

} // namespace

CPhotoDlg::CPhotoDlg(book::ContactBook& book, int row, Prompt& prompt, QWidget* parent)
    : QDialog(parent), album_(book), row_(row), prompt_(prompt)
{
    setObjectName(QStringLiteral("photoDialog"));
    setWindowTitle(ui::gbkToQString(album_.windowTitle(row_)));
    view_ = new CPhotoView(this);

    auto* set = ui::dialogButton(QStringLiteral("设置"), "m-modify", "setPhoto", this);
    auto* remove = ui::dialogButton(QStringLiteral("删除"), "m-delete", "removePhoto", this);
    auto* hint = ui::dialogButton(QStringLiteral("提示"), "b-help", "hint", this);
    auto* back = ui::dialogButton(QStringLiteral("返回"), "b-exit", "back", this);
    back->setDefault(true);
    auto* side = new QVBoxLayout;
    side->setContentsMargins(6, 6, 6, 6);
    for (QPushButton* b : {set, remove, hint})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(back);
    // The view takes the window but for the button column on the right.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addLayout(side);

    connect(set, &QPushButton::clicked, this, &CPhotoDlg::OnSetPhoto);
    connect(remove, &QPushButton::clicked, this, &CPhotoDlg::OnRemovePhoto);
    connect(hint, &QPushButton::clicked, this, &CPhotoDlg::OnHint);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);

    resize(fromDialogUnits(*this, 321, 287));
    view_->Navigate(album_.openPhoto(row_));
}

void CPhotoDlg::OnSetPhoto()
{
    // Without a contact there is nowhere to keep the picture: no chooser is shown.
    if (!album_.isContact(row_))
        return;
    const std::optional<std::string> chosen = prompt_.openFileName(photoChoice());
    if (!chosen)
        return;
    if (const std::optional<std::string> shown = album_.setPhoto(row_, *chosen))
        view_->Navigate(*shown);
}

void CPhotoDlg::OnRemovePhoto()
{
    if (const std::optional<std::string> shown = album_.removePhoto(row_))
        view_->Navigate(*shown);
}

void CPhotoDlg::OnHint()
{
    prompt_.message(photoHintText(), gbk("提醒"), PromptIcon::Information);
}

CCalendarDlg::CCalendarDlg(book::ContactBook& book, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("calendarDialog"));
    setWindowTitle(QStringLiteral("通讯录助手--万年历"));
    view_ = new CPhotoView(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(fromDialogUnits(*this, 407, 200));
    view_->Navigate(PhotoAlbum(book).calendarPage());
}

} // namespace lv::app
