/*
 * Drives the settings sheet through its widgets and checks what it leaves in lorv.ini, the
 * registry file, the grid's columns and the contact book. Each test gets a fixture holding a
 * temporary folder, a fake prompt whose shown messages and preset answers the tests read and set,
 * a grid, a contact book on that grid and sixteen coloured icons. open() writes the ini and book
 * files, loads them in the main window's order and shows a CPropertySet given all of these plus
 * two callbacks that record skin loads and end codes. Tests reach widgets by object name through
 * child(), switch pages with showTab(), register a handler with onNextModal before the click that
 * opens a dialog, and finish with clickOk or clickCancel before reading the stored settings back.
 */
#include "settings/CPropertySet.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/EditHistory.h"
#include "book/Settings.h"
#include "settings/CNewGroupDlg.h"
#include "settings/CPageGroup.h"
#include "settings/CPagePassword.h"
#include "settings/CPagePhone.h"
#include "settings/CPageSetCard.h"
#include "settings/CPageSystemSet.h"
#include "settings/CPageUI.h"
#include "settings/CPasswordDlg.h"
#include "settings/CPhoneCardDlg.h"
#include "settings/PasswordStore.h"
#include "settings/RegistryStore.h"
#include "support/CardPictureFolder.h"
#include "support/FakePrompt.h"
#include "support/GuiInput.h"
#include "support/TempDir.h"
#include "tools/CardPictures.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/ImageList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace lv::settings {
namespace {

using book::SettingKey;
using test::onNextModal;
using test::typeText;

// Chooses an entry of a drop-down list as the pointer does.
void choose(QComboBox* box, int index)
{
    // setCurrentIndex alone raises currentIndexChanged but not activated, which Qt sends only for
    // a user's choice, so activated is emitted by hand as well; a handler tied to either signal
    // then runs.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Five contacts in four groups.
const char* const kBook = "李小明,13900001111,,北京大学,,,,lxm@example.com,12345,,,同学,\r\n"
                          "陆星梅,13800002222,,,,,,lu@example.com,,,,朋友,\r\n"
                          "张三,,,,,,,,,,,同事,\r\n"
                          "王五,,,,,,,,,,,朋友,\r\n"
                          "赵六,,,,,,,,,,,家庭,\r\n";

// One fixture serves a whole test, and tests that loop call open() again on the same members, so
// the recorders and the sheet are cleared or replaced there.
struct SettingsSheetTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    ui::grid::CGridCtrl grid;
    // Members are built in declaration order, so dir, prompt and grid already exist when the book
    // takes the grid's model, the prompt and the folder path.
    book::ContactBook book{grid.model(), prompt, dir.path()};
    ui::grid::ImageList icons;
    // skinsLoaded gets each style the sheet hands to the skin callback, and endCodes each code it
    // hands to the end callback; both stay empty unless the sheet calls them.
    std::vector<int> skinsLoaded;
    std::vector<int> endCodes;
    // Made in open() rather than here so each test can write its ini lines first; reassigning it
    // in a loop destroys the previous sheet.
    std::unique_ptr<CPropertySet> sheet;

    SettingsSheetTest()
    {
        // Sixteen icons told apart by their colour.
        for (int i = 0; i < 16; ++i) {
            QPixmap p(16, 16);
            // Hues step by 22 degrees, 0 to 330, so all sixteen icons differ and a pixel read from
            // a painted list tells which icon index was drawn.
            p.fill(QColor::fromHsv(i * 22, 255, 200));
            icons.images.push_back(p);
        }
    }

    // Starts the table as the main window does, from lorv.ini lines and the book.
    void open(const std::string& iniLines = "")
    {
        // The ini always starts with the [ctk] section, and both files go through gbk() so they
        // are stored in that encoding.
        dir.write("lorv.ini", gbk("[ctk]\r\n" + iniLines));
        dir.write("book.ctk", gbk(kBook));
        book.loadGroupsFromSettings();
        book.Shape();
        // A fresh grid's columns, as the window's first start has them.
        for (int c = 1; c < book::kColumnCount; ++c)
            grid.model().SetColumnWidth(c, 50);
        grid.SetImageList(&icons);
        book.startupLoad();
        const book::Settings settings(dir.path());
        // The shown fields are applied from the freshly written ini, as at program start, so the
        // interface page's ticks and the grid's widths agree before the sheet opens.
        book.ApplyShownFields(settings.readText(SettingKey::FieldCheckedText),
                              settings.readInt(SettingKey::FieldCheckedCount), settings.uiStyle());
        // Loading marks the book changed; clearing it here means a later isModified() being true
        // comes only from the sheet.
        book.clearModified();
        // The registry file and program path point into the temporary folder; the skin callback
        // records the style and reports success, and the end callback only records the code, so
        // nothing really quits.
        sheet = std::make_unique<CPropertySet>(
            SheetContext{book, grid, icons, prompt, dir.file("registry.ini"), dir.file("bin/lorvane"),
                         [this](int style) {
                             skinsLoaded.push_back(style);
                             return true;
                         },
                         [this](int code) { endCodes.push_back(code); }});
        sheet->show();
        // Waiting for exposure lets the first page initialise and makes later grabs and key clicks
        // act on a painted window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    template <typename T>
    T* child(const char* name)
    {
        // Names are unique in the sheet: a test must not reach into another page.
        const QList<T*> found = sheet->findChildren<T*>(QString::fromLatin1(name));
        // A missing name gives a null pointer from value(0) while the EXPECT reports which name
        // failed; a duplicate returns the first match.
        EXPECT_EQ(found.size(), 1) << name;
        return found.value(0);
    }
    // Shows tab index, as a click on it does.
    void showTab(int index) { child<QTabWidget>("tabs")->setCurrentIndex(index); }
    void clickOk() { child<QPushButton>("ok")->click(); }
    void clickCancel() { child<QPushButton>("cancel")->click(); }
    // A fresh Settings reads the file as it is on disk now, so this sees only what the sheet
    // actually wrote.
    std::string ini(SettingKey key) const { return toUtf8(book::Settings(dir.path()).readText(key)); }
    // A raw substring search on the file: it tells whether a key was written at all, whatever its
    // value.
    bool iniHas(const char* key) const { return dir.read("lorv.ini").find(key) != std::string::npos; }
    QStringList itemTexts(const QListWidget* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    std::vector<std::string> column(int col) const
    {
        std::vector<std::string> out;
        // Data rows are numbered from 1 up to dataRowCount().
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out.push_back(toUtf8(book.cell(r, col)));
        return out;
    }
};

// --- the sheet ----------------------------------------------------------------------------------

TEST_F(SettingsSheetTest, SevenTabsInOrderWithOkAndCancelOnly)
{
    open();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("设置"));
    auto* tabs = child<QTabWidget>("tabs");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    // Seven tabs in this fixed order; showTab() indexes follow it, 1 being the phone-card page, 2
    // groups, 3 password, 4 system and 5 card styles.
    EXPECT_EQ(titles, (QStringList{"界面设置", "电话卡设置", "组别设置", "密码设置", "系统设置", "名片设置", "同步"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(child<QDialogButtonBox>("buttons")->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(child<QPushButton>("ok")->text(), QStringLiteral("确定"));
    EXPECT_EQ(child<QPushButton>("cancel")->text(), QStringLiteral("取消"));

    // Only the page shown so far has read its settings.
    std::vector<bool> initialised;
    // Pages read their settings only when first shown: after show() just page 0 is initialised,
    // and showing tab 5 initialises that page.
    for (const CPropertyPage* page : sheet->pages())
        initialised.push_back(page->initialised());
    EXPECT_EQ(initialised, (std::vector<bool>{true, false, false, false, false, false, false}));
    showTab(5);
    EXPECT_TRUE(sheet->pages()[5]->initialised());
}

TEST_F(SettingsSheetTest, OkWritesOnlyThePagesThatWereShown)
{
    open();
    showTab(1);
    showTab(0);
    clickOk();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // Tabs 0 and 1 were visited, so the interface and phone-card keys are written; the group and
    // card-style pages never initialised and write none of theirs.
    for (const char* written : {"UI Style", "FieldCheckedText", "SkinStyle", "Card List", "CurentCard", "IsUsedCard"})
        EXPECT_TRUE(iniHas(written)) << written;
    for (const char* untouched : {"Group List", "Group Icon Display", "Group Card Index"})
        EXPECT_FALSE(iniHas(untouched)) << untouched;
}

TEST_F(SettingsSheetTest, CancelWritesNothingAndLeavesTheColumns)
{
    // A card list of two, so the phone page has a row to delete before Cancel.
    open("Card List=a|b\r\nCard List Count=2\r\n");
    // The whole file is kept byte for byte, so the final check catches any write, even one that
    // rewrote a value unchanged.
    const std::string before = dir.read("lorv.ini");
    const int emailWidth = grid.model().GetColumnWidth(book::kColEmail);
    // Field-list row i stands for grid column i + 1, hence the minus one.
    child<QListWidget>("fieldList")->item(book::kColEmail - 1)->setCheckState(Qt::Unchecked);
    child<QRadioButton>("listStyle4")->click();
    showTab(1);
    child<QListWidget>("cardList")->setCurrentRow(0);
    child<QPushButton>("deleteCard")->click();
    showTab(5);
    choose(child<QComboBox>("styleBox"), 7);
    clickCancel();
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    // Unticking a field, picking a list style, deleting a card and choosing a card style all
    // touched no file, no column width and no skin before Cancel.
    EXPECT_EQ(dir.read("lorv.ini"), before);
    EXPECT_EQ(grid.model().GetColumnWidth(book::kColEmail), emailWidth);
    EXPECT_TRUE(skinsLoaded.empty());
}

TEST_F(SettingsSheetTest, EnterAndEscapeDoNothingOnThePhonePageOnly)
{
    // Each case says which key is pressed on which page and whether the sheet should close as a
    // result.
    const struct {
        int key;
        int tab;
        bool closes;
    } cases[] = {
        {Qt::Key_Escape, 1, false},
        {Qt::Key_Return, 1, false},
        {Qt::Key_Enter, 1, false},
        {Qt::Key_Escape, 0, true},
        {Qt::Key_Return, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QTest::toString(QKeySequence(c.key)));
        SCOPED_TRACE(c.tab);
        // Every case opens a fresh sheet, since a closed one cannot take the next key.
        open();
        showTab(c.tab);
        // Focus goes to a list on the chosen page so the key reaches the sheet through that page.
        QWidget* target = c.tab == 1 ? static_cast<QWidget*>(child<QListWidget>("cardList"))
                                     : static_cast<QWidget*>(child<QListWidget>("fieldList"));
        target->setFocus();
        QTest::keyClick(target, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(sheet->isVisible(), !c.closes);
    }
}

// --- interface page -----------------------------------------------------------------------------

TEST_F(SettingsSheetTest, InterfacePageShowsTheStoredChoices)
{
    // Three names in FieldCheckedText with a count of 3; only those rows come up ticked.
    open("UI Style=3\r\nSkinStyle=1\r\nFieldCheckedText=姓名,移动电话,Email\r\nFieldCheckedCount=3\r\n");
    QStringList ticked;
    auto* fields = child<QListWidget>("fieldList");
    // Twelve rows, one per grid column after column 0, the last being the group column.
    ASSERT_EQ(fields->count(), 12);
    for (int i = 0; i < fields->count(); ++i)
        if (fields->item(i)->checkState() == Qt::Checked)
            ticked << fields->item(i)->text();
    EXPECT_EQ(ticked, (QStringList{"姓名", "移动电话", "Email"}));
    EXPECT_EQ(fields->item(11)->text(), QStringLiteral("组别"));
    EXPECT_TRUE(child<QRadioButton>("listStyle3")->isChecked());
    EXPECT_EQ(child<QRadioButton>("listStyle3")->text(), QStringLiteral("朴实型"));
    EXPECT_TRUE(child<QRadioButton>("windowStyle1")->isChecked());
    EXPECT_EQ(child<QRadioButton>("windowStyle2")->text(), QStringLiteral("传统型"));
    EXPECT_EQ(child<QLabel>("nextRunNote")->text(), QStringLiteral("(下次运行生效)"));

    // OK without a change keeps the scheme.
    clickOk();
    // Accepting without a change writes back the style that was read, 3.
    EXPECT_EQ(sheet->listStyle(), 3);
    EXPECT_EQ(ini(SettingKey::UiStyle), "3");
}

TEST_F(SettingsSheetTest, AcceptHidesUntickedColumnsAndLoadsOnlyASkinNow)
{
    // The radio button clicked, the styles the skin callback should see, and the SkinStyle value
    // stored.
    const struct {
        const char* button;
        std::vector<int> loaded;
        const char* stored;
    } cases[] = {
        {"windowStyle0", {0}, "0"},
        {"windowStyle1", {1}, "1"},
        {"windowStyle2", {}, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The fixture lives through all cases, so the recorder is emptied before each one.
        skinsLoaded.clear();
        open();
        auto* fields = child<QListWidget>("fieldList");
        fields->item(book::kColEmail - 1)->setCheckState(Qt::Unchecked);
        fields->item(book::kColQQ - 1)->setCheckState(Qt::Unchecked);
        child<QRadioButton>(c.button)->click();
        clickOk();
        EXPECT_EQ(skinsLoaded, c.loaded);
        EXPECT_EQ(ini(SettingKey::SkinStyle), c.stored);
        // Twelve fields with two unticked leaves 10.
        EXPECT_EQ(ini(SettingKey::FieldCheckedCount), "10");
        EXPECT_EQ(grid.model().GetColumnWidth(book::kColEmail), 0);
        EXPECT_EQ(grid.model().GetColumnWidth(book::kColQQ), 0);
        EXPECT_GT(grid.model().GetColumnWidth(book::kColEmployer), 0);
        // The photo column reads 0 here although its row was not unticked.
        EXPECT_EQ(grid.model().GetColumnWidth(book::kColPhoto), 0);
    }
}

// --- phone-card page ----------------------------------------------------------------------------

TEST_F(SettingsSheetTest, PhoneCardsAddModifyHintDeleteAndAccept)
{
    // Two cards joined by '|', the second current and in use.
    open("Card List=17909#|201,,1#\r\nCard List Count=2\r\nCurentCard=201,,1#\r\nIsUsedCard=1\r\n");
    showTab(1);
    auto* list = child<QListWidget>("cardList");
    auto* current = child<QLineEdit>("currentCard");
    auto* use = child<QCheckBox>("useCard");
    EXPECT_EQ(itemTexts(list), (QStringList{"17909#", "201,,1#"}));
    EXPECT_EQ(current->text(), QStringLiteral("201,,1#"));
    EXPECT_TRUE(current->isReadOnly());
    EXPECT_TRUE(use->isChecked());

    // The dialog takes any text; its hint tells the form of a sequence.
    onNextModal<CPhoneCardDlg>([](CPhoneCardDlg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("电话卡"));
        EXPECT_EQ(d->findChild<QLineEdit*>("sequence")->text(), QString());
        d->findChild<QPushButton*>("hint")->click();
        typeText(d->findChild<QLineEdit*>("sequence"), QStringLiteral("IP 电话"));
        d->findChild<QPushButton*>("ok")->click();
    });
    child<QPushButton>("addCard")->click();
    EXPECT_EQ(itemTexts(list), (QStringList{"17909#", "201,,1#", "IP 电话"}));
    // Only the hint button prompted; the typed text was taken without any check.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "电话卡序列号的格式为：\n电话卡类型号#,,语言提示号(普通话一般为1),电话卡卡号#,,电话卡密码#,\n"
                                    "例如(201电话卡)：415,,6,22997534#,1158#,");
    EXPECT_EQ(prompt.shown[0].title, "提醒");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);

    // Selecting makes a card current; modifying leaves the current card as it was.
    list->setCurrentRow(0);
    EXPECT_EQ(current->text(), QStringLiteral("17909#"));
    onNextModal<CPhoneCardDlg>([](CPhoneCardDlg* d) {
        auto* edit = d->findChild<QLineEdit*>("sequence");
        EXPECT_EQ(edit->text(), QStringLiteral("17909#"));
        edit->setText(QStringLiteral("17951#"));
        d->findChild<QPushButton*>("ok")->click();
    });
    // Modify replaces the row's text but leaves the current field at the value selected before,
    // 17909#.
    child<QPushButton>("modifyCard")->click();
    EXPECT_EQ(itemTexts(list), (QStringList{"17951#", "201,,1#", "IP 电话"}));
    EXPECT_EQ(current->text(), QStringLiteral("17909#"));

    // Deleting the card shown as current empties it and clears the use flag.
    list->setCurrentRow(1);
    child<QPushButton>("deleteCard")->click();
    EXPECT_EQ(itemTexts(list), (QStringList{"17951#", "IP 电话"}));
    EXPECT_EQ(current->text(), QString());
    EXPECT_FALSE(use->isChecked());

    clickOk();
    // Two cards remain, joined by '|'; the current card is empty and the use flag stored as 0.
    EXPECT_EQ(ini(SettingKey::CardList), "17951#|IP 电话");
    EXPECT_EQ(ini(SettingKey::CardListCount), "2");
    EXPECT_EQ(ini(SettingKey::CurentCard), "");
    EXPECT_EQ(ini(SettingKey::IsUsedCard), "0");
}

TEST_F(SettingsSheetTest, ACardSelectedBecomesTheCurrentOneOnOk)
{
    open("Card List=a|b\r\nCard List Count=2\r\nCurentCard=a\r\nIsUsedCard=0\r\n");
    showTab(1);
    child<QListWidget>("cardList")->setCurrentRow(1);
    // The box started unticked from IsUsedCard=0, so one click ticks it.
    child<QCheckBox>("useCard")->click();
    clickOk();
    EXPECT_EQ(ini(SettingKey::CurentCard), "b");
    EXPECT_EQ(ini(SettingKey::IsUsedCard), "1");
}

// --- groups page --------------------------------------------------------------------------------

TEST_F(SettingsSheetTest, GroupListIsDrawnWithIconsAndTheNavyFocusItem)
{
    // Three groups with icons 0, 5 and 9, so each row's icon can be told apart by colour.
    open("Group List=所有人|同学|朋友\r\nGroup List Count=3\r\nGroup Icon Index=0|5|9\r\n");
    showTab(2);
    auto* list = child<QListWidget>("groupList");
    EXPECT_EQ(itemTexts(list), (QStringList{"所有人", "同学", "朋友"}));
    list->setFocus();
    // The list has focus and row 2 is current, so row 2 is drawn as the focused item.
    list->setCurrentRow(2);
    QApplication::processEvents();
    const QRect item = list->visualItemRect(list->item(2));
    // Rows are as tall as the 16-pixel icons.
    EXPECT_EQ(item.height(), 16);
    const QImage shot = list->viewport()->grab().toImage();
    // Icon 9 at the left edge, navy right of it where no letter is.
    EXPECT_EQ(shot.pixelColor(item.left() + 8, item.top() + 8), icons.at(9).toImage().pixelColor(8, 8));
    // Three pixels in from the right edge lies past any text, so only the item's background shows
    // there: navy for the focused row and white for another row.
    EXPECT_EQ(shot.pixelColor(item.right() - 3, item.top() + 8), QColor(0, 0, 128));
    const QRect other = list->visualItemRect(list->item(1));
    EXPECT_EQ(shot.pixelColor(other.left() + 8, other.top() + 8), icons.at(5).toImage().pixelColor(8, 8));
    EXPECT_EQ(shot.pixelColor(other.right() - 3, other.top() + 8), QColor(Qt::white));

    auto* chooser = child<QComboBox>("iconChooser");
    // Fifteen entries whose stored data equals their index.
    ASSERT_EQ(chooser->count(), 15);
    for (int i = 0; i < chooser->count(); ++i)
        EXPECT_EQ(chooser->itemData(i).toInt(), i);
    EXPECT_EQ(chooser->currentIndex(), 0);
}

TEST_F(SettingsSheetTest, RenameAsksThenRenamesTheMembersAndResetsTheIcon)
{
    open("Group List=所有人|同学|朋友\r\nGroup List Count=3\r\nGroup Icon Index=0|5|9\r\n");
    showTab(2);
    auto* list = child<QListWidget>("groupList");
    list->setCurrentRow(2);
    // One yes answer for the confirmation asked before the rename dialog opens.
    prompt.answers = {true};
    onNextModal<CNewGroupDlg>([](CNewGroupDlg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("新组别"));
        auto* edit = d->findChild<QLineEdit*>("name");
        EXPECT_EQ(edit->text(), QStringLiteral("朋友"));
        edit->setText(QStringLiteral("好友"));
        d->findChild<QPushButton*>("ok")->click();
    });
    child<QPushButton>("renameGroup")->click();
    EXPECT_EQ(prompt.texts(),
              std::vector<std::string>{"朋友 组中原有 陆星梅等人的记录,如果更改组别名,将使通讯录中这些人所属的组别也相应更改,确定要更改吗?"});
    EXPECT_EQ(itemTexts(list), (QStringList{"所有人", "同学", "好友"}));
    // The renamed group's icon is set back to 0, though it was 9.
    EXPECT_EQ(list->item(2)->data(Qt::UserRole).toInt(), 0);
    // Both rows of the old group now carry the new name in the group column.
    EXPECT_EQ(column(book::kColGroup), (std::vector<std::string>{"同学", "好友", "同事", "好友", "家庭"}));
    EXPECT_TRUE(book.isModified());
}

TEST_F(SettingsSheetTest, TheGroupEditsOfOneVisitAreOneStepThatUndoTakesBackWholly)
{
    open("Group List=所有人|同学|朋友\r\nGroup List Count=3\r\nGroup Icon Index=0|5|9\r\n");
    showTab(2);
    auto* list = child<QListWidget>("groupList");
    list->setCurrentRow(2);
    // Each confirmation needs its own answer, so one is set before each button.
    prompt.answers = {true};
    child<QPushButton>("deleteGroup")->click();
    list->setCurrentRow(1);
    prompt.answers = {true};
    onNextModal<CNewGroupDlg>([](CNewGroupDlg* d) {
        d->findChild<QLineEdit*>("name")->setText(QStringLiteral("校友"));
        d->findChild<QPushButton*>("ok")->click();
    });
    child<QPushButton>("renameGroup")->click();
    clickOk();
    const auto groupBox = [this] {
        std::vector<std::string> names;
        for (const auto& g : book.groupBox())
            names.push_back(toUtf8(g.name) + ":" + std::to_string(g.icon));
        return names;
    };
    const std::vector<std::string> before{"所有人:0", "同学:5", "朋友:9"};
    const std::vector<std::string> after{"所有人:0", "校友:0"};
    // Deleting 朋友 removed its group and both its members; renaming 同学 gave 校友 with icon 0.
    ASSERT_EQ(groupBox(), after);
    ASSERT_EQ(column(book::kColName), (std::vector<std::string>{"李小明", "张三", "赵六"}));

    // Both edits made during one visit to the sheet are recorded as a single history step.
    ASSERT_EQ(toUtf8(book.history().undoDescription()), "修改组别");
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(column(book::kColName), (std::vector<std::string>{"李小明", "陆星梅", "张三", "王五", "赵六"}));
    EXPECT_EQ(column(book::kColGroup), (std::vector<std::string>{"同学", "朋友", "同事", "朋友", "家庭"}));
    EXPECT_EQ(groupBox(), before);
    EXPECT_EQ(toUtf8(book::Settings(dir.path()).readText(SettingKey::GroupList)), "所有人|同学|朋友");
    // One undo restores rows, groups and the ini's group list, and the book counts as unchanged
    // because this matches the saved state; nothing further remains to undo.
    EXPECT_FALSE(book.isModified()) << "back as the book was saved";
    EXPECT_FALSE(book.history().canUndo());

    ASSERT_TRUE(book.Redo());
    EXPECT_EQ(column(book::kColGroup), (std::vector<std::string>{"校友", "同事", "家庭"}));
    EXPECT_EQ(groupBox(), after);
    EXPECT_EQ(toUtf8(book::Settings(dir.path()).readText(SettingKey::GroupList)), "所有人|校友");
    // Redo applies the whole step again and reports it in the first status pane.
    EXPECT_EQ(toUtf8(book.pane0()), "  已重做: 修改组别");
}

TEST_F(SettingsSheetTest, DeleteAddMoveAndChooseIconThenAcceptRebuildsTheGroupBox)
{
    // No group keys are given, so the page starts from the six groups 所有人, 同学, 朋友, 同事, 家庭, 亲戚.
    open();
    showTab(2);
    auto* list = child<QListWidget>("groupList");

    // Row 0 can never be deleted; the warning is shown without asking for an answer.
    list->setCurrentRow(0);
    child<QPushButton>("deleteGroup")->click();
    EXPECT_EQ(prompt.texts().back(), "提醒您:不允许删除 所有组");

    list->setCurrentRow(2);
    prompt.answers = {true};
    child<QPushButton>("deleteGroup")->click();
    // Deleting a group also deletes its members' records.
    EXPECT_EQ(prompt.texts().back(), "目前通讯录 朋友 组中有 陆星梅 等人的通讯资料\n\n你确定要删除 朋友 组及这些人的通讯资料吗?");
    EXPECT_EQ(column(book::kColName), (std::vector<std::string>{"李小明", "张三", "赵六"}));
    // The remaining rows are renumbered 1 to 3 after two rows were removed.
    EXPECT_EQ(column(book::kColNumber), (std::vector<std::string>{"1", "2", "3"}));

    onNextModal<CNewGroupDlg>([](CNewGroupDlg* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("name")->text(), QString());
        typeText(d->findChild<QLineEdit*>("name"), QStringLiteral("驴友"));
        d->findChild<QPushButton*>("ok")->click();
    });
    child<QPushButton>("addGroup")->click();
    EXPECT_EQ(itemTexts(list), (QStringList{"所有人", "同学", "同事", "家庭", "亲戚", "驴友"}));

    // The new group goes up two places, keeping the icon it is given.
    list->setCurrentRow(5);
    choose(child<QComboBox>("iconChooser"), 7);
    child<QPushButton>("moveUp")->click();
    child<QPushButton>("moveUp")->click();
    EXPECT_EQ(itemTexts(list), (QStringList{"所有人", "同学", "同事", "驴友", "家庭", "亲戚"}));
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(list->item(3)->data(Qt::UserRole).toInt(), 7);
    list->setCurrentRow(1);
    // Row 0 is pinned, so row 1 cannot move above it.
    child<QPushButton>("moveUp")->click(); // item 1 stays below item 0
    list->setCurrentRow(5);
    child<QPushButton>("moveDown")->click(); // the last item stays
    EXPECT_EQ(itemTexts(list), (QStringList{"所有人", "同学", "同事", "驴友", "家庭", "亲戚"}));

    // A click unticks the icon-display box.
    child<QCheckBox>("iconDisplay")->click();
    clickOk();
    std::vector<std::string> box;
    for (const auto& g : book.groupBox())
        box.push_back(toUtf8(g.name) + ":" + std::to_string(g.icon));
    EXPECT_EQ(box, (std::vector<std::string>{"所有人:0", "同学:0", "同事:0", "驴友:7", "家庭:0", "亲戚:0"}));
    // Rebuilding the group box selects its first entry.
    EXPECT_EQ(book.groupSelection(), 0);
    EXPECT_FALSE(book.groupIconDisplay());
    EXPECT_EQ(ini(SettingKey::GroupList), "所有人|同学|同事|驴友|家庭|亲戚");
    // Every group but 驴友 has icon 0.
    EXPECT_EQ(ini(SettingKey::GroupIconIndex), "0|0|0|7|0|0");
    EXPECT_EQ(ini(SettingKey::GroupIconDisplay), "0");
}

// --- password page ------------------------------------------------------------------------------

TEST_F(SettingsSheetTest, PasswordPageSetsChangesAndRemovesAtOnce)
{
    open();
    showTab(3);
    auto* status = child<QLabel>("status");
    EXPECT_EQ(status->text(), QStringLiteral("当前没有任何密码保护!"));
    for (QLabel* text : {status, child<QLabel>("note")}) {
        // Status and note are both drawn red on a yellow background they fill themselves.
        EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(text->palette().color(QPalette::Window), QColor(227, 255, 0));
        EXPECT_TRUE(text->autoFillBackground());
    }

    // Set mode: no old password; a 16th byte cannot be typed.
    onNextModal<CPasswordDlg>([](CPasswordDlg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("设置密码"));
        EXPECT_FALSE(d->findChild<QLineEdit*>("oldPassword")->isEnabled());
        EXPECT_FALSE(d->findChild<QLabel*>("oldPasswordLabel")->isEnabled());
        for (const char* name : {"newPassword", "confirmedPassword"}) {
            auto* edit = d->findChild<QLineEdit*>(name);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            typeText(edit, QStringLiteral("一二三四五六七八"));
            EXPECT_EQ(edit->text(), QStringLiteral("一二三四五六七"));
        }
        d->findChild<QPushButton*>("ok")->click();
    });
    // Setting takes effect at once, before OK.
    child<QPushButton>("setPassword")->click();
    EXPECT_EQ(prompt.texts().back(), "设置密码成功!");
    EXPECT_EQ(status->text(), QStringLiteral("当前有密码保护!"));
    // The password is read straight from the registry file and matched through checkPassword
    // against the GBK bytes of the text typed.
    CRegistryStore store(dir.file("registry.ini"));
    store.open(RegistryRoot::LocalMachine, "software\\Rizodaz");
    ASSERT_TRUE(store.loadReadOnly());
    EXPECT_TRUE(checkPassword(store.getString("pwd"), gbk("一二三四五六七")));

    // Change mode: the texts differ, so the old password stays.
    onNextModal<CPasswordDlg>([](CPasswordDlg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改密码"));
        EXPECT_TRUE(d->findChild<QLineEdit*>("oldPassword")->isEnabled());
        typeText(d->findChild<QLineEdit*>("oldPassword"), QStringLiteral("一二三四五六七"));
        QTest::keyClicks(d->findChild<QLineEdit*>("newPassword"), "a");
        QTest::keyClicks(d->findChild<QLineEdit*>("confirmedPassword"), "b");
        d->findChild<QPushButton*>("ok")->click();
    });
    child<QPushButton>("setPassword")->click();
    // A new password differing from its confirmation leaves the old one in place.
    EXPECT_EQ(prompt.texts().back(), "您两次输入的密码不一致,设置密码失败!继续使用旧密码!");

    // Removed at once, and Cancel does not bring it back.
    child<QPushButton>("removePassword")->click();
    EXPECT_EQ(prompt.texts().back(), "取消密码成功!");
    EXPECT_EQ(status->text(), QStringLiteral("当前没有任何密码保护!"));
    // Removal was written when its button was clicked; Cancel does not undo it.
    clickCancel();
    ASSERT_TRUE(store.loadReadOnly());
    EXPECT_EQ(store.getString("pwd"), "");
}

TEST_F(SettingsSheetTest, APasswordStoreThatCannotBeMadeEndsTheProgram)
{
    // A folder where the registry file belongs means the store cannot be created.
    std::filesystem::create_directory(dir.file("registry.ini"));
    open();
    showTab(3);
    // Showing the password page is what opens the store, so the error appears on showTab.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Error! Cannot create registry key!");
    EXPECT_EQ(prompt.shown[0].title, "");
    // The sheet ends the program through its callback with code -1.
    EXPECT_EQ(endCodes, std::vector<int>{-1});
}

// --- system page --------------------------------------------------------------------------------

TEST_F(SettingsSheetTest, SystemPageMakesTheShortcutsAtOnce)
{
    open();
    showTab(4);
    auto* page = child<CPageSystemSet>("CPageSystemSet");
    // The page's environment points into the temporary folder, so the shortcuts are written there.
    page->environment = {dir.file("home"), "", dir.file("data")};
    // The desktop folder must exist before the shortcut is written into it.
    std::filesystem::create_directories(dir.file("home/Desktop"));

    child<QPushButton>("desktopShortcut")->click();
    EXPECT_EQ(prompt.texts().back(), "设置成功!已经在桌面上建立快捷方式!");
    const std::string entry = test::TempDir::contents(dir.file("home/Desktop/Lorvane.desktop"));
    // The entry starts the program path given in the sheet's context.
    EXPECT_NE(entry.find("\nExec=" + dir.file("bin/lorvane") + "\n"), std::string::npos) << entry;

    child<QPushButton>("menuEntry")->click();
    EXPECT_EQ(prompt.texts().back(), "设置成功!已经在开始-程序组中建立菜单!");
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/applications/Lorvane/Lorvane.desktop")));
    EXPECT_EQ(child<QPushButton>("menuEntry")->text(), QStringLiteral("在开始--程序组建立菜单项"));
}

// --- card page ----------------------------------------------------------------------------------

TEST_F(SettingsSheetTest, CardPageGivesStylesToGroups)
{
    // Card pictures are copied in first so thumbnails can be drawn.
    test::copyCardPictures(dir);
    open("Group Card Index=0|1|2|3|4|5\r\n");
    showTab(5);
    auto* styles = child<QComboBox>("styleBox");
    ASSERT_EQ(styles->count(), 10);
    EXPECT_EQ(styles->itemText(0), QStringLiteral("名片样式1"));
    EXPECT_EQ(styles->itemText(9), QStringLiteral("名片样式10"));
    // No style is selected when the page opens.
    EXPECT_EQ(styles->currentIndex(), -1);
    auto* groups = child<QListWidget>("cardGroupList");
    EXPECT_EQ(itemTexts(groups), (QStringList{"所有人", "同学", "朋友", "同事", "家庭", "亲戚"}));
    auto* thumbnail = child<QLabel>("thumbnail");
    EXPECT_EQ(thumbnail->pixmap().size(), QSize(72, 40));

    // With no group selected the style goes to every group.
    const QImage style0 = thumbnail->pixmap().toImage();
    // With no group selected, style 8 goes to all six groups, and the thumbnail changes to show
    // it.
    choose(styles, 8);
    EXPECT_NE(thumbnail->pixmap().toImage(), style0);
    // Only group 3 gets style 2.
    groups->setCurrentRow(3);
    choose(styles, 2);
    groups->setCurrentRow(0);
    EXPECT_EQ(styles->currentIndex(), 2) << "selecting a group leaves the style list alone";
    // Selecting group 0 shows its style 8 in the thumbnail while the list keeps 2.
    EXPECT_EQ(thumbnail->pixmap().toImage(), tools::cardThumbnail(dir.path(), 8).toImage());
    clickOk();
    // Style 8 for every group but index 3, which has 2.
    EXPECT_EQ(ini(SettingKey::GroupCardIndex), "8|8|8|2|8|8");
}

} // namespace
} // namespace lv::settings
