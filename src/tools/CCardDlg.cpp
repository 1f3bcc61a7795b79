/*
 * Builds the business card of the book's focus row and handles everything the user does with it.
 * The constructor picks the row, chooses the card style from the row's group, loads that style's
 * background and sizes the window from the template in dialog units; buildLabels then places one
 * label per template entry and a hidden close button. paintEvent draws the background inside a
 * one-pixel black frame. A right press opens the menu, whose commands go through OnCommand to
 * SaveAs; a left press away from a link moves the window, and a left double click closes it.
 */
#include "tools/CCardDlg.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "book/ContactBook.h"
#include "tools/CardCapture.h"
#include "tools/CardPictures.h"
#include "tools/CardStyles.h"
#include "ui/BCMenu.h"
#include "ui/CIconButton.h"
#include "ui/CLabelCtrl.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"
#include "ui/QtText.h"
#include "ui/WaitCursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace lv::tools {

namespace {

// The card's template is laid out in dialog units of this font.
constexpr int kDialogFontPoints = 9;
// The card's inner size in dialog units; the constructor turns it into pixels with the metrics of
// dialogFont, so the pixel size follows the font the system supplies.
constexpr QSize kTemplateSize{240, 134};

// Chooses how buildLabels dresses a label: a Caption takes its fixed text, and every other role
// takes the contact's cell of its column.
enum class Role { Name, Caption, Value, Mail, Web };

// A control of the card's template: its place in dialog units and what it shows.
struct CardLabel {
    const char* objectName;
    const char* caption; // UTF-8
    int left, top, width, height;
    Role role;
    int column = -1; // of the contact table, for the name and the values
};

// Each entry becomes one label, placed in dialog units from the top left of the card inside its
// frame; captions keep column -1, which is never read because buildLabels finishes a caption
// before looking up any cell.
const CardLabel kLabels[] = {
    {"name", "", 123, 5, 97, 24, Role::Name, book::kColName},
    {"homeCaption", "住宅电话:", 1, 48, 37, 10, Role::Caption},
    {"home", "", 39, 48, 73, 8, Role::Value, book::kColHome},
    {"mobileCaption", "手机:", 129, 48, 22, 8, Role::Caption},
    {"mobile", "", 156, 48, 82, 8, Role::Value, book::kColMobile},
    {"employerCaption", "工作单位:", 2, 62, 37, 8, Role::Caption},
    {"employer", "", 39, 63, 194, 8, Role::Value, book::kColEmployer},
    {"officeCaption", "办公电话:", 2, 75, 38, 8, Role::Caption},
    {"office", "", 39, 75, 72, 8, Role::Value, book::kColOffice},
    {"postcodeCaption", "邮编:", 129, 75, 22, 10, Role::Caption},
    {"postcode", "", 155, 75, 60, 8, Role::Value, book::kColPostcode},
    {"addressCaption", "通讯地址:", 1, 90, 36, 8, Role::Caption},
    {"address", "", 39, 90, 196, 8, Role::Value, book::kColAddress},
    {"emailCaption", "电子邮件:", 1, 104, 37, 8, Role::Caption},
    {"email", "", 39, 104, 114, 8, Role::Mail, book::kColEmail},
    {"qqCaption", "QQ:", 157, 104, 13, 12, Role::Caption},
    {"qq", "", 175, 104, 62, 8, Role::Value, book::kColQQ},
    {"homePageCaption", "个人主页:", 2, 117, 37, 8, Role::Caption},
    {"homePage", "", 39, 117, 195, 8, Role::Web, book::kColHomePage},
};
// The close button's place in dialog units, in the top right corner of the 240-unit-wide template
// (225 + 13 = 238).
constexpr QRect kCloseButton{225, 1, 13, 13};

const QColor kNameColour(128, 0, 64);
const QColor kCaptionColour(111, 66, 55);
const QColor kValueColour(64, 0, 64);
constexpr int kNamePoints = 22;

// Both the dialog units and the labels use this same 9-point face, so the label rectangles line up
// with the texts they hold.
QFont dialogFont()
{
    QFont font(ui::mapFaceName(QStringLiteral("宋体")));
    font.setPointSize(kDialogFontPoints);
    return font;
}

} // namespace

CCardDlg::CCardDlg(const book::ContactBook& book, Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), book_(book), prompt_(prompt)
{
    setObjectName("cardDialog");
    setWindowTitle(QStringLiteral("名片"));
    // Without a current record there is no contact: the card shows no texts and no
    // group, rather than the column titles of row 0.
    const int focus = book_.grid().GetFocusCell().row;
    // Row 0 stands for no contact; for example a focus on the title row (0), or past the last data
    // row, leaves row_ at 0.
    row_ = focus >= 1 && focus <= book_.dataRowCount() ? focus : 0;
    // With no contact an empty group is passed, so the style is whatever cardStyleFor gives for no
    // group.
    style_ = cardStyleFor(row_ > 0 ? book_.cell(row_, book::kColGroup) : std::string_view(), book_.programDirectory());
    background_ = cardBackground(book_.programDirectory(), style_);

    const QFont font = dialogFont();
    setFont(font);
    clientSize_ = ui::DialogUnits(font).size(kTemplateSize.width(), kTemplateSize.height());
    // kCardFrame pixels are added on every side: a client size of 360 x 218 gives a fixed window
    // of 362 x 220.
    setFixedSize(clientSize_ + QSize(2 * kCardFrame, 2 * kCardFrame));
    // Called after setFont so that the labels are measured with the same font as the window.
    buildLabels(font);
}

void CCardDlg::buildLabels(const QFont& font)
{
    const ui::DialogUnits units(font);
    const QPoint inside(kCardFrame, kCardFrame);
    for (const CardLabel& l : kLabels) {
        auto* label = new ui::CLabelCtrl(&prompt_, this);
        label->setObjectName(l.objectName);
        label->setGeometry(units.rect(l.left, l.top, l.width, l.height).translated(inside));
        label->setTransparent(true);
        label->setFontName(QStringLiteral("宋体")).setFontSize(kDialogFontPoints);
        if (l.role == Role::Caption) {
            label->setText(QString::fromUtf8(l.caption)).setTextColour(kCaptionColour);
            continue;
        }
        // Without a contact every value label is left empty.
        label->setText(row_ > 0 ? ui::gbkToQString(book_.cell(row_, l.column)) : QString());
        switch (l.role) {
        case Role::Name:
            label->setFontName(QStringLiteral("隶书"), 0)
                .setFontSize(kNamePoints)
                .setFontUnderline(true)
                .setRaisedText(true, 0)
                .setTextColour(kNameColour);
            break;
        case Role::Mail: label->setMailLink(true).setTextColour(kValueColour); break;
        case Role::Web: label->setWebLink(true).setTextColour(kValueColour); break;
        default: label->setTextColour(kValueColour); break;
        }
    }
    // The button is created hidden; SaveAs hides it again before capturing, so it never appears in
    // a saved picture.
    closeButton_ = new ui::CIconButton(this);
    closeButton_->setObjectName("closeButton");
    closeButton_->setIcons(QStringLiteral(":/app/b-cancel.svg"));
    closeButton_->setGeometry(
        units.rect(kCloseButton.x(), kCloseButton.y(), kCloseButton.width(), kCloseButton.height()).translated(inside));
    connect(closeButton_, &QAbstractButton::clicked, this, &QDialog::reject);
    closeButton_->hide();
}

void CCardDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Today's font may make the card a pixel or two larger than its picture: the edge
    // of the picture fills what it leaves.
    const QImage picture = background_.toImage();
    // The picture's bottom-left pixel colours any strip the picture leaves; with no picture loaded
    // the window colour is used instead.
    p.fillRect(rect(), picture.isNull() ? palette().color(QPalette::Window)
                                        : picture.pixelColor(0, picture.height() - 1));
    p.drawPixmap(kCardFrame, kCardFrame, background_);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen a rectangle covers its width plus one, so shrinking it by one keeps the
    // frame on the window's outermost pixels.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool CCardDlg::onLink(const QPoint& pos) const
{
    // Only a label with a link counts, so a press on a caption or a plain value still drags the
    // card.
    const auto* label = qobject_cast<const ui::CLabelCtrl*>(childAt(pos));
    return label && label->linkType() != ui::CLabelCtrl::Link::None;
}

void CCardDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        showMenu(event->globalPosition().toPoint());
        return;
    }
    // Other buttons, and left presses on a link, start no drag.
    if (event->button() != Qt::LeftButton || onLink(pos))
        return;
    // As if the caption had been grabbed: the window manager moves the window; without
    // one the card follows the pointer itself.
    QWindow* handle = windowHandle();
    if (!handle || !handle->startSystemMove())
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CCardDlg::mouseMoveEvent(QMouseEvent* event)
{
    // Moves only during a fallback drag and only while the left button is held.
    if (dragOffset_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *dragOffset_);
}

void CCardDlg::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends the fallback drag; later moves do nothing until the next left press.
    if (event->button() == Qt::LeftButton)
        dragOffset_.reset();
}

void CCardDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        reject();
}

void CCardDlg::showMenu(const QPoint& globalPos)
{
    ui::BCMenu menu(this);
    menu.setObjectName("cardMenu");
    menu.addCommand(QStringLiteral("关闭"), kCardClose);
    menu.addSeparator();
    menu.addCommand(QStringLiteral("将名片转换为JPG图片"), kCardSaveJpeg);
    menu.addCommand(QStringLiteral("将名片转换为BMP图片"), kCardSaveBmp);
    menu.setCommandPicture(kCardSaveJpeg, QStringLiteral(":/app/m-jpg.svg"));
    menu.setCommandPicture(kCardSaveBmp, QStringLiteral(":/app/m-bmp.svg"));
    // A result of 0 runs nothing, and none of the card's commands is 0.
    if (const int command = menu.execAt(globalPos))
        OnCommand(command);
}

void CCardDlg::OnCommand(int command)
{
    switch (command) {
    case kCardClose: reject(); break;
    // The result is dropped: SaveAs already reports success and failure through the prompt.
    case kCardSaveJpeg: (void)SaveAs(CardPictureFormat::Jpeg); break;
    case kCardSaveBmp: (void)SaveAs(CardPictureFormat::Bmp); break;
    default: break;
    }
}

bool CCardDlg::SaveAs(CardPictureFormat format)
{
    // The contact's name is used for the file name offered; it is empty when the card shows no
    // contact.
    const std::string name(row_ > 0 ? book_.cell(row_, book::kColName) : std::string_view());
    const std::optional<std::string> path = prompt_.saveFileName(cardPictureChoice(name, format));
    // No path chosen: nothing is captured and false is returned.
    if (!path)
        return false;
    bool written = false;
    {
        // The block ends the wait cursor before the success message appears.
        const ui::WaitCursor wait;
        closeButton_->hide();
        const std::optional<DibImage> picture = captureWindow(*this);
        // The file is written only when the capture succeeded; a write error is shown through the
        // prompt by the callback.
        written = picture && writeCardPicture(&*picture, *path, format, [this](const std::string& message) {
                      prompt_.message(message, "JPEG Error", PromptIcon::None);
                  });
    }
    if (written)
        prompt_.message(gbk("转换成功！"), gbk("提醒"), PromptIcon::Information);
    return written;
}

} // namespace lv::tools
