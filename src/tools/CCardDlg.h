#pragma once
// The business card: one contact on the background of its group's card style, the
// name in large brush letters, the details below, the e-mail and home page as links.
// A borderless window with a thin frame: dragged anywhere to move, closed by a double
// click, with a pop-up menu to close it or save it as a JPEG or BMP picture.

#include "tools/CardExport.h"

#include <QDialog>
#include <QPixmap>

#include <optional>
#include <string>

namespace lv {
class Prompt;
}
namespace lv::book {
class ContactBook;
}
namespace lv::ui {
class CIconButton;
class CLabelCtrl;
} // namespace lv::ui

namespace lv::tools {

// The card's commands.
enum CardCommand : int {
    kCardClose = 2,
    kCardSaveJpeg = 32826,
    kCardSaveBmp = 32827,
};

class CCardDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the contact of the book's focus row, with the style lorv.ini gives its
    // group; links and files are asked for through the prompt.
    CCardDlg(const book::ContactBook& book, Prompt& prompt, QWidget* parent = nullptr);

    // Returns the card style whose background is shown.
    int style() const { return style_; }
    // Returns the size of the card inside its frame.
    QSize clientSize() const { return clientSize_; }

    // Carries out a command of the pop-up menu.
    void OnCommand(int command);
    // Saves the card as shown in a picture file the user chooses; returns whether one
    // was written.
    bool SaveAs(CardPictureFormat format);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void buildLabels(const QFont& dialogFont);
    void showMenu(const QPoint& globalPos);
    bool onLink(const QPoint& pos) const;

    const book::ContactBook& book_;
    Prompt& prompt_;
    int row_ = 0;
    int style_ = 0;
    QPixmap background_;
    QSize clientSize_;
    ui::CIconButton* closeButton_ = nullptr;
    std::optional<QPoint> dragOffset_;
};

// The thin frame around the card, in pixels.
inline constexpr int kCardFrame = 1;

} // namespace lv::tools
