#pragma once
// A static text with its own colours, font, gradient background, raised or rotated
// text, flashing, and web or mail link behaviour. Every setter returns the label so
// that a dialog can configure one in a single chained statement.

#include <QCursor>
#include <QFrame>
#include <QTimer>

namespace lv {
class Prompt;
}

namespace lv::ui {

// A font described as the Windows dialogs describe one; height in pixels (negative:
// the character height, positive: the cell height), angles in tenths of a degree.
struct LabelFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Kept for callers that round-trip a description; Qt picks glyphs by character.
    int charSet = 1;
    QString face;

    friend bool operator==(const LabelFont&, const LabelFont&) = default;
};

class CLabelCtrl : public QFrame {
    Q_OBJECT
public:
    enum class Flash { None, Text, Background };
    enum class Link { None, Web, Mail };
    // The notification a link click sends when the parent is to handle it.
    static constexpr int kLinkClickedCode = 0x8200;

    // Creates a label without links to open.
    explicit CLabelCtrl(QWidget* parent = nullptr);
    // Creates a label whose links are opened through the prompt's shell requests.
    explicit CLabelCtrl(Prompt* prompt, QWidget* parent = nullptr);

    // Sets the background colour, and with gradient on the colour it shades into.
    virtual CLabelCtrl& setBackgroundColour(const QColor& colour, const QColor& gradientEnd = {},
                                            bool gradient = false);
    // Sets the text colour.
    virtual CLabelCtrl& setTextColour(const QColor& colour);
    // Sets the text.
    virtual CLabelCtrl& setText(const QString& text);
    // Makes the text bold or normal.
    virtual CLabelCtrl& setFontBold(bool bold);
    // Sets the face, a Windows face name such as "宋体" mapped to the installed one.
    virtual CLabelCtrl& setFontName(const QString& face, int charSet = 1);
    // Underlines the text or not.
    virtual CLabelCtrl& setFontUnderline(bool underline);
    // Makes the text italic or upright.
    virtual CLabelCtrl& setFontItalic(bool italic);
    // Sets the size in points at the screen's resolution.
    virtual CLabelCtrl& setFontSize(int points);
    // Gives the control a sunken edge or none.
    virtual CLabelCtrl& setSunken(bool sunken);
    // Gives the control a thin border or none.
    virtual CLabelCtrl& setBorder(bool border);
    // Lets the parent show through instead of painting a background.
    virtual CLabelCtrl& setTransparent(bool transparent);
    // Starts or stops the text vanishing every other 500 ms.
    virtual CLabelCtrl& flashText(bool on);
    // Starts or stops the background turning to the highlight colour every other 500 ms.
    virtual CLabelCtrl& flashBackground(bool on);
    // Makes the label a web link; with notifyParent a click only emits linkNotified.
    virtual CLabelCtrl& setWebLink(bool on, bool notifyParent = false);
    // Sets the cursor shown while the pointer is over a link.
    virtual CLabelCtrl& setLinkCursor(const QCursor& cursor);
    // Draws a highlight copy of the text one pixel up-left (direction 0) or down-right (1).
    virtual CLabelCtrl& setRaisedText(bool on, int direction = 0);
    // Draws the text turned by an angle in degrees about the centre of the control.
    virtual CLabelCtrl& setRotationAngle(int degrees, bool on);
    // Sets the colour of the raised copy of the text.
    virtual CLabelCtrl& setHighlightColour(const QColor& colour);
    // Replaces the whole font description.
    virtual CLabelCtrl& setFontDescription(const LabelFont& font);
    // Makes the label a mail link; with notifyParent a click only emits linkNotified.
    virtual CLabelCtrl& setMailLink(bool on, bool notifyParent = false);
    // Sets the address a web link opens instead of its text.
    virtual CLabelCtrl& setLinkAddress(const QString& address);

    // Sets the text alignment; vertical centring keeps a text without line breaks on one line.
    CLabelCtrl& setAlignment(Qt::Alignment alignment);
    // Sets the prompt through which links are opened.
    void setPrompt(Prompt* prompt) { prompt_ = prompt; }

    // Returns the text.
    QString text() const { return text_; }
    // Returns the font description.
    const LabelFont& fontDescription() const { return fontDesc_; }
    // Returns the kind of link the label is.
    Link linkType() const { return link_; }
    // Returns whether the flashing phase currently hides the text or background.
    bool flashPhaseOff() const { return phaseOff_; }
    // Returns the colour the background is filled with when it is not a gradient.
    QColor backgroundColour() const;

    // Returns the size of the text wrapped at 400 pixels, with the frame.
    QSize sizeHint() const override;

signals:
    // Reports a link click to the parent, with kLinkClickedCode.
    void linkNotified(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyFont();
    void updateLinkCursor();
    void updateFlashTimer();
    void paintBackground(QPainter& p, const QRect& r) const;
    void paintText(QPainter& p, const QRect& r) const;
    void updateFrame();

    Prompt* prompt_ = nullptr;
    QColor textColour_ = palette().color(QPalette::WindowText);
    QColor highlightColour_ = Qt::white;
    QColor defaultBackground_ = palette().color(QPalette::Button);
    QColor background_;
    QColor gradientEnd_;
    bool gradient_ = false;
    LabelFont fontDesc_;
    QString text_;
    bool rotation_ = false;
    int rotationAngle_ = 0;
    Flash flash_ = Flash::None;
    bool phaseOff_ = false;
    QTimer flashTimer_;
    bool transparent_ = false;
    Link link_ = Link::None;
    bool notifyParent_ = false;
    bool raised_ = false;
    int raisedDirection_ = 0;
    QCursor linkCursor_{Qt::PointingHandCursor};
    QString linkAddress_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool sunken_ = false;
    bool border_ = false;
};

} // namespace lv::ui
