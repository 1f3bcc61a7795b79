#pragma once
// The dial dialog: one of a contact's numbers, editable, optionally dialled behind the
// phone card in use. It writes nothing back to the settings.

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;

namespace lv::app {

class ContactActions;

class CDialDlg : public QDialog {
    Q_OBJECT
public:
    // Opens for a number (GBK) of a contact, titled by the number's column title.
    CDialDlg(ContactActions& actions, std::string programDirectory, const std::string& contactName,
             const std::string& numberTitle, const std::string& number, QWidget* parent = nullptr);

    // Called with topic 4 and this dialog when "帮助" is pressed.
    std::function<void(int topic, QWidget* asker)> onHelp;

    // Returns the number as it stands in the field (GBK).
    std::string number() const;
    // Returns whether the card box is ticked.
    bool useCard() const;
    // Returns the card field as shown (GBK).
    std::string cardShown() const;

private:
    void onCardToggled(bool on);
    void onDial();

    ContactActions& actions_;
    std::string programDir_;
    std::string contactName_;
    QLineEdit* number_ = nullptr;
    QCheckBox* useCard_ = nullptr;
    QLineEdit* card_ = nullptr;
};

} // namespace lv::app
