#pragma once
// A text that opens an address when clicked: normal, visited and hover colours, the
// hand cursor, and a readable warning when the desktop cannot open the address.

#include "base/Prompt.h"

#include <QLabel>

#include <string>

namespace lv::ui {

class CHyperLinkCtrl : public QLabel {
    Q_OBJECT
public:
    // The result code of an address that was opened; codes up to 32 are failures.
    static constexpr int kOpened = 42;

    // Creates a link that asks the prompt to open addresses and to show failures.
    explicit CHyperLinkCtrl(Prompt& prompt, QWidget* parent = nullptr);

    // Sets the address a click opens; the tool tip shows it unless one was set.
    void setUrl(const QString& url);
    // Returns the address, or the text when no address is set.
    QString url() const;
    // Sets the tool tip; an empty one shows the address again.
    void setToolTipText(const QString& text);
    // Sets the colours of a link not yet opened, an opened one and one under the pointer.
    void setLinkColours(const QColor& normal, const QColor& visited, const QColor& hover);
    // Marks the link opened or not.
    void setVisited(bool visited);
    // Returns whether the link was opened.
    bool isVisited() const { return visited_; }
    // Underlines the text or not.
    void setUnderline(bool underline);
    // Returns whether the pointer is over the link.
    bool isHovering() const { return hover_; }
    // Returns the colour the text is drawn in now.
    QColor currentColour() const;

    // Asks the desktop to open an address and returns the result code; on failure the
    // user is warned with the text for the code.
    int openAddress(const QString& address);

    // Returns the result code that stands for the desktop's answer.
    static int resultCode(ShellResult result);
    // Returns the text that explains a failure code.
    static std::string errorText(int code);

signals:
    // Reports that a click opened the link.
    void opened(const QString& url);

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshLook();

    Prompt& prompt_;
    QString url_;
    QString toolTipText_;
    QColor normal_{0, 0, 238};
    QColor visitedColour_{85, 26, 139};
    QColor hoverColour_{221, 0, 0};
    bool visited_ = false;
    bool underline_ = true;
    bool hover_ = false;
};

} // namespace lv::ui
