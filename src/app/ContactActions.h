#pragma once
// Reaching a contact: dialling one of its numbers (optionally behind a phone card),
// writing it an e-mail, opening its home page, starting the QQ messenger, and one
// e-mail to a whole group. Everything leaves the program through the prompt
// interface, so what is handed to the desktop can be checked exactly.

#include "base/Prompt.h"

#include <optional>
#include <string>
#include <string_view>

namespace lv {
class Prompt;
}
namespace lv::book {
class ContactBook;
}

namespace lv::app {

// Telephony results, as the dial dialog reports them.
enum TelephonyResult : int {
    kCallOk = 0,
    kCallNoRecipient = -2,     // nothing on the desktop dials
    kCallQueueFull = -3,
    kCallInvalidDestination = -4,
    kCallFailed = -1,
};

// Places a call request: destination, application name, called party and comment.
class Telephony {
public:
    virtual ~Telephony() = default;
    // Returns 0 on success or one of the TelephonyResult codes.
    virtual int requestMakeCall(const std::string& destination, const std::string& appName,
                                const std::string& calledParty, const std::string& comment) = 0;
};

// Hands the dial sequence to the desktop as a tel: address; whatever application
// handles tel: dials it. There is no call queue here, so -3 never occurs.
class DesktopTelephony : public Telephony {
public:
    explicit DesktopTelephony(Prompt& prompt) : prompt_(prompt) {}
    int requestMakeCall(const std::string& destination, const std::string& appName,
                        const std::string& calledParty, const std::string& comment) override;

private:
    Prompt& prompt_;
};

// Returns the dial sequence: the card and "," when a card is used, then the number
// without its "-".
std::string dialSequence(bool useCard, std::string_view card, std::string_view number);

// Returns the tel: address for a dial sequence (GBK), percent-encoded as UTF-8.
std::string telUrl(std::string_view dialSequence);

// Returns the message (GBK) shown for a failed call result.
std::string dialErrorMessage(int result);

// Returns the web address (UTF-8) opened for a home-page field: http and https
// addresses as they are, anything else as a host name under http://, so a contact's
// field can never open a local file or start a program. Empty for an empty field.
std::string homePageUrl(std::string_view field);

// Returns the mailto: address (UTF-8) for an e-mail field, or empty when the field is.
std::string mailtoUrl(std::string_view address);

// Returns the message (GBK) shown when the desktop could not open a mailto: or web
// address; empty when it did.
std::string openFailureMessage(std::string_view url, ShellResult result);

// Returns the addresses of the group chosen in the group box, joined by ",", with
// every contact for item 0; empty when none has an address.
std::string groupEmailList(const book::ContactBook& book);

// Returns the first executable in dir whose name begins with "QQ" in any letter case,
// by name order; nullopt when there is none.
std::optional<std::string> findQQExecutable(const std::string& dir);

// The contact actions of the main window, over its book.
class ContactActions {
public:
    ContactActions(book::ContactBook& book, Telephony& telephony) : book_(book), telephony_(telephony) {}

    // Places the call of the dial dialog; shows the error message for a failed result.
    int Dial(bool useCard, std::string_view contactName, std::string_view number);
    // Writes an e-mail to the address of a row; nothing for an empty one.
    void Email(int row);
    // Opens the home page of a row; nothing for an empty one.
    void HomePage(int row);
    // Starts the QQ messenger from its install directory (registry value install of
    // Software\腾讯QQ); tells the user when it is not installed or does not start.
    void StartQQ(const std::string& registryFile);
    // Writes one e-mail to the chosen group, or says it has no addresses.
    void GroupEmail();
    // Hands a mailto: or web address to the desktop and says so when nothing opens it.
    void OpenAddress(const std::string& url);

private:
    book::ContactBook& book_;
    Telephony& telephony_;
};

} // namespace lv::app
