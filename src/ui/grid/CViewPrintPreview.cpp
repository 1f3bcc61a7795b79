#include "ui/grid/CViewPrintPreview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QWindow>

namespace lv::ui::grid {

namespace {

QPointer<CViewPrintPreview>& openPreview()
{
    static QPointer<CViewPrintPreview> preview;
    return preview;
}

// A main window that runs as a modal dialog would leave its exec() when hidden the
// ordinary way; hiding it as a plain widget keeps the program's loop running.
void setShown(QWidget* window, bool shown)
{
    if (qobject_cast<QDialog*>(window))
        window->QWidget::setVisible(shown);
    else
        window->setVisible(shown);
}

} // namespace

CViewPrintPreview* CViewPrintPreview::open(PrintSource source, QWidget* mainWindow)
{
    if (CViewPrintPreview* preview = openPreview()) {
        preview->raise();
        preview->activateWindow();
        return preview;
    }
    auto* preview = new CViewPrintPreview(std::move(source), mainWindow);
    if (mainWindow) {
        preview->mainGeometry_ = mainWindow->saveGeometry();
        preview->mainFramePosition_ = mainWindow->frameGeometry().topLeft();
        setShown(mainWindow, false);
    }
    openPreview() = preview;
    preview->showMaximized();
    preview->activateWindow();
    return preview;
}

CViewPrintPreview* CViewPrintPreview::current()
{
    return openPreview();
}

CViewPrintPreview::CViewPrintPreview(PrintSource source, QWidget* mainWindow)
    : QMainWindow(mainWindow, Qt::Window), job_(source), mainWindow_(mainWindow)
{
    // A child window of the main window: never blocked by it when it runs modally, and
    // gone with it.
    setObjectName(QStringLiteral("printPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lorvane－打印预览"));
    printer_.setDocName(source.caption);

    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("previewView"));
    connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) { job_.print(*printer); });
    setCentralWidget(view_);
    buildToolBar();
}

void CViewPrintPreview::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("预览"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setMovable(false);
    const auto add = [&](const char* name, const QString& text, QKeySequence key, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("printAction", QStringLiteral("打印(&P)..."), QKeySequence::Print, [this] { printPages(); });
    bar->addSeparator();
    add("previousPageAction", QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp),
        [this] { view_->setCurrentPage(view_->currentPage() - 1); });
    add("nextPageAction", QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown),
        [this] { view_->setCurrentPage(view_->currentPage() + 1); });
    add("zoomInAction", QStringLiteral("放大"), QKeySequence::ZoomIn, [this] { view_->zoomIn(); });
    add("zoomOutAction", QStringLiteral("缩小"), QKeySequence::ZoomOut, [this] { view_->zoomOut(); });
    add("fitAction", QStringLiteral("整页"), QKeySequence(), [this] { view_->fitInView(); });
    bar->addSeparator();
    add("closeAction", QStringLiteral("关闭(&C)"), QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void CViewPrintPreview::printPages()
{
    if (GridPrinter::askForPrinter(printer_, this))
        view_->print();
}

void CViewPrintPreview::closeEvent(QCloseEvent* event)
{
    if (openPreview() == this)
        openPreview() = nullptr;
    restoreMainWindow();
    event->accept();
}

void CViewPrintPreview::restoreMainWindow()
{
    if (!mainWindow_)
        return;
    // A window shown again without a position of its own is placed afresh by the
    // window manager, often in a corner; the saved geometry and maximised state
    // bring it back where it was.
    if (!mainGeometry_.isEmpty())
        mainWindow_->restoreGeometry(mainGeometry_);
    // The window's own position, not one the manager chose, makes it ask for that place.
    if (QWindow* handle = mainWindow_->windowHandle(); handle && !mainWindow_->isMaximized())
        handle->setFramePosition(mainFramePosition_);
    setShown(mainWindow_, true);
    mainWindow_->activateWindow();
}

} // namespace lv::ui::grid
