/*
 * Gives the lookup pages their shared parts: a grid whose model is the page's LookupTable, over
 * one file of the program folder, and a search box whose picture button and Enter key both call
 * the page's OnSearch. A page calls layOut to arrange these with its own controls, and
 * ensureInitialised runs its OnInitPage once. The helpers handle a page's search, load and grid
 * width: runSearch trims and checks the typed text and reports an empty text or no match;
 * loadTable reports a failed load with the file's path; fitGridWidth sizes the grid to its
 * columns.
 */
#include "tools/CLookupPage.h"

#include "base/Text.h"
#include "tools/LookupFiles.h"
#include "ui/CIconButton.h"
#include "ui/QtText.h"
#include "ui/WaitCursor.h"
#include "ui/grid/CGridCtrl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <numeric>

namespace lv::tools {

namespace {
constexpr int kPictureButtonSize = 28;
// Tall enough for a dozen records.
constexpr int kGridMinimumHeight = 300;
} // namespace

CLookupPage::CLookupPage(const QString& title, const std::string& programDirectory, std::string_view fileName,
                         Prompt& prompt, QWidget* parent)
    : QWidget(parent),
      prompt_(prompt),
      grid_(new ui::grid::CGridCtrl(this)),
      table_(grid_->model()),
      title_(title),
      path_(programDirectory + "/" + std::string(fileName))
{
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setMinimumHeight(kGridMinimumHeight);
    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    searchButton_ = new ui::CIconButton(this);
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    searchButton_->setIcons(QStringLiteral(":/app/b-search.svg"));
    searchButton_->setToolTip(QStringLiteral("搜索"));
    searchButton_->setFixedSize(kPictureButtonSize, kPictureButtonSize);
    // Enter in the box searches instead of closing the sheet.
    searchButton_->setAutoDefault(false);
    // Both the button and Enter run the page's OnSearch.
    connect(searchButton_, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { OnSearch(); });
}

void CLookupPage::ensureInitialised()
{
    if (initialised_)
        return;
    // Set before OnInitPage runs, so a call made during setup does nothing.
    initialised_ = true;
    OnInitPage();
}

void CLookupPage::layOut(std::initializer_list<QRadioButton*> choices, const QString& indexLabel, QWidget* index,
                         QWidget* note)
{
    auto* searchFrame = new QGroupBox(this);
    searchFrame->setObjectName(QStringLiteral("searchFrame"));
    auto* frameLayout = new QVBoxLayout(searchFrame);
    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("全局搜索："), this);
    searchLabel->setBuddy(searchEdit_);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchEdit_, 1);
    searchRow->addWidget(searchButton_);
    frameLayout->addLayout(searchRow);
    // The row of search choices is added only when a page gives some.
    if (choices.size() > 0) {
        auto* choiceRow = new QHBoxLayout;
        for (QRadioButton* choice : choices)
            choiceRow->addWidget(choice);
        choiceRow->addStretch(1);
        frameLayout->addLayout(choiceRow);
    }

    auto* indexRow = new QHBoxLayout;
    auto* label = new QLabel(indexLabel, this);
    label->setBuddy(index);
    indexRow->addWidget(label);
    indexRow->addWidget(index, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(grid_, 1);
    if (note)
        left->addWidget(note);
    auto* side = new QVBoxLayout;
    side->addWidget(searchFrame);
    side->addSpacing(12);
    side->addLayout(indexRow);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    // The side column takes the spare width; the grid keeps the width fitGridWidth gave it.
    layout->addLayout(side, 1);
}

void CLookupPage::runSearch(int col, const std::function<void()>& beforeSearch)
{
    // The text is converted to GBK before trimming, as the table searches GBK text.
    const std::string typed = ui::qStringToGbk(searchEdit_->text());
    const std::string_view text = text::trimBlanks(typed);
    if (text.empty()) {
        reportSearch(prompt_, SearchOutcome::EmptyText);
        return;
    }
    bool found = false;
    {
        // The block ends the wait cursor before any no-match message appears.
        const ui::WaitCursor wait;
        if (beforeSearch)
            beforeSearch();
        found = table_.GlobalSearch(col, text);
    }
    if (!found)
        reportSearch(prompt_, SearchOutcome::NoMatch);
}

bool CLookupPage::loadTable(std::span<const int> widths)
{
    const FileResult loaded = table_.Load(path_, widths);
    // A failed load is reported with the file's path; the grid keeps what it showed.
    if (!loaded.ok())
        reportLoadFailure(prompt_, path_, loaded);
    return loaded.ok();
}

void CLookupPage::fitGridWidth(std::span<const int> widths)
{
    const int columns = std::accumulate(widths.begin(), widths.end(), 0);
    // E.g. widths 80, 120 and 200 give 400 pixels, plus the scroll bar's width and the frame on
    // both sides.
    grid_->setFixedWidth(columns + grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth());
}

void CLookupPage::showFocusRow(int row)
{
    // Row 0 is the title row and -1 means no record, so neither scrolls.
    if (row > 0)
        grid_->EnsureVisible(row, kPlaceColumn);
}

} // namespace lv::tools
