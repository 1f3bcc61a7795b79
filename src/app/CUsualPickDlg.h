#pragma once
// The picker of frequent contacts: every contact's name with a tick box, ticked when
// the list holds it.

#include "exchange/UsualList.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace lv::app {

class CUsualPickDlg : public QDialog {
    Q_OBJECT
public:
    // Opens on the items in order, ticked as they come.
    explicit CUsualPickDlg(const std::vector<exchange::UsualPick>& items, QWidget* parent = nullptr);

    // Returns the items in list order with their ticks as they stand.
    std::vector<exchange::UsualPick> items() const;

private:
    std::vector<exchange::UsualPick> items_;
    QListWidget* list_ = nullptr;
};

} // namespace lv::app
