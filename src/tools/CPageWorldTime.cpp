/*
 * Builds the world time-difference page around an editable combo box of place names. Typed text
 * filters the table by prefix, a chosen entry filters it by exact name, and the global search uses
 * the place column. OnInitPage loads the table first and only then fills the list from the table's
 * own place names, sorted. The list is therefore empty when the file cannot be read.
 */
#include "tools/CPageWorldTime.h"

#include "tools/LookupFiles.h"
#include "ui/QtText.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace lv::tools {

CPageWorldTime::CPageWorldTime(const std::string& programDirectory, Prompt& prompt, QWidget* parent)
    : CLookupPage(QStringLiteral("国际时差查询"), programDirectory, kWorldTimeFile, prompt, parent)
{
    setObjectName(QStringLiteral("CPageWorldTime"));
    fitGridWidth(kWorldTimeWidths);
    placeList_ = new QComboBox(this);
    placeList_->setObjectName(QStringLiteral("placeList"));
    placeList_->setEditable(true);
    placeList_->setMaxVisibleItems(17);
    // What is typed filters the table: it must neither be completed from the list
    // nor added to it.
    placeList_->setCompleter(nullptr);
    placeList_->setInsertPolicy(QComboBox::NoInsert);

    auto* note = new QLabel(QStringLiteral("注：时差指北京时间与各地时间的时间差"), this);
    note->setObjectName(QStringLiteral("note"));
    layOut({}, QStringLiteral("按地名索引："), placeList_, note);

    // textEdited fires only for the user's typing, so setEditText in OnPlaceChosen does not also
    // run the prefix filter.
    connect(placeList_->lineEdit(), &QLineEdit::textEdited, this, &CPageWorldTime::OnPlaceTyped);
    connect(placeList_, &QComboBox::activated, this, &CPageWorldTime::OnPlaceChosen);
}

void CPageWorldTime::OnInitPage()
{
    // The titles stay when the file cannot be read: an empty table, not a blank grid.
    table_.ShowTitles(kWorldTimeTitles, kWorldTimeWidths);
    // On a failed read the list gets no entries.
    if (!loadTable(kWorldTimeWidths))
        return;
    for (const std::string& place : sortedForList(table_.PlaceNames()))
        placeList_->addItem(ui::gbkToQString(place));
    // Starts with no entry chosen and an empty edit text.
    placeList_->setCurrentIndex(-1);
}

void CPageWorldTime::OnSearch()
{
    runSearch(kPlaceColumn);
}

void CPageWorldTime::OnPlaceTyped(const QString& text)
{
    showFocusRow(table_.PrefixFilter(ui::qStringToGbk(text)));
}

void CPageWorldTime::OnPlaceChosen(int index)
{
    // -1 means no item was chosen, so there is nothing to filter by.
    if (index < 0)
        return;
    const QString entry = placeList_->itemText(index);
    // Puts the chosen entry into the edit, so the box shows the exact name the table is filtered
    // by.
    placeList_->setEditText(entry);
    showFocusRow(table_.EqualityFilter(ui::qStringToGbk(entry)));
}

} // namespace lv::tools
