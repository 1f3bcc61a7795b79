#pragma once
// The main window: the contact grid with its filter controls, the menu bar, the
// toolbar, the status bar with clock and lamp, the record menu and the notification
// area icon. It owns no files and decides nothing about contacts: every command goes
// to an operation of the core, and everything it says goes through the prompt.

#include "app/CSyncPasswordDlg.h"
#include "app/ContactActions.h"
#include "app/Finder.h"
#include "app/RecordEditing.h"
#include "book/ContactBook.h"
#include "ui/grid/ImageList.h"

#include <QMainWindow>
#include <QSize>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QSystemTrayIcon;
class QToolBar;

namespace lv {
class Prompt;
}

namespace lv::ui {
class BCMenu;
class CBalloonTip;
class CFlatButton;
class CIconButton;
class CStatusLamp;
} // namespace lv::ui

namespace lv::ui::grid {
class CGridCtrl;
} // namespace lv::ui::grid

namespace lv::app {

// The commands of the menus, the toolbar and the tray menu.
enum Command : int {
    kCmdFrequent = 32771,
    kCmdStatistics = 32772,
    kCmdSettings = 32773,
    kCmdSave = 32774,
    kCmdPrintPreview = 32775,
    kCmdPrint = 32776,
    kCmdBackup = 32777,
    kCmdExport = 32778,
    kCmdImport = 32779,
    kCmdExit = 32780,
    kCmdAddRecord = 32781,
    kCmdModifyRecord = 32782,
    kCmdDeleteRecord = 32783,
    kCmdViewRecord = 32784,
    kCmdBusinessCard = 32785,
    kCmdPhoto = 32786,
    kCmdMoveUp = 32787,
    kCmdMoveDown = 32788,
    kCmdAreaLookup = 32789,
    kCmdIntlLookup = 32790,
    kCmdWorldTime = 32791,
    kCmdCalendar = 32792,
    kCmdHelp = 32793,
    kCmdAbout = 32794,
    kCmdTrayShow = 32795,
    kCmdTrayExit = 32796,
    kCmdHide = 32797,
    kCmdDialMobile = 32810,
    kCmdDialHome = 32811,
    kCmdDialOffice = 32812,
    kCmdHomePage = 32813,
    kCmdEmail = 32814,
    kCmdUndo = 32815,
    kCmdRedo = 32816,
    kCmdFindDuplicates = 32830,
    kCmdSync = 32831,
    kCmdGroupEmail = 65535,
};

// The help topic of "(&U)如何使用......".
inline constexpr int kHelpTopicUsage = 3;
// The window's title.
inline constexpr const char* kMainWindowTitle = "LorvaneV3.2";

class CAddressBookDlg : public QMainWindow {
    Q_OBJECT
public:
    // Runs the record dialog on a row in a mode; on OK the dialog itself writes the
    // table through editing. Returns the dialog's result.
    using RecordDialogFunction = std::function<int(book::ContactBook& book, RecordEditing& editing,
                                                   ContactActions& actions, RecordMode mode, int row,
                                                   QWidget* parent)>;

    // Builds the window over the book in programDirectory and loads it; the registry
    // file is where the QQ messenger's install directory is looked up.
    CAddressBookDlg(std::string programDirectory, Prompt& prompt, std::string registryFile,
                    QWidget* parent = nullptr);
    ~CAddressBookDlg() override;

    // The record dialog the record commands run; unset means the dialog is not available.
    RecordDialogFunction recordDialog;
    // Shows the About dialog over the window.
    std::function<void(QWidget* parent)> aboutDialog;
    // Asks for the sync password of an account the store has none for; nullopt when
    // cancelled. Unset, CSyncPasswordDlg asks over the window.
    std::function<std::optional<SyncPasswordAnswer>(const std::string& server, const std::string& user)>
        syncPasswordDialog;

    // Returns the contact table.
    book::ContactBook& book() { return *book_; }
    // Returns the contact grid.
    ui::grid::CGridCtrl& grid() { return *grid_; }
    // Returns the filters over the table.
    Finder& finder() { return *finder_; }
    // Returns the record operations.
    RecordEditing& editing() { return *editing_; }
    // Returns the contact actions.
    ContactActions& actions() { return *actions_; }
    // Returns the program directory.
    const std::string& programDirectory() const { return programDir_; }
    // Returns the mode of the record dialog while it runs, View otherwise.
    RecordMode recordMode() const { return recordMode_; }

    // Shows the window, maximised when it was maximised as it last closed.
    void showAsLastClosed();
    // Carries out a command of the menus, the toolbar or the tray menu.
    void OnCommand(int command);
    // Returns the record menu, the grid's context menu.
    ui::BCMenu* recordMenu() const { return recordMenu_; }
    // Returns the tray icon, or null before the window was first hidden to it.
    QSystemTrayIcon* trayIcon() const { return tray_; }

    // Ends the program with code after a failure it cannot go on from, offering to
    // save the book first; stays when that save fails, so no contact is lost.
    void EndWithCode(int code);
    // The code EndWithCode ended with, if it did.
    std::optional<int> endCode() const { return endCode_; }
    // Returns the timer of the timed sync; it runs while SyncInterval is above 0.
    const QTimer& syncTimer() const { return syncTimer_; }
    // Takes one turn of the timed sync now, as its timer does: skipped while a dialog
    // or a menu is open or a sync runs.
    void OnSyncTimer();

signals:
    // The window closed for good: the exit dialogue said yes.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // construction and layout (CAddressBookDlg.cpp)
    void buildClient();
    void buildStatusBar();
    void buildBalloonTips();
    void loadBook();
    void showStatus();
    void clientResized(const QSize& size);
    void writeWindowPosition();
    bool leavesUndoToBook(QObject* watched, QKeyEvent* key) const;

    // menus and toolbar (CAddressBookDlgMenus.cpp)
    void buildMainMenu();
    void buildToolBar();
    void buildRecordMenu();
    void buildTrayIcon();

    // commands (CAddressBookDlgCommands.cpp)
    void EditRecord(RecordMode mode);
    void DeleteRecord();
    void MoveUp();
    void MoveDown();
    void UndoCommand(bool undoing);
    void updateUndoItems();
    void Dial(int row, int col);
    void EmailCurrent();
    void HomePageCurrent();
    void SaveBookCommand();
    void ExitCommand();
    void HideToTray();
    void ShowFromTray();
    void ShowHelp();
    void ShowAbout();
    void OnFrequentContacts();
    void OnStatistics();
    void OnFindDuplicates();
    void OnSettings();
    void OnBackup();
    void OnExport();
    void OnImport();
    void OnBusinessCard();
    void OnPhoto();
    void OnAreaLookup();
    void OnIntlLookup();
    void OnWorldTime();
    void OnCalendar();
    void notAvailable(const char* featureUtf8);
    void OnGridClick(int row, int col);
    void OnGridDoubleClick(int row, int col);
    void OnGridRightClick(int row, int col, const QPoint& globalPos);

    // sync with the CardDAV server (CAddressBookDlgSync.cpp)
    void OnSync();
    // Runs a sync; a timed one says nothing in message boxes and asks for nothing.
    void runSync(bool timed);
    // Starts, restarts or stops the timed sync as SyncInterval says.
    void followSyncInterval();
    // Shows text in pane 0 until the book's own status comes back after a while.
    void showPassingStatus(const QString& text);

    // finding (CAddressBookDlgFind.cpp)
    void connectFinding();
    void syncGroupBox();
    void OnGroupSelected(int index);
    void OnIndexChanged();
    void OnSearch();
    void OnSearchTextChanged();
    void OnLetter(char letter);
    void OnShowEveryone();
    void OnInitialsChanged();
    void OnQuickFindChanged();

    std::string programDir_;
    Prompt& prompt_;
    std::string registryFile_;

    ui::grid::CGridCtrl* grid_ = nullptr;
    std::unique_ptr<book::ContactBook> book_;
    std::unique_ptr<Finder> finder_;
    std::unique_ptr<RecordEditing> editing_;
    std::unique_ptr<DesktopTelephony> telephony_;
    std::unique_ptr<ContactActions> actions_;
    ui::grid::ImageList groupIcons_;
    RecordMode recordMode_ = RecordMode::View;

    QWidget* client_ = nullptr;
    QComboBox* groupBox_ = nullptr;
    QComboBox* indexBox_ = nullptr;
    QLineEdit* indexEdit_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QLineEdit* initialsEdit_ = nullptr;
    QLineEdit* quickFindEdit_ = nullptr;
    ui::CIconButton* searchButton_ = nullptr;
    ui::CIconButton* photoButton_ = nullptr;
    QLabel* photoLabel_ = nullptr;
    ui::CIconButton* moveUpButton_ = nullptr;
    ui::CIconButton* moveDownButton_ = nullptr;
    ui::CIconButton* showEveryoneButton_ = nullptr;
    std::array<ui::CFlatButton*, 24> letterButtons_{};

    QToolBar* toolBar_ = nullptr;
    ui::BCMenu* mainMenu_ = nullptr;
    ui::BCMenu* recordMenu_ = nullptr;
    ui::BCMenu* trayMenu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    ui::CBalloonTip* balloon_ = nullptr;

    std::array<QLabel*, 5> panes_{};
    ui::CStatusLamp* lamp_ = nullptr;
    QTimer clockTimer_;
    QTimer blinkTimer_;
    QTimer syncTimer_;
    QTimer passingStatusTimer_;
    bool syncing_ = false;
    // The last timed sync's failure, shown once in the status bar.
    std::string lastTimedFailure_;

    std::optional<QSize> clientSize_;
    bool exitConfirmed_ = false;
    std::optional<int> endCode_;
};

} // namespace lv::app
