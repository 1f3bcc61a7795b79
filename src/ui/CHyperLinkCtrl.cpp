#include "ui/CHyperLinkCtrl.h"

#include "base/Gbk.h"
#include "platform/QtPrompt.h"

#include <QMouseEvent>

namespace lv::ui {

CHyperLinkCtrl::CHyperLinkCtrl(Prompt& prompt, QWidget* parent) : QLabel(parent), prompt_(prompt)
{
    setCursor(Qt::PointingHandCursor);
    refreshLook();
}

void CHyperLinkCtrl::setUrl(const QString& url)
{
    url_ = url;
    refreshLook();
}

QString CHyperLinkCtrl::url() const
{
    return url_.isEmpty() ? text() : url_;
}

void CHyperLinkCtrl::setToolTipText(const QString& text)
{
    toolTipText_ = text;
    refreshLook();
}

void CHyperLinkCtrl::setLinkColours(const QColor& normal, const QColor& visited, const QColor& hover)
{
    normal_ = normal;
    visitedColour_ = visited;
    hoverColour_ = hover;
    refreshLook();
}

void CHyperLinkCtrl::setVisited(bool visited)
{
    visited_ = visited;
    refreshLook();
}

void CHyperLinkCtrl::setUnderline(bool underline)
{
    underline_ = underline;
    refreshLook();
}

QColor CHyperLinkCtrl::currentColour() const
{
    if (hover_)
        return hoverColour_;
    return visited_ ? visitedColour_ : normal_;
}

int CHyperLinkCtrl::openAddress(const QString& address)
{
    // The desktop's opener already falls back from the address's own handler to the
    // browser, so there is no second try through the ".htm" handler as on Windows.
    const int code = resultCode(prompt_.openUrl(address.toStdString()));
    if (code <= 32)
        prompt_.message("Unable to open hyperlink:\n\n" + errorText(code), gbk("提醒"), PromptIcon::Warning);
    return code;
}

int CHyperLinkCtrl::resultCode(ShellResult result)
{
    switch (result) {
    case ShellResult::Ok:
        return kOpened;
    case ShellResult::NoHandler:
        return 31;
    case ShellResult::NotFound:
        return 2;
    case ShellResult::Failed:
        // The prompt fails only for an address it cannot parse, which the Windows shell
        // reports as a file it cannot find.
        return 2;
    }
    return 2;
}

std::string CHyperLinkCtrl::errorText(int code)
{
    switch (code) {
    case 0:
        return "The operating system is out\nof memory or resources.";
    case 2:
        return "The specified file was not found.";
    case 3:
        return "The specified path was not found.";
    case 5:
        return "The operating system denied\naccess to the specified file.";
    case 8:
        return "There was not enough memory to complete the operation.";
    case 11:
        return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26:
        return "A sharing violation occurred. ";
    case 27:
        return "The filename association is\nincomplete or invalid.";
    case 28:
        return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29:
        return "The DDE transaction failed.";
    case 30:
        return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31:
        return "There is no application associated\nwith the given filename extension.";
    case 32:
        return "The specified dynamic-link library was not found.";
    default:
        return "Unknown Error (" + std::to_string(code) + ") occurred.";
    }
}

bool CHyperLinkCtrl::event(QEvent* event)
{
    // The text may have changed since the address was set, and it stands in for a missing one.
    if (event->type() == QEvent::ToolTip)
        setToolTip(toolTipText_.isEmpty() ? url() : toolTipText_);
    return QLabel::event(event);
}

void CHyperLinkCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const QString address = url();
    if (openAddress(address) > 32) {
        setVisited(true);
        emit opened(address);
    }
}

void CHyperLinkCtrl::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    hover_ = true;
    refreshLook();
}

void CHyperLinkCtrl::leaveEvent(QEvent* event)
{
    // Qt reports the pointer leaving, so no timer has to poll for it.
    QLabel::leaveEvent(event);
    hover_ = false;
    refreshLook();
}

void CHyperLinkCtrl::refreshLook()
{
    QFont f = font();
    f.setUnderline(underline_);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, currentColour());
    setPalette(pal);
    setToolTip(toolTipText_.isEmpty() ? url() : toolTipText_);
}

} // namespace lv::ui
