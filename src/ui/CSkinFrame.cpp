/*
 * Replaces a window's system frame with one drawn from a skin theme. loadTheme finds or creates
 * the window's CSkinFrame child. On the first successful load, attach makes the window frameless
 * and installs this object as its event filter. apply then sets the window's content margins to
 * the theme's frame. From then on eventFilter paints the frame ahead of the window's own painting
 * and turns mouse events into hit tests. Caption buttons light up on hover and act on release, the
 * caption moves the window, the edges resize it and the system-menu area pops up a menu. state_
 * holds the hot, pressed, active and maximised values the renderer draws with.
 */
#include "ui/CSkinFrame.h"

#include "ui/Fonts.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace lv::ui {

namespace {

// The three hits that light up, press and act like buttons.
bool isCaptionButton(FrameHit hit)
{
    return hit == FrameHit::Close || hit == FrameHit::Minimize || hit == FrameHit::Maximize;
}

// Often enough that a hot button left behind goes before the eye settles on it.
constexpr int kHotWatchMs = 100;

// Whether a hit lies on the frame. The mouse handlers return this, so events on the frame do not
// reach the window.
bool isFrame(FrameHit hit) { return hit != FrameHit::Client && hit != FrameHit::Nowhere; }

// Maps a resize hit to the edges to move. Any other hit gives no edges, which callers test as
// false.
Qt::Edges edgesOf(FrameHit hit)
{
    switch (hit) {
    case FrameHit::Left:
        return Qt::LeftEdge;
    case FrameHit::Right:
        return Qt::RightEdge;
    case FrameHit::Top:
        return Qt::TopEdge;
    case FrameHit::Bottom:
        return Qt::BottomEdge;
    case FrameHit::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case FrameHit::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case FrameHit::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case FrameHit::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

// The caption's face: 隶书 20 pixels high at weight 40.
QFont captionFont()
{
    return toQFont(grid::FontDesc{qStringToGbk(QStringLiteral("隶书")), 20, 40, false});
}

} // namespace

// False when the style has no theme path or the theme fails to load.
bool loadSkinStyle(QWidget& window, const std::string& programDirectory, int style)
{
    const std::optional<std::string> theme = skinThemePath(programDirectory, style);
    return theme && CSkinFrame::loadTheme(window, *theme);
}

CSkinFrame::CSkinFrame(QWidget& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("skinFrame"));
    hotWatch_.setInterval(kHotWatchMs);
    // The pointer can leave a caption button without a move event reaching the window, for example
    // onto a child widget. This check clears the hot button once it is no longer under the
    // pointer.
    connect(&hotWatch_, &QTimer::timeout, this, [this] {
        if (hitTest(window_.mapFromGlobal(QCursor::pos())) != state_.hot)
            setHot(FrameHit::Nowhere);
    });
}

CSkinFrame* CSkinFrame::of(const QWidget& window)
{
    // Only direct children are searched, so a nested window's frame is not taken for its parent's.
    return window.findChild<CSkinFrame*>(QString(), Qt::FindDirectChildrenOnly);
}

bool CSkinFrame::loadTheme(QWidget& window, const std::string& themePath)
{
    CSkinFrame* frame = of(window);
    const bool first = frame == nullptr;
    if (first)
        frame = new CSkinFrame(window);
    std::optional<SkinRenderer> loaded = SkinRenderer::load(themePath);
    if (!loaded) {
        // A failed load keeps whatever frame the window had, a loaded theme included.
        frame->refused_ = frame->refused_ || first;
        return false;
    }
    // A window whose first load failed stays refused: later loads report true but leave it without
    // a skin.
    if (frame->refused_)
        return true;
    // attach runs once per window; later themes only replace the renderer and margins.
    if (!frame->attached())
        frame->attach();
    frame->apply(std::move(*loaded));
    return true;
}

void CSkinFrame::attach()
{
    const Qt::WindowFlags flags = window_.windowFlags();
    // A window that names no buttons gets the default ones of its type.
    const bool named = flags.testAnyFlags(Qt::CustomizeWindowHint | Qt::WindowMinMaxButtonsHint);
    const bool dialog = (flags & Qt::WindowType_Mask) == Qt::Dialog;
    // When the flags name the buttons, they decide; otherwise dialogs get neither box and other
    // windows get both.
    abilities_.minimizeBox = named ? flags.testFlag(Qt::WindowMinimizeButtonHint) : !dialog;
    abilities_.maximizeBox = named ? flags.testFlag(Qt::WindowMaximizeButtonHint) : !dialog;
    // A window whose minimum and maximum sizes are equal gets no resize hits and does not maximise
    // on a caption double-click.
    abilities_.resizable = window_.minimumSize() != window_.maximumSize();

    // The buttons' hints stay: they tell the window manager the window may be
    // minimised and maximised, which its own frame no longer shows.
    const bool visible = window_.isVisible();
    const Qt::WindowStates states = window_.windowState();
    // In Qt, changing the flags hides the window, so a visible window is shown again below with
    // its saved states.
    window_.setWindowFlags(flags | Qt::FramelessWindowHint);
    window_.setMouseTracking(true);
    // Mouse tracking delivers move events without a button held, which hot buttons and resize
    // cursors need.
    window_.installEventFilter(this);
    if (visible) {
        window_.setWindowState(states);
        window_.show();
    }
}

void CSkinFrame::apply(SkinRenderer renderer)
{
    renderer_ = std::move(renderer);
    const SkinLayout& layout = renderer_->layout();
    const QMargins was = window_.contentsMargins();
    // Content margins keep the window's layout out of the painted frame.
    const QMargins frame(layout.leftWidth, layout.titleHeight, layout.rightWidth, layout.bottomHeight);
    window_.setContentsMargins(frame);
    // For example, a theme with 4-pixel sides, a 30-pixel title and a 4-pixel bottom, replacing
    // zero margins, makes the window 8 wider and 34 taller.
    if (!window_.isMaximized() && !window_.isFullScreen()) {
        // The client keeps its size: the window grows by what the frame grew.
        window_.resize(window_.width() + frame.left() + frame.right() - was.left() - was.right(),
                       window_.height() + frame.top() + frame.bottom() - was.top() - was.bottom());
    }
    // The outline depends on both the theme and the size, so it is rebuilt when either changes.
    refreshOutline();
    window_.update();
}

CaptionLook CSkinFrame::captionLook() const
{
    const QPalette& palette = window_.palette();
    return {window_.windowTitle(), window_.windowIcon(), captionFont(), palette.color(QPalette::Light),
            palette.color(QPalette::Dark)};
}

FrameHit CSkinFrame::hitTest(const QPoint& pos) const
{
    // Before any theme is applied, the whole window counts as client area.
    if (!renderer_)
        return FrameHit::Client;
    return lv::ui::hitTest(renderer_->layout(), abilities_, window_.width(), window_.height(), pos.x(), pos.y());
}

void CSkinFrame::refreshOutline()
{
    // The title bar is painted first because the outline is derived from it together with the
    // window size.
    const QImage bar = renderer_->paintTitleBar(window_.size(), state_, captionLook());
    outline_ = renderer_->outline(bar, window_.size());
    // The window is clipped to the outline only for themes that use transparency; otherwise any
    // earlier mask is cleared.
    if (renderer_->usesTran())
        window_.setMask(outline_);
    else
        window_.clearMask();
}

void CSkinFrame::updateTitleBar()
{
    // Only the title strip is repainted, since hot, pressed, title and icon changes affect nothing
    // else.
    window_.update(0, 0, window_.width(), renderer_->layout().titleHeight);
}

void CSkinFrame::setHot(FrameHit hit)
{
    // The watch runs only while a button is hot; start also restarts its interval.
    if (hit == FrameHit::Nowhere)
        hotWatch_.stop();
    else
        hotWatch_.start();
    // The title bar is repainted only on a change, since mouseMove calls this on every move.
    if (state_.hot != hit) {
        state_.hot = hit;
        updateTitleBar();
    }
}

void CSkinFrame::setPressed(FrameHit hit)
{
    if (state_.pressed != hit) {
        state_.pressed = hit;
        updateTitleBar();
    }
}

void CSkinFrame::updateCursor(FrameHit hit)
{
    // On the window, not the widget: a widget's cursor would pass to the children the
    // pointer goes on to, while Qt sets each child's own cursor on the window as it enters.
    QWindow* handle = window_.windowHandle();
    if (!handle)
        return;
    switch (hit) {
    case FrameHit::Left:
    case FrameHit::Right:
        handle->setCursor(Qt::SizeHorCursor);
        break;
    case FrameHit::Top:
    case FrameHit::Bottom:
        handle->setCursor(Qt::SizeVerCursor);
        break;
    case FrameHit::TopLeft:
    case FrameHit::BottomRight:
        handle->setCursor(Qt::SizeFDiagCursor);
        break;
    case FrameHit::TopRight:
    case FrameHit::BottomLeft:
        handle->setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        handle->unsetCursor();
    }
}

void CSkinFrame::toggleMaximized()
{
    if (window_.isMaximized())
        window_.showNormal();
    else
        window_.showMaximized();
}

void CSkinFrame::act(FrameHit button)
{
    switch (button) {
    case FrameHit::Close:
        // Posted, as the system's close command is: the window may be gone when its
        // close request is answered, and this press must be over by then.
        QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
        break;
    case FrameHit::Minimize:
        window_.showMinimized();
        break;
    case FrameHit::Maximize:
        toggleMaximized();
        break;
    default:
        break;
    }
}

QMenu* CSkinFrame::systemMenu()
{
    // The menu is built on first use and owned by the window; later calls return the same menu.
    if (systemMenu_)
        return systemMenu_;
    auto* menu = new QMenu(&window_);
    menu->setObjectName(QStringLiteral("systemMenu"));
    QAction* restore = menu->addAction(QStringLiteral("还原(&R)"), &window_, &QWidget::showNormal);
    restore->setObjectName(QStringLiteral("systemRestore"));
    QAction* minimize = menu->addAction(QStringLiteral("最小化(&N)"), &window_, &QWidget::showMinimized);
    minimize->setObjectName(QStringLiteral("systemMinimize"));
    QAction* maximize = menu->addAction(QStringLiteral("最大化(&X)"), &window_, &QWidget::showMaximized);
    maximize->setObjectName(QStringLiteral("systemMaximize"));
    menu->addSeparator();
    QAction* close = menu->addAction(QStringLiteral("关闭(&C)"), &window_, &QWidget::close);
    close->setObjectName(QStringLiteral("systemClose"));
    // Each time the menu opens, its entries are enabled from the window's state and the abilities
    // attach found.
    connect(menu, &QMenu::aboutToShow, this, [this, restore, minimize, maximize] {
        const bool maximized = window_.isMaximized();
        restore->setEnabled(maximized);
        minimize->setEnabled(abilities_.minimizeBox);
        maximize->setEnabled(abilities_.maximizeBox && !maximized);
    });
    systemMenu_ = menu;
    return menu;
}

bool CSkinFrame::mousePress(QMouseEvent* event)
{
    const FrameHit hit = hitTest(event->position().toPoint());
    // Other mouse buttons do nothing, but on the frame they are still kept from the window.
    if (event->button() != Qt::LeftButton)
        return isFrame(hit);
    const QPoint global = event->globalPosition().toPoint();
    if (isCaptionButton(hit)) {
        setHot(hit);
        // A caption button becomes both hot and pressed; it acts only when released over itself in
        // mouseRelease.
        setPressed(hit);
    } else if (hit == FrameHit::SystemMenu) {
        systemMenu()->popup(global);
    } else if (hit == FrameHit::Caption) {
        // The window manager moves the window from the press on, past its own drag
        // distance, and passes a click back for the double-click; without one the
        // window follows the pointer here once it has gone past ours.
        QWindow* handle = window_.windowHandle();
        if (!handle || !handle->startSystemMove())
            dragFrom_ = global;
    } else if (const Qt::Edges edges = edgesOf(hit)) {
        QWindow* handle = window_.windowHandle();
        // When the window manager does not resize, the start geometry and press point are kept for
        // mouseMove to resize by hand.
        if (!handle || !handle->startSystemResize(edges)) {
            resizing_ = hit;
            resizeStart_ = window_.geometry();
            dragFrom_ = global;
        }
    }
    return isFrame(hit);
}

bool CSkinFrame::mouseMove(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    // The order matters: a move under way comes first, then a manual resize, then a press waiting
    // to become a move, and only then hover. Each of the first three swallows the event.
    if (manualMoveOffset_) {
        window_.move(global - *manualMoveOffset_);
        return true;
    }
    if (resizing_ != FrameHit::Nowhere && dragFrom_) {
        const Qt::Edges edges = edgesOf(resizing_);
        const QPoint d = global - *dragFrom_;
        // The window never gets smaller than its minimum size or 1x1, and the opposite edge stays
        // put. For example, with the left edge at 100, the right at 499 and a least width of 200,
        // dragging 300 right gives left = min(400, 300) = 300, a width of 200.
        const QSize least = window_.minimumSize().expandedTo(QSize(1, 1));
        QRect g = resizeStart_;
        if (edges & Qt::LeftEdge)
            g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - least.width()));
        if (edges & Qt::RightEdge)
            g.setRight(std::max(g.right() + d.x(), g.left() - 1 + least.width()));
        if (edges & Qt::TopEdge)
            g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - least.height()));
        if (edges & Qt::BottomEdge)
            g.setBottom(std::max(g.bottom() + d.y(), g.top() - 1 + least.height()));
        window_.setGeometry(g);
        return true;
    }
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        // Movement shorter than the platform's drag distance does not yet count as a move.
        if ((global - *dragFrom_).manhattanLength() >= QApplication::startDragDistance()) {
            // The offset keeps the grabbed point under the pointer as the window follows it.
            manualMoveOffset_ = *dragFrom_ - window_.pos();
            dragFrom_.reset();
            window_.move(global - *manualMoveOffset_);
        }
        return true;
    }
    const FrameHit hit = hitTest(event->position().toPoint());
    // Only caption buttons can be hot; any other hit clears the hot button.
    setHot(isCaptionButton(hit) ? hit : FrameHit::Nowhere);
    updateCursor(hit);
    return isFrame(hit);
}

bool CSkinFrame::mouseRelease(QMouseEvent* event)
{
    const FrameHit hit = hitTest(event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return isFrame(hit);
    // Any manual move or resize ends when the left button is released, wherever that happens.
    dragFrom_.reset();
    manualMoveOffset_.reset();
    resizing_ = FrameHit::Nowhere;
    const FrameHit pressed = state_.pressed;
    if (pressed == FrameHit::Nowhere)
        return isFrame(hit);
    setPressed(FrameHit::Nowhere);
    // A button pressed and then released elsewhere is only unpressed; it acts only when released
    // over itself.
    if (hit == pressed)
        act(pressed);
    // True even off the frame, since this release ends a press that began on the frame.
    return true;
}

bool CSkinFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Events for other objects, and all events before a theme is applied, pass through untouched.
    if (watched != &window_ || !renderer_)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // The frame is painted here, before the window's own paint handler. Returning false lets
        // that handler run afterwards, drawing on top.
        state_.active = window_.isActiveWindow();
        QPainter painter(&window_);
        renderer_->paintFrame(painter, window_.size(), state_, captionLook());
        return false;
    }
    case QEvent::Resize:
    case QEvent::Show:
        // A new size or a first show needs a new outline and mask.
        refreshOutline();
        break;
    case QEvent::WindowStateChange:
        // Kept in state_ so that the renderer draws the frame for the window's maximised state.
        state_.maximized = window_.isMaximized();
        window_.update();
        break;
    case QEvent::ActivationChange:
        window_.update();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
        updateTitleBar();
        break;
    case QEvent::Leave:
        // Leaving the window clears the hot button and any resize cursor.
        setHot(FrameHit::Nowhere);
        updateCursor(FrameHit::Nowhere);
        break;
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const FrameHit hit = hitTest(mouse->position().toPoint());
        // Only a resizable window toggles maximised. dragFrom_ is cleared so that the
        // double-click's press does not start a move by hand.
        if (hit == FrameHit::Caption && mouse->button() == Qt::LeftButton && abilities_.resizable) {
            dragFrom_.reset();
            toggleMaximized();
        }
        return isFrame(hit);
    }
    default:
        break;
    }
    return false;
}

} // namespace lv::ui
