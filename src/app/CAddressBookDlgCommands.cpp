// Command routing of the main window: record commands, contact actions, save, exit,
// the notification area, help, and the features still to come.

#include "app/CAddressBookDlg.h"

#include "app/CDialDlg.h"
#include "app/CHelpWindow.h"
#include "app/CPhotoDlg.h"
#include "app/CUsualDlg.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "book/EditHistory.h"
#include "exchange/Backup.h"
#include "exchange/CExportDlg.h"
#include "exchange/CImportDlg.h"
#include "exchange/Import.h"
#include "settings/CPropertySet.h"
#include "tools/CCardDlg.h"
#include "tools/CDuplicatesDlg.h"
#include "tools/CSheetInfo.h"
#include "tools/CStatisticsDlg.h"
#include "ui/BCMenu.h"
#include "ui/CSkinFrame.h"
#include "ui/WaitCursor.h"
#include "ui/WorkProgress.h"
#include "ui/grid/CGridCtrl.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QSystemTrayIcon>

namespace lv::app {

// Every value of the Command enum has a case here, so only an id outside the enum reaches the
// default and does nothing. Exit and TrayExit share one exit path, and the two print commands go
// straight to the grid.
void CAddressBookDlg::OnCommand(int command)
{
    switch (command) {
    case kCmdFrequent: OnFrequentContacts(); break;
    case kCmdStatistics: OnStatistics(); break;
    case kCmdFindDuplicates: OnFindDuplicates(); break;
    case kCmdSettings: OnSettings(); break;
    case kCmdSave: SaveBookCommand(); break;
    case kCmdPrintPreview: grid_->PrintPreview(); break;
    case kCmdPrint: grid_->PrintGrid(); break;
    case kCmdBackup: OnBackup(); break;
    case kCmdExport: OnExport(); break;
    case kCmdImport: OnImport(); break;
    case kCmdSync: OnSync(); break;
    case kCmdExit:
    case kCmdTrayExit: ExitCommand(); break;
    case kCmdAddRecord: EditRecord(RecordMode::Add); break;
    case kCmdModifyRecord: EditRecord(RecordMode::Modify); break;
    case kCmdViewRecord: EditRecord(RecordMode::View); break;
    case kCmdDeleteRecord: DeleteRecord(); break;
    case kCmdBusinessCard: OnBusinessCard(); break;
    case kCmdPhoto: OnPhoto(); break;
    case kCmdMoveUp: MoveUp(); break;
    case kCmdMoveDown: MoveDown(); break;
    case kCmdUndo: UndoCommand(true); break;
    case kCmdRedo: UndoCommand(false); break;
    // Without a current record the focus row is the title row or none: the dialog then
    // opens with the titles or with nothing, and the user may still type a number.
    case kCmdDialMobile: Dial(grid_->model().GetFocusCell().row, book::kColMobile); break;
    case kCmdDialHome: Dial(grid_->model().GetFocusCell().row, book::kColHome); break;
    case kCmdDialOffice: Dial(grid_->model().GetFocusCell().row, book::kColOffice); break;
    case kCmdEmail: EmailCurrent(); break;
    case kCmdHomePage: HomePageCurrent(); break;
    // Group email is not tied to a row, so it goes to the actions without reading the focus cell.
    case kCmdGroupEmail: actions_->GroupEmail(); break;
    case kCmdAreaLookup: OnAreaLookup(); break;
    case kCmdIntlLookup: OnIntlLookup(); break;
    case kCmdWorldTime: OnWorldTime(); break;
    case kCmdCalendar: OnCalendar(); break;
    case kCmdHelp: ShowHelp(); break;
    case kCmdAbout: ShowAbout(); break;
    case kCmdTrayShow: ShowFromTray(); break;
    case kCmdHide: HideToTray(); break;
    default: break;
    }
}

// --- records ---------------------------------------------------------------------------

void CAddressBookDlg::EditRecord(RecordMode mode)
{
    // With no recordDialog set, all three record modes (Add, Modify, View) end in the
    // not-available message instead of opening anything.
    if (!recordDialog) {
        notAvailable("记录编辑");
        return;
    }
    // BeginEdit takes only the mode and picks the row itself. When it gives none, no dialog opens
    // and recordMode_ stays View.
    const std::optional<int> row = editing_->BeginEdit(mode);
    if (!row)
        return;
    // The mode is held only while the dialog runs, so recordMode() reads View again once the
    // dialog returns.
    recordMode_ = mode;
    recordDialog(*book_, *editing_, *actions_, mode, *row, this);
    recordMode_ = RecordMode::View;
}

void CAddressBookDlg::DeleteRecord()
{
    editing_->DeleteRecord();
}

void CAddressBookDlg::MoveUp()
{
    editing_->MoveUp();
}

void CAddressBookDlg::MoveDown()
{
    editing_->MoveDown();
}

void CAddressBookDlg::UndoCommand(bool undoing)
{
    const ui::WaitCursor wait;
    // A false result from Undo or Redo means nothing changed, so the grid is neither scrolled nor
    // repainted.
    if (!(undoing ? book_->Undo() : book_->Redo()))
        return;
    // Row 0 is the grid's title row and records start at 1. The grid scrolls only when a record is
    // current, and it scrolls to that record's name column.
    const int row = book_->currentRecord();
    if (row > 0)
        grid_->EnsureVisible(row, book::kColName);
    // The repaint happens whether or not a row was scrolled to, so the cells the undo changed show
    // at once.
    grid_->viewport()->update();
}

void CAddressBookDlg::updateUndoItems()
{
    const book::EditHistory& history = book_->history();
    // findCommand can return null when the menu has no such item; then that item is skipped rather
    // than touched.
    if (QAction* undo = mainMenu_->findCommand(kCmdUndo))
        undo->setEnabled(history.canUndo());
    if (QAction* redo = mainMenu_->findCommand(kCmdRedo))
        redo->setEnabled(history.canRedo());
}

// --- contact actions --------------------------------------------------------------------

void CAddressBookDlg::Dial(int row, int col)
{
    const ui::grid::GridModel& model = grid_->model();
    // The caption, column title and number all come from the grid model. The title is read from
    // row 0, so a title-row call shows the titles as both name and number.
    CDialDlg dialog(*actions_, programDir_, model.GetCellText(row, book::kColName), model.GetCellText(0, col),
                    model.GetCellText(row, col), this);
    // The dialog's help button opens the help window at whichever topic the dialog asks for, over
    // the dialog itself.
    dialog.onHelp = [](int topic, QWidget* asker) { CHelpWindow::open(topic, asker); };
    dialog.exec();
}

void CAddressBookDlg::EmailCurrent()
{
    // Only a record row (above 0) is mailed; with no current record the command does nothing.
    if (const int row = book_->currentRecord(); row > 0)
        actions_->Email(row);
}

void CAddressBookDlg::HomePageCurrent()
{
    if (const int row = book_->currentRecord(); row > 0)
        actions_->HomePage(row);
}

void CAddressBookDlg::OnGridClick(int row, int)
{
    // A negative row means the click hit no cell.
    if (row < 0)
        return;
    // The photo label tells only whether the row's photo cell is empty ("无") or not ("有").
    photoLabel_->setText(book_->cell(row, book::kColPhoto).empty() ? QStringLiteral("无") : QStringLiteral("有"));
}

void CAddressBookDlg::OnGridDoubleClick(int row, int col)
{
    if (row < 0)
        return;
    switch (col) {
    case book::kColMobile:
    case book::kColHome:
    case book::kColOffice: Dial(row, col); break;
    case book::kColEmail: actions_->Email(row); break;
    // The QQ column ignores the row: the actions start the messenger, whose directory is found
    // through the registry file.
    case book::kColQQ: actions_->StartQQ(registryFile_); break;
    case book::kColHomePage: actions_->HomePage(row); break;
    // Every other column, including the name, opens the View dialog. Row 0 passes the check above,
    // so the title row takes this path too.
    default: EditRecord(RecordMode::View); break;
    }
}

void CAddressBookDlg::OnGridRightClick(int row, int col, const QPoint& globalPos)
{
    if (row < 0)
        return;
    // The menu's commands act on the current record: make it the row clicked, as a
    // user pointing at a contact expects.
    if (row >= 1)
        grid_->MoveFocusTo(row, std::max(col, static_cast<int>(book::kColName)));
    // Row 0 still gets the menu without moving the focus, so its commands act on whichever record
    // was current before.
    recordMenu_->popupAt(globalPos);
}

// --- frequent contacts, backup, export and import ----------------------------------------

void CAddressBookDlg::OnFrequentContacts()
{
    CUsualDlg dialog(
        *book_,
        [this](int row) {
            // The focus moves first because EditRecord takes no row of its own and opens on the
            // grid's current position.
            grid_->MoveFocusTo(row, book::kColName);
            EditRecord(RecordMode::View);
        },
        this);
    dialog.exec();
}

void CAddressBookDlg::OnStatistics()
{
    tools::CStatisticsDlg dialog(*book_, this);
    dialog.exec();
}

void CAddressBookDlg::OnFindDuplicates()
{
    tools::DuplicateSets sets;
    {
        // The progress lives only inside this block, so it is gone before the message or the
        // duplicates dialog appears.
        ui::WorkProgress progress(QStringLiteral("正在查找重复联系人..."), this);
        sets = tools::findDuplicateSets(*book_, progress.callback());
        // A cancelled search ends quietly, with neither a message nor the dialog.
        if (progress.cancelled())
            return;
    }
    if (sets.empty()) {
        prompt_.message(gbk("没有找到重复的联系人。"), gbk("提醒"), PromptIcon::Information);
        return;
    }
    // The sets are moved into the dialog, which works on them together with the book and the
    // prompt.
    tools::CDuplicatesDlg dialog(*book_, prompt_, std::move(sets), this);
    dialog.exec();
}

void CAddressBookDlg::OnBusinessCard()
{
    tools::CCardDlg card(*book_, prompt_, this);
    card.exec();
}

void CAddressBookDlg::OnBackup()
{
    const std::optional<std::string> path = prompt_.saveFileName(exchange::backupChoice());
    // A cancelled file choice leaves the book untouched.
    if (!path)
        return;
    // The wait cursor lasts only for the copy to the chosen path.
    const ui::WaitCursor wait;
    (void)exchange::backupBook(*book_, *path);
}

void CAddressBookDlg::OnExport()
{
    exchange::CExportDlg dialog(*book_, this);
    dialog.exec();
}

void CAddressBookDlg::OnImport()
{
    exchange::CImportDlg dialog(this);
    // The import runs only when the dialog was accepted and a type was chosen. An accepted dialog
    // with no type does nothing.
    if (dialog.exec() != QDialog::Accepted || !dialog.type())
        return;
    // The progress stays alive for the whole runImport call, which reports through its callback.
    ui::WorkProgress progress(QStringLiteral("正在导入……"), this);
    (void)exchange::runImport(*book_, *dialog.type(), dialog.defaultFile(), dialog.mode(), progress.callback());
}

// --- photo and calendar ----------------------------------------------------------------

void CAddressBookDlg::OnPhoto()
{
    // The dialog is built even when row is 0 or less, that is, with no current record.
    const int row = book_->currentRecord();
    CPhotoDlg dialog(*book_, row, prompt_, this);
    dialog.exec();
    // The label tells of the clicked row; after a change that is the row just shown.
    if (row > 0)
        OnGridClick(row, book::kColPhoto);
}

void CAddressBookDlg::OnCalendar()
{
    CCalendarDlg dialog(*book_, this);
    dialog.exec();
}

// --- settings ------------------------------------------------------------------------------

void CAddressBookDlg::OnSettings()
{
    // The sheet gets the program's own path encoded for the local file system, a skin loader bound
    // to this window and program directory, and a callback that lets a setting end the program
    // through EndWithCode.
    settings::SheetContext context{*book_,
                                   *grid_,
                                   groupIcons_,
                                   prompt_,
                                   registryFile_,
                                   QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                                   [this](int style) { return ui::loadSkinStyle(*this, programDir_, style); },
                                   [this](int code) { EndWithCode(code); }};
    settings::CPropertySet sheet(std::move(context), this);
    // A cancelled sheet changes nothing here. On OK the sync timer follows the new interval, the
    // grid's colours are reapplied, the hot row is reset and the grid is repainted.
    if (sheet.exec() != QDialog::Accepted)
        return;
    followSyncInterval();
    grid_->model().ApplyColourScheme(sheet.listStyle());
    grid_->ResetHotRow();
    grid_->viewport()->update();
}

// --- book, exit and the notification area --------------------------------------------------

void CAddressBookDlg::SaveBookCommand()
{
    book_->SaveCommand();
}

void CAddressBookDlg::ExitCommand()
{
    // A "no" in the exit dialogue keeps the window exactly as it is.
    if (!book_->ExitDialogue())
        return;
    // Setting exitConfirmed_ before close() makes closeEvent accept without asking a second time.
    exitConfirmed_ = true;
    close();
}

void CAddressBookDlg::EndWithCode(int code)
{
    // When the offer to save fails, the program stays and endCode_ remains unset.
    if (!book_->OfferSaveBeforeEnd())
        return;
    // The code is stored before close(), so endCode() already holds it when finished is emitted.
    endCode_ = code;
    exitConfirmed_ = true;
    close();
}

void CAddressBookDlg::closeEvent(QCloseEvent* event)
{
    // Only a close that no command confirmed asks here, for example the title bar's close button.
    if (!exitConfirmed_) {
        // The close button takes the tray icon away whatever the answer.
        if (tray_)
            tray_->hide();
        exitConfirmed_ = book_->ExitDialogue();
    }
    if (!exitConfirmed_) {
        // Ignoring the event keeps the window open, and exitConfirmed_ stays false, so the next
        // close asks again.
        event->ignore();
        return;
    }
    event->accept();
    // finished is emitted only on an accepted close, never on an ignored one.
    emit finished();
}

void CAddressBookDlg::HideToTray()
{
    // Without a notification area the window could not be brought back: minimise it.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    // The tray icon and its menu are built on the first hide only; later calls reuse them.
    buildTrayIcon();
    tray_->show();
    hide();
}

void CAddressBookDlg::ShowFromTray()
{
    // showNormal brings the window back whether it was hidden to the tray or minimised. raise and
    // activateWindow then bring it to the front with focus.
    showNormal();
    raise();
    activateWindow();
}

// --- help and features still to come ------------------------------------------------------

void CAddressBookDlg::ShowHelp()
{
    CHelpWindow::open(kHelpTopicUsage, this);
}

void CAddressBookDlg::ShowAbout()
{
    if (aboutDialog)
        aboutDialog(this);
    else
        notAvailable("关于");
}

void CAddressBookDlg::notAvailable(const char* featureUtf8)
{
    // The message is assembled from GBK pieces, with the UTF-8 feature name converted in between
    // the quotation marks.
    prompt_.message(gbk("“") + gbk(featureUtf8) + gbk("”功能尚未提供。"), gbk("提醒"), PromptIcon::Information);
}

void CAddressBookDlg::OnAreaLookup()
{
    // The three lookup commands share one sheet window and differ only in the page it opens on.
    tools::CSheetInfo::run(programDir_, prompt_, tools::CSheetInfo::kPagePostNO, this);
}
void CAddressBookDlg::OnIntlLookup()
{
    tools::CSheetInfo::run(programDir_, prompt_, tools::CSheetInfo::kPageWorld, this);
}
void CAddressBookDlg::OnWorldTime()
{
    tools::CSheetInfo::run(programDir_, prompt_, tools::CSheetInfo::kPageWorldTime, this);
}

} // namespace lv::app
