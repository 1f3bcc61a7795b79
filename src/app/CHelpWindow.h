#pragma once
// The program's help: its own pages, one per topic, shown in a help window.

#include <QWidget>

class QTextBrowser;

namespace lv::app {

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the page of a topic (3: how to use, 4: dialling); false for an unknown one.
    bool showTopic(int topic);
    // Returns the title of the page shown.
    QString pageTitle() const;

    // Shows a topic in the one help window of the program, creating it on first use,
    // centred on and in front of the window that asks (none: where it falls).
    static CHelpWindow* open(int topic, QWidget* asker = nullptr);

private:
    void centreOn(const QWidget& other);

    QTextBrowser* browser_ = nullptr;
};

} // namespace lv::app
