#pragma once
// One page of the settings sheet: it reads its settings the first time it is shown
// and writes them when the sheet's OK is pressed, and only if it was shown.

#include <QWidget>

namespace lv::settings {

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    // Makes a page whose tab reads title.
    explicit CPropertyPage(const QString& title, QWidget* parent = nullptr) : QWidget(parent), title_(title) {}

    // Returns the tab's text.
    const QString& title() const { return title_; }
    // Returns whether the page was shown and so read its settings.
    bool initialised() const { return initialised_; }
    // Reads the page's settings the first time it is called.
    void ensureInitialised()
    {
        if (initialised_)
            return;
        initialised_ = true;
        OnInitPage();
    }
    // Returns whether the page's settings can be written; false after telling the user
    // why, and the sheet then stays open on the page.
    virtual bool canAccept() { return true; }
    // Writes the page's settings: the sheet's OK, for a page that was shown.
    virtual void OnOK() {}
    // Returns whether Enter and Escape do nothing while the page is the current one.
    virtual bool swallowsEnterAndEscape() const { return false; }

protected:
    // Fills the controls from the settings.
    virtual void OnInitPage() = 0;

private:
    QString title_;
    bool initialised_ = false;
};

} // namespace lv::settings
