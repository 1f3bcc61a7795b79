/*
 * Builds the settings sheet: seven pages in tabs in a fixed order, plus OK and Cancel. Pages read
 * their settings lazily, the first at construction and the others when their tab is first chosen.
 * OK writes only the pages that were initialised, and only after every one of them agrees. An
 * application-wide event filter lets the current page swallow Enter and Escape, and the destructor
 * removes that filter.
 */
#include "settings/CPropertySet.h"

#include "settings/CPageGroup.h"
#include "settings/CPagePassword.h"
#include "settings/CPagePhone.h"
#include "settings/CPageSetCard.h"
#include "settings/CPageSync.h"
#include "settings/CPageSystemSet.h"
#include "settings/CPageUI.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lv::settings {

CPropertySet::CPropertySet(SheetContext context, QWidget* parent) : QDialog(parent), context_(std::move(context))
{
    setObjectName(QStringLiteral("CPropertySet"));
    setWindowTitle(QStringLiteral("设置"));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    // Every page's tab in sight: a tab behind a scroll arrow is a page nobody finds.
    tabs_->setUsesScrollButtons(false);
    // The interface page is also kept in its own pointer so that listStyle can ask it directly.
    uiPage_ = new CPageUI(context_.book, context_.loadSkin);
    auto* passwordPage = new CPagePassword(context_.registryFile, context_.prompt);
    passwordPage->endProgram = context_.endProgram;
    // This order is the tab order; addTab reparents each page to the tab widget, which then owns
    // it.
    pages_ = {uiPage_,
              new CPagePhone(context_.book.programDirectory(), context_.prompt),
              new CPageGroup(context_.book, context_.groupIcons),
              passwordPage,
              new CPageSystemSet(context_.executable, context_.prompt),
              new CPageSetCard(context_.book.programDirectory()),
              new CPageSync(context_.book.programDirectory(), context_.prompt)};
    for (CPropertyPage* page : pages_)
        tabs_->addTab(page, page->title());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertySet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertySet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);

    // The first page is the one shown on opening; the others read their settings
    // when first chosen, so each sees the file as it was then.
    pages_.front()->ensureInitialised();
    // Adding the first tab already fired currentChanged(0) before this connect, which is why the
    // first page is initialised explicitly.
    connect(tabs_, &QTabWidget::currentChanged, this, &CPropertySet::onPageChanged);
    // The filter is installed on the whole application so that keys reaching any child are seen;
    // the destructor must remove it.
    qApp->installEventFilter(this);
}

CPropertySet::~CPropertySet() { qApp->removeEventFilter(this); }

int CPropertySet::listStyle() const { return uiPage_->listStyle(); }

void CPropertySet::onPageChanged(int index)
{
    // currentChanged gives -1 when no tab is current, so the index is checked first.
    if (index >= 0 && index < static_cast<int>(pages_.size()))
        pages_[static_cast<std::size_t>(index)]->ensureInitialised();
}

void CPropertySet::accept()
{
    // Checks every shown page before any is written: the first page that refuses becomes the
    // current tab, nothing is saved and the sheet stays open.
    for (CPropertyPage* page : pages_)
        if (page->initialised() && !page->canAccept()) {
            tabs_->setCurrentWidget(page);
            return;
        }
    for (CPropertyPage* page : pages_)
        if (page->initialised())
            page->OnOK();
    QDialog::accept();
}

bool CPropertySet::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // ShortcutOverride is caught too, so swallowing a key also stops shortcuts such as the default
    // button's Enter.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key events for widgets inside this dialog are considered; other windows are left
    // untouched.
    if (!widget || widget->window() != this)
        return false;
    // The cast holds because every tab added is one of pages_.
    const auto* page = static_cast<CPropertyPage*>(tabs_->currentWidget());
    return page && page->swallowsEnterAndEscape();
}

} // namespace lv::settings
