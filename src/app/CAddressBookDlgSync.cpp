// The main window's sync with the CardDAV server: the command "立即同步" and the timer
// that runs the same sync every SyncInterval minutes, quietly.

#include "app/CAddressBookDlg.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "book/EditHistory.h"
#include "book/Settings.h"
#include "exchange/BookSync.h"
#include "exchange/SyncAccount.h"
#include "platform/SecretStore.h"
#include "ui/QtText.h"
#include "ui/WorkProgress.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QLabel>

namespace lv::app {

namespace {

// How long "已同步" stays in the status bar after a timed sync.
constexpr int kPassingStatusMs = 10000;

} // namespace

void CAddressBookDlg::OnSync() { runSync(false); }

void CAddressBookDlg::OnSyncTimer()
{
    // A turn is skipped while the user is in a dialog or a menu, or a sync still runs:
    // rows must not change under a record being edited.
    if (syncing_ || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    runSync(true);
}

void CAddressBookDlg::runSync(bool timed)
{
    if (syncing_)
        return;
    const book::SyncSettings sync = book::Settings(programDir_).syncSettings();
    // kind names the failure: its text may differ turn by turn ("after 3 ms").
    const auto timedFailed = [this](const std::string& text, const std::string& kind) {
        // Once: the same failure turn after turn would only hide the book's own status.
        if (kind == lastTimedFailure_)
            return;
        lastTimedFailure_ = kind;
        QString line = ui::gbkToQString(gbk("  自动同步失败: ") + text);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        panes_[0]->setText(line);
        passingStatusTimer_.stop();
    };
    if (sync.server.empty()) {
        if (timed)
            timedFailed(exchange::noServerMessage(), "server");
        else
            prompt_.message(exchange::noServerMessage(), gbk("提醒"), PromptIcon::Information);
        return;
    }

    platform::SecretStore store(programDir_);
    std::optional<std::string> password = store.load(sync.server, sync.user);
    if (!password) {
        if (timed) {
            timedFailed(store.error().empty() ? gbk("没有保存同步密码") : store.error(), "password");
            return;
        }
        // A kept file others could read is no longer used: say so before asking again.
        if (!store.error().empty())
            prompt_.message(store.error(), gbk("同步"), PromptIcon::Warning);
        std::optional<SyncPasswordAnswer> answer;
        if (syncPasswordDialog) {
            answer = syncPasswordDialog(sync.server, sync.user);
        } else {
            CSyncPasswordDlg dialog(sync.server, sync.user, this);
            if (dialog.exec() == QDialog::Accepted)
                answer = dialog.answer();
        }
        if (!answer || answer->password.empty())
            return;
        password = answer->password;
        if (answer->keep && !store.save(sync.server, sync.user, *password))
            prompt_.message(gbk("密码无法保存: ") + store.error(), gbk("同步"), PromptIcon::Warning);
    }

    syncing_ = true;
    exchange::SyncReport report;
    {
        // One step: an undo takes the whole sync back, and the next sync sends that.
        const book::EditStep step(book_->history(), gbk("同步"));
        ui::WorkProgress progress(QStringLiteral("正在同步……"), this);
        exchange::SyncOptions options;
        options.progress = [&progress](int done, int total) { return progress.report(done, total); };
        report = exchange::syncBook(*book_, exchange::syncAccount(sync, *password), options);
    }
    syncing_ = false;
    // The sync renumbers, counts and gives icons; the columns fit as after an import.
    if (report.downloaded + report.updatedHere + report.deletedHere > 0) {
        book_->grid().FitColumnsToText();
        book_->grid().Invalidate();
    }
    grid_->viewport()->update();

    if (!timed) {
        prompt_.message(report.message(), gbk("同步"), report.ok() ? PromptIcon::Information : PromptIcon::Warning);
        return;
    }
    if (!report.ok()) {
        timedFailed(report.message(), report.bookSaveFailed ? std::string("save")
                                                            : "sync " + std::to_string(static_cast<int>(report.outcome.failure)) +
                                                                  " " + std::to_string(report.outcome.status));
        return;
    }
    lastTimedFailure_.clear();
    showPassingStatus(QStringLiteral("  已同步"));
}

void CAddressBookDlg::followSyncInterval()
{
    const int minutes = book::Settings(programDir_).syncSettings().intervalMinutes;
    if (minutes <= 0) {
        syncTimer_.stop();
        return;
    }
    const int ms = minutes * 60 * 1000;
    if (!syncTimer_.isActive() || syncTimer_.interval() != ms)
        syncTimer_.start(ms);
}

void CAddressBookDlg::showPassingStatus(const QString& text)
{
    panes_[0]->setText(text);
    passingStatusTimer_.start(kPassingStatusMs);
}

} // namespace lv::app
