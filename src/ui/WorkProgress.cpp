#include "ui/WorkProgress.h"

#include "ui/WaitCursor.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace lv::ui {

namespace {

int showAfterMs = WorkProgress::kShowAfterMs;
// The bar counts in thousandths: sizes in bytes do not fit the dialog's int.
constexpr int kSteps = 1000;

} // namespace

WorkProgress::WorkProgress(QString label, QWidget* parent) : label_(std::move(label)), parent_(parent) {}

WorkProgress::~WorkProgress() = default;

void WorkProgress::setShowAfter(int milliseconds) { showAfterMs = milliseconds; }

bool WorkProgress::report(std::int64_t done, std::int64_t total)
{
    if (cancelled_)
        return false;
    if (!dialog_) {
        // Made at the first report, not before: a file chooser may come first, and the
        // dialog's clock must not run while the user picks a file.
        wait_ = std::make_unique<WaitCursor>();
        dialog_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("取消"), 0, kSteps, parent_);
        dialog_->setObjectName(QStringLiteral("workProgress"));
        dialog_->setWindowTitle(QStringLiteral("Lorvane"));
        dialog_->setWindowModality(Qt::WindowModal);
        // Reaching the end must not reset the dialog: that would forget a cancel.
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setMinimumDuration(showAfterMs);
        dialog_->setValue(0);
    }
    const std::int64_t step = total > 0 ? std::clamp<std::int64_t>(done * kSteps / total, 0, kSteps) : 0;
    const bool wasVisible = dialog_->isVisible();
    dialog_->setValue(static_cast<int>(step));
    if (dialog_->isVisible()) {
        // The dialog's own cursor says it can be clicked while the work goes on.
        if (!wasVisible)
            QApplication::changeOverrideCursor(Qt::BusyCursor);
        // A bar that did not move lets no click through by itself.
        QCoreApplication::processEvents();
    }
    cancelled_ = dialog_->wasCanceled();
    return !cancelled_;
}

std::function<bool(std::int64_t, std::int64_t)> WorkProgress::callback()
{
    return [this](std::int64_t done, std::int64_t total) { return report(done, total); };
}

} // namespace lv::ui
