/*
 * Edits the CardDAV sync settings through a SyncPage opened with an automatic secret-store
 * backend. OnInitPage fills the fields from the loaded settings, form() reads them back, and OnOK
 * passes them to Accept together with the password, but only when the password field was edited.
 * testConnection checks the server address and builds an account from the form, using the kept
 * password when none was typed. It then runs the discover callable under a wait cursor, fills the
 * address-book combo with the books found, and reports the outcome.
 */
#include "settings/CPageSync.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "exchange/SyncAccount.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lv::settings {

namespace {

// What a kept password shows as: never the password, nor its length.
const QString kKeptPlaceholder = QStringLiteral("••••");

// A connection test waits no longer than this for each answer.
constexpr long kTestTimeoutSeconds = 20;

} // namespace

CPageSync::CPageSync(const std::string& programDirectory, Prompt& prompt, QWidget* parent)
    : CPropertyPage(QStringLiteral("同步"), parent), page_(programDirectory, platform::SecretStore::Backend::Auto),
      prompt_(prompt)
{
    setObjectName(QStringLiteral("CPageSync"));
    // The default builds a fresh CardDAV client for each call and blocks until discovery finishes.
    discover = [](const exchange::carddav::Account& account) {
        return exchange::carddav::Client(account).discover();
    };

    const auto lineEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    server_ = lineEdit("server");
    server_->setPlaceholderText(QStringLiteral("https://dav.example.com/"));
    user_ = lineEdit("user");
    password_ = lineEdit("password");
    password_->setEchoMode(QLineEdit::Password);
    // textEdited fires only on user edits, never on clear() or setText, so the flag marks a real
    // change. Erasing the field also counts, which makes the typed password empty.
    connect(password_, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
    addressBook_ = new QComboBox(this);
    addressBook_->setObjectName(QStringLiteral("addressBook"));
    addressBook_->setEditable(true);
    // With NoInsert, typed text is never added as an item, so the list holds only discovered
    // books, each carrying its URL as data.
    addressBook_->setInsertPolicy(QComboBox::NoInsert);
    addressBook_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    allowPlain_ = new QCheckBox(QStringLiteral("允许不加密连接"), this);
    allowPlain_->setObjectName(QStringLiteral("allowPlain"));
    interval_ = new QSpinBox(this);
    interval_->setObjectName(QStringLiteral("interval"));
    // 0 means no timed sync, and the spin box shows the special text in place of 0.
    interval_->setRange(0, book::kMaxSyncInterval);
    interval_->setSpecialValueText(QStringLiteral("不自动"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器地址:"), server_);
    form->addRow(QStringLiteral("用户名:"), user_);
    form->addRow(QStringLiteral("密码:"), password_);
    form->addRow(QStringLiteral("通讯簿:"), addressBook_);
    form->addRow(QString(), allowPlain_);
    auto* every = new QHBoxLayout;
    every->addWidget(new QLabel(QStringLiteral("每隔"), this));
    every->addWidget(interval_);
    every->addWidget(new QLabel(QStringLiteral("分钟自动同步 (0 为不自动同步)"), this));
    every->addStretch(1);
    form->addRow(QString(), every);

    QPushButton* test = ui::dialogButton(QStringLiteral("测试连接"), "tb-sync", "testConnection", this);
    connect(test, &QPushButton::clicked, this, &CPageSync::testConnection);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void CPageSync::OnInitPage()
{
    page_.Load();
    const book::SyncSettings& sync = page_.loaded();
    server_->setText(ui::gbkToQString(sync.server));
    user_->setText(ui::gbkToQString(sync.user));
    password_->clear();
    password_->setPlaceholderText(page_.passwordKept() ? kKeptPlaceholder : QString());
    // The flag is reset on every load, so a reopened page does not resend an old password.
    passwordEdited_ = false;
    // The stored value is shown as it is, which can be a URL, because form() stores a listed book
    // by its URL.
    addressBook_->setEditText(ui::gbkToQString(sync.addressBook));
    allowPlain_->setChecked(sync.allowPlain);
    interval_->setValue(sync.intervalMinutes);
}

book::SyncSettings CPageSync::form() const
{
    book::SyncSettings sync;
    sync.server = ui::qStringToGbk(server_->text().trimmed());
    sync.user = ui::qStringToGbk(user_->text().trimmed());
    // A listed book is shown by its name; the key keeps its URL.
    const QString shown = addressBook_->currentText().trimmed();
    const int listed = addressBook_->findText(shown, Qt::MatchExactly);
    sync.addressBook = ui::qStringToGbk(listed >= 0 ? addressBook_->itemData(listed).toString() : shown);
    sync.allowPlain = allowPlain_->isChecked();
    sync.intervalMinutes = interval_->value();
    return sync;
}

std::optional<std::string> CPageSync::typedPassword() const
{
    if (!passwordEdited_)
        return std::nullopt;
    return ui::qStringToGbk(password_->text());
}

bool CPageSync::canAccept()
{
    // An empty problem text means the address passes the check.
    const std::string problem = checkServerAddress(ui::qStringToGbk(server_->text()));
    if (problem.empty())
        return true;
    prompt_.message(problem, gbk("提醒"), PromptIcon::Warning);
    server_->setFocus();
    return false;
}

void CPageSync::OnOK()
{
    // Accept returns an empty text on success, otherwise a message that is shown as a warning.
    const std::string failed = page_.Accept(form(), typedPassword());
    if (!failed.empty())
        prompt_.message(failed, gbk("同步"), PromptIcon::Warning);
}

void CPageSync::testConnection()
{
    const book::SyncSettings sync = form();
    // An empty server gets its own message before the general address check.
    if (sync.server.empty()) {
        prompt_.message(gbk("请填写服务器地址。"), gbk("提醒"), PromptIcon::Information);
        server_->setFocus();
        return;
    }
    if (!canAccept())
        return;
    std::optional<std::string> password = typedPassword();
    // Falls back to the password kept for these settings, and to an empty password when there is
    // none.
    if (!password)
        password = page_.keptPassword(sync);
    exchange::carddav::Account account = exchange::syncAccount(sync, password.value_or(std::string()));
    account.timeoutSeconds = kTestTimeoutSeconds;
    exchange::carddav::Discovery found;
    {
        // The wait cursor lives only in this block, so it is gone before the result message opens.
        const ui::WaitCursor wait;
        found = discover(account);
    }
    // The combo is replaced only when discovery succeeded and found books; otherwise the text
    // already there stays.
    if (found.outcome.ok() && !found.addressBooks.empty()) {
        const QString before = ui::gbkToQString(sync.addressBook);
        addressBook_->clear();
        for (const exchange::carddav::AddressBookInfo& book : found.addressBooks)
            addressBook_->addItem(ui::gbkToQString(exchange::addressBookName(book)),
                                  QString::fromStdString(book.url));
        // The book chosen before stays when it was found again; else the first.
        const int again = addressBook_->findData(before);
        addressBook_->setCurrentIndex(again >= 0 ? again : 0);
    }
    prompt_.message(exchange::discoveryMessage(found), gbk("测试连接"),
                    found.outcome.ok() ? PromptIcon::Information : PromptIcon::Warning);
}

} // namespace lv::settings
