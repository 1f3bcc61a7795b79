#pragma once
// The progress of long work on the user-interface thread: from the work's first report
// on, the wait cursor, and a progress dialog with a cancel button once the work has
// taken longer than a moment. Short work never shows the dialog.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QWidget;

namespace lv::ui {

class WaitCursor;

class WorkProgress {
public:
    // How long work runs before its dialog shows, in milliseconds.
    static constexpr int kShowAfterMs = 600;

    // Prepares the dialog's label over parent; nothing shows before the first report.
    WorkProgress(QString label, QWidget* parent);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // Moves the bar to done of total and lets the dialog answer clicks; returns false
    // once cancel was pressed.
    bool report(std::int64_t done, std::int64_t total);
    // Returns report as the callback the exports and imports of the core take.
    std::function<bool(std::int64_t done, std::int64_t total)> callback();
    // Returns whether cancel was pressed.
    bool cancelled() const { return cancelled_; }

    // Sets the delay of every dialog made from now on (tests show them at once).
    static void setShowAfter(int milliseconds);

private:
    QString label_;
    QWidget* parent_;
    std::unique_ptr<WaitCursor> wait_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

} // namespace lv::ui
