#pragma once
// A pop-up menu whose items carry 16 × 16 pictures beside their text, drawn by its own
// style in a flat or a classic look. Disabled items show an embossed grey copy of their
// picture, and every chosen command reaches the owner as one signal with its id.

#include <QMenu>

#include <memory>
#include <vector>

namespace lv::ui {

// One item of a menu template: an empty text without children is a separator, an
// item with children a pop-up.
struct BCMenuEntry {
    QString text;
    int commandId = 0;
    std::vector<BCMenuEntry> children;
    bool checked = false;
    bool disabled = false;
};

class BCMenu : public QMenu {
    Q_OBJECT
public:
    enum class Look { Flat, Classic };
    static constexpr int kImageSize = 16;

    // Creates an empty menu in the desktop's look.
    explicit BCMenu(QWidget* parent = nullptr);
    // Puts the widget back on the application style before the menu's own style goes.
    ~BCMenu() override;

    // Returns the look a desktop theme file asks for: classic only for "Windows Classic.theme".
    static Look lookForTheme(const QString& currentThemeFile);
    // Returns the look of this desktop; Linux desktops have no classic theme key, so flat.
    static Look systemLook();

    // Sets the look of this menu and of its sub-menus.
    void setLook(Look look);
    // Returns the look of this menu.
    Look look() const { return look_; }

    // Replaces the items with those of a template, sub-menus included.
    void loadMenu(const std::vector<BCMenuEntry>& entries);
    // Appends a command item, with a picture when one is given; returns its action.
    QAction* addCommand(const QString& text, int commandId, const QImage& picture = {});
    // Appends an empty sub-menu under a text and returns it.
    BCMenu* addSubMenu(const QString& text);
    // Gives a command's item the picture in a file or resource and, unless empty, a new
    // text; false when no item has the id or the picture cannot be read.
    bool setCommandPicture(int commandId, const QString& picturePath, const QString& text = {});
    // Gives a command's item a picture; false when no item has the id or the picture is null.
    bool setCommandPicture(int commandId, const QImage& picture);
    // Returns the item of a command, searching the sub-menus too; null when none has it.
    QAction* findCommand(int commandId) const;
    // Returns the sub-menu at an item position, or null when that item is none.
    BCMenu* subMenuAt(int position) const;

    // Pops the menu up at a screen point and returns at once; choices arrive as commandChosen.
    void popupAt(const QPoint& globalPos);
    // Runs the menu at a screen point until it closes; returns the chosen command id or 0.
    int execAt(const QPoint& globalPos);

    // Returns the size an item measures by the menu's rules (separators are 0 wide).
    QSize itemSize(const QAction* action) const;
    // Returns the height of a plain menu line: the menu font's line and its padding.
    int systemMenuHeight() const;
    // Returns the room left beside a picture: 7 in the flat look, 4 in the classic one.
    int imageMargin() const { return look_ == Look::Flat ? 7 : 4; }

    // Returns the embossed grey copy of a picture, made pixel by pixel: dark pixels
    // become shadow grey with a white highlight one pixel down and right, light and
    // transparent pixels vanish.
    static QImage embossedCopy(const QImage& picture);

signals:
    // Reports the command id of an item chosen in this menu or any of its sub-menus.
    void commandChosen(int commandId);

private:
    class Style;

    void attachCommand(QAction* action, int commandId);
    BCMenu* rootMenu();
    QSize measure(bool separator, const QString& text, const QFont& itemFont) const;

    Look look_ = systemLook();
    std::unique_ptr<Style> style_;
};

} // namespace lv::ui
