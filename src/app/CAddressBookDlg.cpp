#include "app/CAddressBookDlg.h"

#include "app/LayoutFlags.h"
#include "base/Gbk.h"
#include "book/EditHistory.h"
#include "book/Settings.h"
#include "ui/QtText.h"
#include "ui/CBalloonTip.h"
#include "ui/CFlatButton.h"
#include "ui/CIconButton.h"
#include "ui/CSkinFrame.h"
#include "ui/CStatusLamp.h"
#include "ui/Fonts.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTime>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>

namespace lv::app {

namespace {

// The property that carries a control's layout flag.
constexpr const char* kLayoutFlagProperty = "layoutFlag";

constexpr int kMargin = 6;
constexpr int kTopBandHeight = 40;   // the row of filter frames
constexpr int kBottomBandHeight = 38; // the frame of letter buttons
constexpr int kControlHeight = 24;
constexpr int kPictureButtonSize = 30;
constexpr int kGridDesignHeight = 420;

// The width of the status bar that is not pane 0.
constexpr int kOtherPanesWidth = 590;
constexpr int kPaneWidths[] = {0, 130, 80, 90};

const char* const kLetters = "ABCDEFGHJKLMNOPQRSTWXYZ";

void setLayoutFlag(QWidget* widget, int flag)
{
    widget->setProperty(kLayoutFlagProperty, flag);
}

// Gives an edit the grey field and dark blue text of the main window's three edits.
void paintEdit(QLineEdit* edit)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, QColor(227, 227, 227));
    pal.setColor(QPalette::Text, QColor(0, 0, 196));
    edit->setPalette(pal);
}

// Returns the pictures of the sixteen groups, drawn at 16 × 16.
ui::grid::ImageList groupIconList()
{
    ui::grid::ImageList list;
    list.size = QSize(16, 16);
    for (int i = 0; i < 16; ++i)
        list.images.push_back(QIcon(QStringLiteral(":/app/group%1.svg").arg(i, 2, 10, QLatin1Char('0'))).pixmap(16, 16));
    return list;
}

} // namespace

CAddressBookDlg::CAddressBookDlg(std::string programDirectory, Prompt& prompt, std::string registryFile,
                                 QWidget* parent)
    : QMainWindow(parent), programDir_(std::move(programDirectory)), prompt_(prompt),
      registryFile_(std::move(registryFile))
{
    setObjectName(QStringLiteral("CAddressBookDlg"));
    setWindowIcon(QIcon(QStringLiteral(":/app/lorvane.svg")));

    // The controls exist before anything is set up, as a dialog's do; the table they
    // show is the grid's model.
    buildClient();
    book_ = std::make_unique<book::ContactBook>(grid_->model(), prompt_, programDir_);
    finder_ = std::make_unique<Finder>(*book_);
    editing_ = std::make_unique<RecordEditing>(*book_);
    telephony_ = std::make_unique<DesktopTelephony>(prompt_);
    actions_ = std::make_unique<ContactActions>(*book_, *telephony_);

    buildMainMenu();
    buildRecordMenu();
    buildBalloonTips();
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    buildToolBar();
    buildStatusBar();

    const auto showClock = [this] { panes_[4]->setText(QTime::currentTime().toString(QStringLiteral(" hh:mm:ss"))); };
    showClock();
    connect(&clockTimer_, &QTimer::timeout, this, showClock);
    clockTimer_.start(1000);
    connect(&blinkTimer_, &QTimer::timeout, this, [this] { lamp_->flash(200); });
    blinkTimer_.start(1000);

    book_->onStatusChanged = [this] { showStatus(); };
    book_->onGroupBoxChanged = [this] { syncGroupBox(); };
    book_->history().onChanged = [this] { updateUndoItems(); };
    loadBook();
    updateUndoItems();
    connectFinding();
    connect(&syncTimer_, &QTimer::timeout, this, &CAddressBookDlg::OnSyncTimer);
    passingStatusTimer_.setSingleShot(true);
    connect(&passingStatusTimer_, &QTimer::timeout, this, &CAddressBookDlg::showStatus);
    followSyncInterval();
    initialsEdit_->setFocus();

    // The window opens at the size the controls were placed for, or wider when the
    // toolbar needs it; the resize rule takes the controls along from there.
    clientSize_ = client_->minimumSize();
    resize(std::max(client_->minimumWidth(), toolBar_->sizeHint().width()), sizeHint().height());
    // The window style's skin goes on before the window first shows.
    ui::loadSkinStyle(*this, programDir_, book::Settings(programDir_).skinStyle());
}

CAddressBookDlg::~CAddressBookDlg()
{
    writeWindowPosition();
    clockTimer_.stop();
    blinkTimer_.stop();
    syncTimer_.stop();
    passingStatusTimer_.stop();
    book_->onStatusChanged = nullptr;
    book_->onGroupBoxChanged = nullptr;
    book_->history().onChanged = nullptr;
    book_->detachFromGrid();
    // The controls go first, while the table and filters their signals reach still exist.
    delete takeCentralWidget();
    client_ = nullptr;
    grid_ = nullptr;
}

void CAddressBookDlg::writeWindowPosition()
{
    const book::Settings settings(programDir_);
    // The position is a convenience: a read-only folder loses it and nothing else.
    (void)settings.writeWindowPosition(x(), y());
    (void)settings.writeWindowMaximized(isMaximized());
}

void CAddressBookDlg::showAsLastClosed()
{
    if (book::Settings(programDir_).windowMaximized())
        showMaximized();
    else
        show();
}

// --- the controls ----------------------------------------------------------------------

void CAddressBookDlg::buildClient()
{
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    const QFontMetrics fm(font());
    const auto labelWidth = [&](const QString& text) { return fm.horizontalAdvance(text) + 4; };
    const auto label = [&](const QString& text, const char* name) {
        auto* l = new QLabel(text, client_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto place = [](QWidget* w, int x, int y, int width, int height, int flag) {
        w->setGeometry(x, y, width, height);
        setLayoutFlag(w, flag);
    };
    const auto frameAround = [&](int left, int right, int top, int height, int flag, const char* name) {
        auto* f = new QFrame(client_);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        place(f, left, top, right - left, height, flag);
        f->lower();
        return f;
    };
    const auto pictureButton = [&](const char* picture, const QString& tip, const char* name) {
        auto* b = new ui::CIconButton(client_);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcons(QString::fromLatin1(picture));
        b->setToolTip(tip);
        return b;
    };

    // Top band: group, index, photo, move and search frames, left to right; only the
    // search frame grows with the window.
    const int bandTop = 4;
    const int rowY = bandTop + (kTopBandHeight - kControlHeight) / 2;
    const int buttonY = bandTop + (kTopBandHeight - kPictureButtonSize) / 2;
    int x = kMargin;

    int left = x;
    x += 6;
    QLabel* groupLabel = label(QStringLiteral("分组："), "groupLabel");
    place(groupLabel, x, rowY, labelWidth(groupLabel->text()), kControlHeight, kLayoutFixed);
    x += groupLabel->width();
    groupBox_ = new QComboBox(client_);
    groupBox_->setObjectName(QStringLiteral("groupBox"));
    groupBox_->setIconSize(QSize(16, 16));
    place(groupBox_, x, rowY, 112, kControlHeight, kLayoutFixed);
    x += groupBox_->width() + 4;
    showEveryoneButton_ = pictureButton(":/app/b-everyone.svg", QStringLiteral("显示所有人"), "showEveryoneButton");
    place(showEveryoneButton_, x, buttonY, kPictureButtonSize, kPictureButtonSize, kLayoutFixed);
    x += kPictureButtonSize + 6;
    frameAround(left, x, bandTop, kTopBandHeight, kLayoutFixed, "groupFrame");

    left = x += 4;
    x += 6;
    QLabel* indexLabel = label(QStringLiteral("索引："), "indexLabel");
    place(indexLabel, x, rowY, labelWidth(indexLabel->text()), kControlHeight, kLayoutFixed);
    x += indexLabel->width();
    indexBox_ = new QComboBox(client_);
    indexBox_->setObjectName(QStringLiteral("indexBox"));
    place(indexBox_, x, rowY, 92, kControlHeight, kLayoutFixed);
    x += indexBox_->width() + 4;
    QLabel* forLabel = label(QStringLiteral("为"), "forLabel");
    place(forLabel, x, rowY, labelWidth(forLabel->text()), kControlHeight, kLayoutFixed);
    x += forLabel->width();
    indexEdit_ = new QLineEdit(client_);
    indexEdit_->setObjectName(QStringLiteral("indexEdit"));
    place(indexEdit_, x, rowY, 90, kControlHeight, kLayoutFixed);
    x += indexEdit_->width() + 6;
    frameAround(left, x, bandTop, kTopBandHeight, kLayoutFixed, "indexFrame");

    left = x += 4;
    x += 4;
    photoButton_ = pictureButton(":/app/b-photo.svg", QStringLiteral("显示相片"), "photoButton");
    photoButton_->setText(QStringLiteral("查看相片"));
    const int photoWidth = photoButton_->sizeHint().width() + 4;
    place(photoButton_, x, buttonY, photoWidth, kPictureButtonSize, kLayoutFixed);
    x += photoWidth + 2;
    photoLabel_ = label(QStringLiteral("无"), "photoLabel");
    photoLabel_->setAlignment(Qt::AlignCenter);
    place(photoLabel_, x, rowY, labelWidth(QStringLiteral("有")) + 4, kControlHeight, kLayoutFixed);
    x += photoLabel_->width() + 4;
    frameAround(left, x, bandTop, kTopBandHeight, kLayoutFixed, "photoFrame");

    left = x += 4;
    x += 4;
    moveUpButton_ = pictureButton(":/app/b-up.svg", QStringLiteral("上移记录的位置"), "moveUpButton");
    place(moveUpButton_, x, buttonY, kPictureButtonSize, kPictureButtonSize, kLayoutFixed);
    x += kPictureButtonSize + 2;
    moveDownButton_ = pictureButton(":/app/b-down.svg", QStringLiteral("下移记录的位置"), "moveDownButton");
    place(moveDownButton_, x, buttonY, kPictureButtonSize, kPictureButtonSize, kLayoutFixed);
    x += kPictureButtonSize + 4;
    frameAround(left, x, bandTop, kTopBandHeight, kLayoutFixed, "moveFrame");

    left = x += 4;
    x += 6;
    QLabel* searchLabel = label(QStringLiteral("搜索："), "searchLabel");
    place(searchLabel, x, rowY, labelWidth(searchLabel->text()), kControlHeight, kLayoutFixed);
    x += searchLabel->width();
    const int searchEditLeft = x;
    const int searchEditWidth = 170;
    x += searchEditWidth + 4;
    // Quick find sits at the band's right end, after the search button.
    QLabel* quickFindLabel = label(QStringLiteral("快速查找："), "quickFindLabel");
    const int quickFindLabelWidth = labelWidth(quickFindLabel->text());
    const int quickFindEditWidth = 150;
    const int topRight = x + kPictureButtonSize + 10 + quickFindLabelWidth + quickFindEditWidth + 6;

    // Bottom band: the surname letters and the initials edit, which takes what is left.
    QLabel* letterLabel = label(QStringLiteral("按姓氏拼音首字母查找："), "letterLabel");
    const int letterWidth = std::max(22, fm.horizontalAdvance(QStringLiteral("全")) + 8);
    const int initialsLeft = kMargin + 8 + labelWidth(letterLabel->text()) + 4 + 24 * letterWidth + 10;
    QLabel* initialsLabel = label(QStringLiteral("首字母组合:"), "initialsLabel");
    const int bottomRight = initialsLeft + labelWidth(initialsLabel->text()) + 120 + 8;

    const int clientWidth = std::max(topRight, bottomRight) + kMargin;
    const int gridTop = bandTop + kTopBandHeight + 4;
    const int bottomTop = gridTop + kGridDesignHeight + 4;
    const int clientHeight = bottomTop + kBottomBandHeight + 4;

    quickFindEdit_ = new QLineEdit(client_);
    quickFindEdit_->setObjectName(QStringLiteral("quickFindEdit"));
    quickFindEdit_->setPlaceholderText(QStringLiteral("拼音、首字母、电话"));
    const int quickFindLeft = clientWidth - kMargin - 6 - quickFindEditWidth;
    place(quickFindEdit_, quickFindLeft, rowY, quickFindEditWidth, kControlHeight, kMoveRight);
    place(quickFindLabel, quickFindLeft - quickFindLabelWidth, rowY, quickFindLabelWidth, kControlHeight, kMoveRight);

    searchEdit_ = new QLineEdit(client_);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    const int searchRight = quickFindLeft - quickFindLabelWidth - 10 - kPictureButtonSize - 4;
    place(searchEdit_, searchEditLeft, rowY, searchRight - searchEditLeft, kControlHeight, kWiden);
    searchButton_ = pictureButton(":/app/b-search.svg", QStringLiteral("搜索"), "searchButton");
    place(searchButton_, searchRight + 4, buttonY, kPictureButtonSize, kPictureButtonSize, kMoveRight);
    frameAround(left, clientWidth - kMargin, bandTop, kTopBandHeight, kWiden, "searchFrame");

    grid_ = new ui::grid::CGridCtrl(client_);
    place(grid_, kMargin, gridTop, clientWidth - 2 * kMargin, kGridDesignHeight, kWiden | kHeighten);

    const int letterY = bottomTop + (kBottomBandHeight - kControlHeight) / 2;
    x = kMargin + 8;
    place(letterLabel, x, letterY, labelWidth(letterLabel->text()), kControlHeight, kMoveDown);
    x += letterLabel->width() + 4;
    for (int i = 0; i < 24; ++i) {
        const QString text = i < 23 ? QString(QLatin1Char(kLetters[i])) : QStringLiteral("全");
        auto* b = new ui::CFlatButton(text, client_);
        b->setObjectName(i < 23 ? QStringLiteral("letter%1").arg(text) : QStringLiteral("letterAll"));
        place(b, x, letterY, letterWidth, kControlHeight, kMoveDown);
        letterButtons_[static_cast<std::size_t>(i)] = b;
        x += letterWidth;
    }
    x = initialsLeft;
    place(initialsLabel, x, letterY, labelWidth(initialsLabel->text()), kControlHeight, kMoveDown);
    x += initialsLabel->width();
    initialsEdit_ = new QLineEdit(client_);
    initialsEdit_->setObjectName(QStringLiteral("initialsEdit"));
    initialsEdit_->setMaxLength(7);
    place(initialsEdit_, x, letterY, clientWidth - kMargin - 8 - x, kControlHeight, kMoveDown | kWiden);
    frameAround(kMargin, clientWidth - kMargin, bottomTop, kBottomBandHeight, kMoveDown | kWiden, "letterFrame");

    for (QLineEdit* edit : {indexEdit_, searchEdit_, initialsEdit_, quickFindEdit_})
        paintEdit(edit);
    client_->setMinimumSize(clientWidth, clientHeight);
    client_->installEventFilter(this);
    indexEdit_->installEventFilter(this);
    initialsEdit_->installEventFilter(this);
}

void CAddressBookDlg::buildBalloonTips()
{
    balloon_ = new ui::CBalloonTip(this);
    balloon_->setObjectName(QStringLiteral("balloonTip"));
    balloon_->setBalloonWidth(200);
    balloon_->setBackgroundColour(QColor(255, 255, 181));
    balloon_->setBorderColour(QColor(0, 0, 255));
    balloon_->setTextFont(30, QStringLiteral("宋体"));
    const QString tips[] = {
        QStringLiteral("请输入姓名拼音首字母组合如:LXM,可找到:李小明和陆星梅 等联系人"),
        QStringLiteral("请输入欲搜索的关键字，并按右边的按纽，则主列表会显示出搜索结果"),
        QStringLiteral("请输入索引值，主列表会即时显示出索引结果"),
    };
    QLineEdit* const edits[] = {initialsEdit_, searchEdit_, indexEdit_};
    // Characters 30 high leave room for four of them on a line of a balloon 200 wide, so
    // the balloon grows downwards until the longest sentence fits inside its ellipse.
    const QFontMetrics fm(balloon_->font());
    int height = ui::CBalloonTip::kDefaultHeight;
    for (std::size_t i = 0; i < 3; ++i) {
        balloon_->addTool(edits[i], tips[i], QColor(255, 0, 0));
        for (;;) {
            const QRectF area = balloon_->textRect();
            const QRect needed = fm.boundingRect(QRect(0, 0, static_cast<int>(area.width()), 10000),
                                                 Qt::AlignCenter | Qt::TextWordWrap, tips[i]);
            if (needed.height() <= area.height())
                break;
            balloon_->setBalloonHeight(height += 10);
        }
    }
}

namespace {

// The first pane takes the window's width less the others. A fixed width would become
// the window's least width too, so a window once maximised could never narrow again:
// this pane asks for its width but gives it up when the window gets smaller.
class WidthPane final : public QLabel {
public:
    using QLabel::QLabel;
    void setWantedWidth(int width)
    {
        if (width == wanted_)
            return;
        wanted_ = width;
        updateGeometry();
    }
    QSize sizeHint() const override { return {wanted_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int wanted_ = 0;
};

} // namespace

void CAddressBookDlg::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(180, 180, 180));
    bar->setPalette(pal);
    bar->setAutoFillBackground(true);
    for (int i = 0; i < 5; ++i) {
        QLabel* pane = i == 0 ? new WidthPane(bar) : new QLabel(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        // Pane 0 is a normal pane, the others stand out.
        pane->setFrameStyle(QFrame::Panel | (i == 0 ? QFrame::Sunken : QFrame::Raised));
        if (i > 0 && i < 4)
            pane->setFixedWidth(kPaneWidths[i]);
        if (i == 4)
            pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral(" 00:00:00")) + 12);
        bar->addWidget(pane, i == 4 ? 1 : 0);
        panes_[static_cast<std::size_t>(i)] = pane;
    }
    panes_[3]->setText(QStringLiteral("Lorvane"));
    // The lamp sits in the pane that has no text.
    lamp_ = new ui::CStatusLamp(panes_[2]);
    lamp_->setObjectName(QStringLiteral("statusLamp"));
    auto* lampLayout = new QHBoxLayout(panes_[2]);
    lampLayout->setContentsMargins(0, 0, 0, 0);
    lampLayout->addWidget(lamp_, 0, Qt::AlignCenter);
    lamp_->set(ui::CStatusLamp::kGreen, ui::CStatusLamp::kDark);
    setStatusBar(bar);
}

void CAddressBookDlg::loadBook()
{
    // An unreadable lorv.ini was said; the program goes on with the defaults.
    (void)book_->checkSettingsFile();
    book_->loadGroupsFromSettings();
    book_->Shape();
    for (int c = book::kColName; c <= book::kColHomePage; ++c)
        indexBox_->addItem(ui::gbkToQString(book::columnTitle(c)));
    indexBox_->setCurrentIndex(0);
    groupIcons_ = groupIconList();
    grid_->SetImageList(&groupIcons_);
    book_->startupLoad();
    const book::Settings settings(programDir_);
    book_->ApplyShownFields(settings.readText(book::SettingKey::FieldCheckedText),
                            settings.readInt(book::SettingKey::FieldCheckedCount), settings.uiStyle());
    book_->setRecordCountText(book::totalText(book_->dataRowCount()));
    book_->clearModified();
    showStatus();
}

void CAddressBookDlg::showStatus()
{
    panes_[0]->setText(ui::gbkToQString(book_->pane0()));
    // Pane 1 is 130 wide, yet a group's count ("总共30条记录  朋友组有6人") needs more: it
    // takes what it needs from the clock's pane, which has room to spare.
    const QString count = ui::gbkToQString(book_->recordCountText());
    panes_[1]->setText(count);
    panes_[1]->setFixedWidth(std::max(kPaneWidths[1], panes_[1]->fontMetrics().horizontalAdvance(count) + 12));
    lamp_->set(static_cast<int>(book_->lamp()), ui::CStatusLamp::kDark);
}

// --- size and keys -----------------------------------------------------------------------

void CAddressBookDlg::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Within a skin's frame, when there is one.
    static_cast<WidthPane*>(panes_[0])->setWantedWidth(std::max(0, contentsRect().width() - kOtherPanesWidth));
    // At once, as a fixed width would: the bar's own request would come after this size.
    if (QLayout* layout = statusBar()->layout())
        layout->activate();
}

void CAddressBookDlg::clientResized(const QSize& size)
{
    if (isMinimized())
        return;
    // The toolbar and the status bar are not in the client area: the main window's own
    // layout keeps the toolbar in place and stretches the status bar along the bottom.
    if (clientSize_) {
        const int dx = size.width() - clientSize_->width();
        const int dy = size.height() - clientSize_->height();
        for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QVariant flag = child->property(kLayoutFlagProperty);
            if (!flag.isValid())
                continue;
            const QRect g = child->geometry();
            const LayoutRect r = applyLayoutFlag({g.x(), g.y(), g.width(), g.height()}, flag.toInt(), dx, dy);
            child->setGeometry(r.x, r.y, r.width, r.height);
        }
        client_->update();
    }
    clientSize_ = size;
}

void CAddressBookDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape neither close the window nor press a button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

// A text box claims Ctrl+Z and Ctrl+Y even with nothing of its own to undo, and one
// of them has the keyboard when the window opens: then the keys undo the book's edits.
bool CAddressBookDlg::leavesUndoToBook(QObject* watched, QKeyEvent* key) const
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (edit != searchEdit_ && edit != indexEdit_ && edit != initialsEdit_ && edit != quickFindEdit_))
        return false;
    const QKeyCombination combination = key->keyCombination();
    if (combination == QKeyCombination(Qt::CTRL | Qt::Key_Z))
        return !edit->isUndoAvailable();
    if (combination == QKeyCombination(Qt::CTRL | Qt::Key_Y))
        return !edit->isRedoAvailable();
    return false;
}

bool CAddressBookDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize)
        clientResized(static_cast<QResizeEvent*>(event)->size());
    else if (watched == searchEdit_ && event->type() == QEvent::FocusIn)
        finder_->GroupReset();
    else if (watched == quickFindEdit_ && event->type() == QEvent::FocusIn)
        finder_->PrepareQuickFind();
    else if (watched == quickFindEdit_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape empties the box, and an empty box shows everyone even when it was empty.
        const QSignalBlocker blocker(quickFindEdit_);
        quickFindEdit_->clear();
        OnQuickFindChanged();
        return true;
    }
    else if (event->type() == QEvent::ShortcutOverride && leavesUndoToBook(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace lv::app
