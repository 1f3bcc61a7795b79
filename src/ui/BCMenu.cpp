/*
 * Implements a QMenu whose items are measured and painted by a private proxy style in one of two
 * looks, Flat or Classic. The style reads the look and item sizes back from its menu through
 * look() and measure. Sub-menus are BCMenu children that take the parent's look and receive every
 * later setting. Commands are actions carrying their id in data(). Triggering one emits
 * commandChosen on the topmost BCMenu, and findCommand finds an action by its id through
 * sub-menus. Pictures are fitted to the image size, and an embossed copy serves as the disabled
 * icon.
 */
#include "ui/BCMenu.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace lv::ui {

namespace {

// Windows gives every owner-drawn item room for the sub-menu arrow beyond what the
// item measures; the arrow and the right padding live there.
constexpr int kArrowRoom = 14;
// Room between an item's text and its shortcut text.
constexpr int kShortcutGap = 16;
// Pixels at or above this brightness count as light in the embossed copy.
constexpr int kLightLuma = 192;

// Returns the text as shown, without the '&' that marks a mnemonic ("&&" is one '&').
QString withoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // At a '&', the next character is taken literally and the '&' is dropped. For example, "&File"
    // gives "File", "A&&B" gives "A&B", and a trailing '&' gives nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += u'&';
            ++i;
            if (i < text.size() && text[i] != u'&')
                out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

int luma(QRgb p)
{
    // Brightness weighted 299, 587 and 114 per thousand. For example, white gives 255 and pure red
    // gives 76.
    return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
}

QColor mixed(const QColor& a, const QColor& b, double t)
{
    // t = 0 gives a and t = 1 gives b, with each channel moving linearly. The result is opaque
    // whatever the alphas.
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Draws a one-pixel 3D edge: raised puts the light side top-left.
void drawThinEdge(QPainter& p, const QRect& r, const QPalette& pal, bool raised)
{
    const QColor topLeft = raised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor bottomRight = raised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    // Top and left are drawn first, so the bottom-right colour wins at the top-right and
    // bottom-left corner pixels.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

void drawCheckMark(QPainter& p, const QRect& cell, const QColor& colour)
{
    const QPointF c = QRectF(cell).center();
    QPainterPath tick;
    // A two-stroke tick around the cell's centre: down-right by 3 pixels, then up-right to 3
    // pixels above the centre, drawn 2 pixels wide.
    tick.moveTo(c.x() - 4, c.y());
    tick.lineTo(c.x() - 1, c.y() + 3);
    tick.lineTo(c.x() + 4, c.y() - 3);
    // save and restore keep the antialiasing and pen from reaching the text painted afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(tick);
    p.restore();
}

void drawSubMenuArrow(QPainter& p, const QRect& item, const QColor& colour)
{
    // The arrow is centred in the kArrowRoom strip at the right, 8 pixels left of the right edge.
    // It is a right-pointing triangle 4 pixels wide and 8 high.
    const int x = item.right() - kArrowRoom / 2 - 1;
    const int y = item.center().y();
    const QPointF arrow[] = {{x - 2.0, y - 4.0}, {x + 2.0, y + 0.0}, {x - 2.0, y + 4.0}};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(arrow, 3);
    p.restore();
}

} // namespace

// The menu's own style: it measures items by the menu's rules and draws them in the
// menu's look; everything else is the application style's.
class BCMenu::Style : public QProxyStyle {
public:
    explicit Style(const BCMenu& menu) : menu_(menu) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Icons are fixed at kImageSize. The frame is 1 pixel in the flat look and 2 in the
        // classic look, where two nested edges are drawn. There is no horizontal margin and one
        // pixel of vertical margin.
        switch (metric) {
        case PM_SmallIconSize:
            return kImageSize;
        case PM_MenuPanelWidth:
            return flat() ? 1 : 2;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            return 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        // The cast gives null for any option that is not a menu-item option; such options go to
        // the base style, as does any other contents type.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
        // measure leaves out the arrow strip, so kArrowRoom is added below for everything but
        // separators.
        const QSize measured = menu_.measure(separator, item->text, item->font);
        // QMenu drops items of empty size, so a separator keeps one pixel of width.
        return {separator ? 1 : measured.width() + kArrowRoom, measured.height()};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu) {
            p->fillRect(option->rect, background(option->palette));
        } else if (element == PE_FrameMenu) {
            const QRect r = option->rect;
            // The flat frame is one rectangle in Mid darkened by a factor of 1.15. It is shrunk by
            // one pixel because drawRect's outline reaches one pixel past the rectangle's width
            // and height.
            if (flat()) {
                p->setPen(option->palette.color(QPalette::Mid).darker(115));
                p->setBrush(Qt::NoBrush);
                p->drawRect(r.adjusted(0, 0, -1, -1));
            } else {
                // Two nested raised edges fill the two-pixel frame that PM_MenuPanelWidth reserves
                // in the classic look.
                drawThinEdge(*p, r, option->palette, true);
                drawThinEdge(*p, r.adjusted(1, 1, -1, -1), option->palette, true);
            }
        } else {
            QProxyStyle::drawPrimitive(element, option, p, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                     const QWidget* widget) const override
    {
        // The empty area under the items takes the same background as the items.
        if (element == CE_MenuEmptyArea) {
            p->fillRect(option->rect, background(option->palette));
            return;
        }
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, p, widget);
            return;
        }
        // Both item painters change the pen and font, so the painter's state is restored
        // afterwards.
        p->save();
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            drawSeparator(*p, *item);
        else
            drawItem(*p, *item);
        p->restore();
    }

private:
    bool flat() const { return menu_.look() == Look::Flat; }

    QColor background(const QPalette& pal) const
    {
        return flat() ? pal.color(QPalette::Base) : pal.color(QPalette::Button);
    }

    // Width of the picture column: kImageSize plus the menu's image margin in the flat look,
    // kImageSize + 4 in the classic look.
    int imageColumnWidth() const { return flat() ? kImageSize + menu_.imageMargin() : kImageSize + 4; }

    // Where item text starts. measure adds the same offset, plus 4 more in the flat look, so the
    // measured width holds the text.
    int textLeft() const { return flat() ? kImageSize + menu_.imageMargin() + 4 : 2 * kImageSize + 1; }

    void drawSeparator(QPainter& p, const QStyleOptionMenuItem& item) const
    {
        const QRect r = item.rect;
        const QPalette& pal = item.palette;
        p.fillRect(r, background(pal));
        // The flat separator is one Mid line starting at the text column, with the picture column
        // left in the Window colour. The classic separator is a Dark line above a Light one.
        const int y = r.top() + r.height() / 2;
        if (flat()) {
            p.fillRect(QRect(r.left(), r.top(), imageColumnWidth(), r.height()), pal.color(QPalette::Window));
            p.setPen(pal.color(QPalette::Mid));
            p.drawLine(r.left() + textLeft(), y, r.right() - 2, y);
        } else {
            p.setPen(pal.color(QPalette::Dark));
            p.drawLine(r.left() + 1, y - 1, r.right() - 1, y - 1);
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(r.left() + 1, y, r.right() - 1, y);
        }
    }

    void drawItem(QPainter& p, const QStyleOptionMenuItem& item) const
    {
        const QRect r = item.rect;
        const QPalette& pal = item.palette;
        const bool enabled = item.state & State_Enabled;
        // A disabled item is never drawn as selected, whatever its state says.
        const bool selected = enabled && (item.state & State_Selected);
        const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
        const bool hasImage = !item.icon.isNull();
        // In the classic look the picture column starts one pixel in, inside the frame.
        const QRect cell(r.left() + (flat() ? 0 : 1), r.top(), imageColumnWidth(), r.height());
        // imageCell is a square of kImageSize + 4 centred in the column and nudged one pixel right
        // and down, the same offset the picture gets below.
        const QRect imageCell = QRect(0, 0, kImageSize + 4, kImageSize + 4).translated(
            cell.center() - QPoint((kImageSize + 4) / 2, (kImageSize + 4) / 2) + QPoint(1, 1));
        QColor textColour = pal.color(QPalette::WindowText);

        p.fillRect(r, background(pal));
        if (flat()) {
            p.fillRect(cell, pal.color(QPalette::Window));
            if (selected) {
                // The flat highlight bar is inset 1 pixel on the left, 2 on the right and 1 at the
                // bottom. It is tinted 22% toward Highlight and outlined in Highlight.
                const QRect bar = r.adjusted(1, 0, -2, -1);
                p.fillRect(bar, mixed(pal.color(QPalette::Base), pal.color(QPalette::Highlight), 0.22));
                p.setPen(pal.color(QPalette::Highlight));
                p.drawRect(bar);
            }
            if (checked) {
                const QRect box = imageCell.adjusted(0, 0, -1, -1);
                // The check box is tinted 30% toward Highlight, or 45% when the item is also
                // selected.
                p.fillRect(box, mixed(pal.color(QPalette::Base), pal.color(QPalette::Highlight), selected ? 0.45 : 0.3));
                p.setPen(pal.color(QPalette::Highlight));
                p.drawRect(box);
            }
        } else {
            if (selected) {
                // The classic highlight runs from 3 pixels left of the text to the right edge
                // (width r.width() - textLeft + 2), leaving the picture column unhighlighted.
                p.fillRect(QRect(r.left() + textLeft() - 3, r.top(), r.width() - textLeft() + 2, r.height()),
                           pal.color(QPalette::Highlight));
                textColour = pal.color(QPalette::HighlightedText);
            }
            // In the classic look a checked picture sits in a sunken Midlight box, and a selected
            // unchecked one gets a raised edge.
            if (checked && hasImage) {
                p.fillRect(imageCell.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight));
                drawThinEdge(p, imageCell, pal, false);
            } else if (selected && hasImage) {
                drawThinEdge(p, imageCell, pal, true);
            }
        }

        if (hasImage) {
            const QPixmap picture = item.icon.pixmap(QSize(kImageSize, kImageSize),
                                                     enabled ? QIcon::Normal : QIcon::Disabled);
            const QPoint at = cell.center() - QPoint(kImageSize / 2, kImageSize / 2) + QPoint(1, 1);
            // A checked classic picture shifts one pixel down and right, so it sits pressed into
            // its sunken box.
            const int press = (!flat() && checked) ? 1 : 0;
            p.drawPixmap(at + QPoint(press, press), picture);
        } else if (checked) {
            drawCheckMark(p, imageCell, enabled ? textColour : pal.color(QPalette::Disabled, QPalette::WindowText));
        }

        // Text after a tab is the shortcut, drawn right-aligned in the same rectangle. For
        // example, "Open\tCtrl+O" puts "Open" on the left and "Ctrl+O" on the right.
        const qsizetype tab = item.text.indexOf(u'\t');
        const QString label = tab < 0 ? item.text : item.text.left(tab);
        const QString shortcut = tab < 0 ? QString() : item.text.mid(tab + 1);
        // The text stops kArrowRoom short of the right edge, the strip sizeFromContents added for
        // the arrow.
        const QRect textRect(r.left() + textLeft(), r.top(), r.width() - textLeft() - kArrowRoom, r.height());
        // Underlines follow the style's SH_UnderlineShortcut hint. Otherwise the '&' is hidden but
        // still not drawn as text.
        const int mnemonic = styleHint(SH_UnderlineShortcut, &item, nullptr) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine | mnemonic;
        p.setFont(item.font);
        const auto drawTexts = [&](const QRect& at, const QColor& colour) {
            p.setPen(colour);
            p.drawText(at, flags | Qt::AlignLeft, label);
            if (!shortcut.isEmpty())
                p.drawText(at, flags | Qt::AlignRight, shortcut);
        };
        if (enabled) {
            drawTexts(textRect, textColour);
        } else if (flat()) {
            drawTexts(textRect, pal.color(QPalette::Disabled, QPalette::WindowText));
        } else {
            // The classic disabled look: text cut into the face, a light copy below-right.
            drawTexts(textRect.translated(1, 1), pal.color(QPalette::Light));
            drawTexts(textRect, pal.color(QPalette::Dark));
        }
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
            drawSubMenuArrow(p, r, enabled ? textColour : pal.color(QPalette::Disabled, QPalette::WindowText));
    }

    const BCMenu& menu_;
};

BCMenu::BCMenu(QWidget* parent) : QMenu(parent), style_(std::make_unique<Style>(*this))
{
    // style_ is a member, so the menu keeps ownership; setStyle does not take ownership of a
    // style.
    setStyle(style_.get());
}

BCMenu::~BCMenu()
{
    // Leave the widget on the application style before our own style goes away.
    setStyle(nullptr);
}

BCMenu::Look BCMenu::lookForTheme(const QString& currentThemeFile)
{
    // Only a theme path ending in the classic theme's name, in any case, gives Classic; every
    // other path gives Flat.
    return currentThemeFile.endsWith(QStringLiteral("Windows Classic.theme"), Qt::CaseInsensitive) ? Look::Classic
                                                                                                   : Look::Flat;
}

BCMenu::Look BCMenu::systemLook()
{
    return Look::Flat;
}

void BCMenu::setLook(Look look)
{
    look_ = look;
    // Only direct children are set, because each child's setLook passes the look on to its own
    // children.
    for (auto* sub : findChildren<BCMenu*>(Qt::FindDirectChildrenOnly))
        sub->setLook(look);
    // Items are measured again only after a style change.
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(this, &change);
    update();
}

void BCMenu::loadMenu(const std::vector<BCMenuEntry>& entries)
{
    clear();
    // clear() removes the actions but leaves the sub-menu widgets, which are children of this
    // menu, so they are deleted here. This must happen before the new entries are added, or the
    // new sub-menus would be found and deleted too.
    for (auto* sub : findChildren<BCMenu*>(Qt::FindDirectChildrenOnly))
        delete sub;
    // An entry with children becomes a sub-menu titled by its text. An entry with empty text and
    // no children becomes a separator, and any other entry becomes a command.
    for (const auto& entry : entries) {
        if (!entry.children.empty()) {
            BCMenu* sub = addSubMenu(entry.text);
            sub->loadMenu(entry.children);
            sub->menuAction()->setEnabled(!entry.disabled);
        } else if (entry.text.isEmpty()) {
            addSeparator();
        } else {
            QAction* action = addCommand(entry.text, entry.commandId);
            // An unchecked entry is not made checkable at all, so triggering it toggles nothing.
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
            action->setEnabled(!entry.disabled);
        }
    }
}

QAction* BCMenu::addCommand(const QString& text, int commandId, const QImage& picture)
{
    QAction* action = addAction(text);
    attachCommand(action, commandId);
    // A null picture leaves the action without an icon.
    if (!picture.isNull())
        setCommandPicture(commandId, picture);
    return action;
}

BCMenu* BCMenu::addSubMenu(const QString& text)
{
    // It is parented to this menu so that rootMenu can climb from it and loadMenu can find and
    // delete it. It starts in this menu's look.
    auto* sub = new BCMenu(this);
    sub->setTitle(text);
    sub->setLook(look_);
    addMenu(sub);
    return sub;
}

bool BCMenu::setCommandPicture(int commandId, const QString& picturePath, const QString& text)
{
    QAction* action = findCommand(commandId);
    // Fails before reading any file when no action has the id.
    if (!action)
        return false;
    if (!text.isEmpty())
        action->setText(text);
    QImageReader reader(picturePath);
    // Vector pictures are drawn at 16 × 16 rather than scaled down afterwards.
    if (reader.format() == "svg")
        reader.setScaledSize(QSize(kImageSize, kImageSize));
    // An unreadable file gives a null image, which the overload reports as false.
    return setCommandPicture(commandId, reader.read());
}

bool BCMenu::setCommandPicture(int commandId, const QImage& picture)
{
    QAction* action = findCommand(commandId);
    if (!action || picture.isNull())
        return false;
    // Converted to ARGB32 so that both icon states are built from 32-bit pixels with alpha.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(kImageSize, kImageSize))
        image = image.scaled(kImageSize, kImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
    // The disabled state uses the embossed copy instead of the greyed icon Qt would derive.
    icon.addPixmap(QPixmap::fromImage(embossedCopy(image)), QIcon::Disabled);
    action->setIcon(icon);
    return true;
}

QAction* BCMenu::findCommand(int commandId) const
{
    // Searches depth-first in menu order, so for a duplicated id a match inside a sub-menu beats a
    // later item of this menu. Separators are skipped, since their empty data reads as 0.
    for (QAction* action : actions()) {
        if (auto* sub = qobject_cast<BCMenu*>(action->menu())) {
            if (QAction* found = sub->findCommand(commandId))
                return found;
        } else if (!action->isSeparator() && action->data().toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

BCMenu* BCMenu::subMenuAt(int position) const
{
    const QList<QAction*> items = actions();
    // position counts every action, separators included. The result is null when position is out
    // of range or that item is not a BCMenu sub-menu.
    if (position < 0 || position >= items.size())
        return nullptr;
    return qobject_cast<BCMenu*>(items[position]->menu());
}

void BCMenu::popupAt(const QPoint& globalPos)
{
    popup(globalPos);
}

int BCMenu::execAt(const QPoint& globalPos)
{
    QAction* chosen = exec(globalPos);
    // Gives the chosen command's id, or 0 when the menu is dismissed, the same value a command
    // with id 0 gives.
    return chosen ? chosen->data().toInt() : 0;
}

QSize BCMenu::itemSize(const QAction* action) const
{
    QString text = action->text();
    // Appends the shortcut after a tab, as the menu shows it, unless the text already has a tab.
    // resolve fills the action font's unset attributes from the menu's font.
    if (!text.contains(u'\t') && action->isShortcutVisibleInContextMenu() && !action->shortcut().isEmpty())
        text += u'\t' + action->shortcut().toString(QKeySequence::NativeText);
    return measure(action->isSeparator(), text, action->font().resolve(font()));
}

int BCMenu::systemMenuHeight() const
{
    // A menu line is the font's height with three pixels above and below, as Windows lays it out.
    return QFontMetrics(font()).height() + 6;
}

QSize BCMenu::measure(bool separator, const QString& text, const QFont& itemFont) const
{
    const int margin = imageMargin();
    if (separator)
        return {0, std::max(systemMenuHeight() / 2, (kImageSize + margin) / 2)};
    const qsizetype tab = text.indexOf(u'\t');
    // QMenu adds the widest shortcut to the whole column; the item keeps the gap before it.
    int width = QFontMetrics(itemFont).horizontalAdvance(withoutMnemonic(tab < 0 ? text : text.left(tab)));
    if (tab >= 0)
        width += kShortcutGap;
    // Adds the picture column and text offset: textLeft plus 4 in the flat look, exactly textLeft
    // in the classic look.
    width += look_ == Look::Flat ? kImageSize + margin + 8 : 2 * kImageSize + 1;
    // Every item is at least as tall as the picture plus its margin.
    return {width, std::max(systemMenuHeight(), kImageSize + margin)};
}

void BCMenu::attachCommand(QAction* action, int commandId)
{
    action->setData(commandId);
    // The root is looked up when the action is triggered, not when it is attached, and the signal
    // is emitted only on the root.
    connect(action, &QAction::triggered, this, [this, commandId] { emit rootMenu()->commandChosen(commandId); });
}

BCMenu* BCMenu::rootMenu()
{
    BCMenu* menu = this;
    // Climbs parent widgets while they are BCMenus and stops at the first that is not.
    while (auto* up = qobject_cast<BCMenu*>(menu->parentWidget()))
        menu = up;
    return menu;
}

QImage BCMenu::embossedCopy(const QImage& picture)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width();
    const int h = source.height();
    QImage out(source.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // A pixel counts as dark when it is at least half opaque and its brightness is below
    // kLightLuma.
    const auto dark = [&](int x, int y) {
        const QRgb p = source.pixel(x, y);
        return qAlpha(p) >= 128 && luma(p) < kLightLuma;
    };
    const QRgb shadow = qRgb(128, 128, 128);
    const QRgb highlight = qRgb(255, 255, 255);
    // Dark pixels become mid grey. A pixel that is not dark but whose upper-left neighbour is dark
    // becomes white, and all others stay transparent. For example, a single black pixel at (3,3)
    // gives grey at (3,3) and white at (4,4).
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (dark(x, y))
                out.setPixel(x, y, shadow);
            else if (x > 0 && y > 0 && dark(x - 1, y - 1))
                out.setPixel(x, y, highlight);
        }
    }
    return out;
}

} // namespace lv::ui
