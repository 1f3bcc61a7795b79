#include "platform/QtPrompt.h"
#include "ui/QtText.h"

#include "base/Gbk.h"
#include "base/Text.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace lv::platform {


namespace {

// Long enough for a slow disk, short enough that a hung lookup does not feel like a hang.
constexpr int kHandlerQueryMs = 3000;

// Returns whether one of the browsers xdg-open tries when no handler is registered is there.
bool fallbackBrowserExists()
{
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    for (const char* name : {"x-www-browser", "sensible-browser", "www-browser", "firefox", "chromium"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            return true;
    return false;
}

QMessageBox::Icon qtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// File names on this system are UTF-8 bytes; QString holds them as Unicode.
std::string localPath(const QString& path) { return path.toStdString(); }

// Lifts the wait cursor of running work while a box or chooser waits for the user,
// and puts it back after.
class OrdinaryCursor {
public:
    OrdinaryCursor()
    {
        while (const QCursor* cursor = QApplication::overrideCursor()) {
            lifted_.prepend(*cursor);
            QApplication::restoreOverrideCursor();
        }
    }
    ~OrdinaryCursor()
    {
        for (const QCursor& cursor : lifted_)
            QApplication::setOverrideCursor(cursor);
    }
    OrdinaryCursor(const OrdinaryCursor&) = delete;
    OrdinaryCursor& operator=(const OrdinaryCursor&) = delete;

private:
    QList<QCursor> lifted_;
};

} // namespace

void QtPrompt::message(const std::string& text, const std::string& title, PromptIcon icon)
{
    const OrdinaryCursor cursor;
    QMessageBox box(qtIcon(icon), ui::gbkToQString(title), ui::gbkToQString(text), QMessageBox::Ok, owner());
    box.exec();
}

bool QtPrompt::ask(const std::string& text, const std::string& title, PromptIcon icon)
{
    const OrdinaryCursor cursor;
    QMessageBox box(qtIcon(icon), ui::gbkToQString(title), ui::gbkToQString(text), QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString QtPrompt::nameFilters(const std::string& gbkFilter)
{
    // "描述(*.txt)|*.txt|所有文件(*.*)|*.*|" pairs a description with its patterns.
    const std::vector<std::string_view> parts = text::split(gbkFilter, '|');
    QStringList filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            continue;
        QString patterns = ui::gbkToQString(parts[i + 1]).replace(';', ' ');
        if (patterns == "*.*")
            patterns = "*";
        QString description = ui::gbkToQString(parts[i]);
        const int paren = description.indexOf('(');
        if (paren >= 0)
            description.truncate(paren);
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> QtPrompt::openFileName(const FileChoice& choice)
{
    const OrdinaryCursor cursor;
    const QString path = QFileDialog::getOpenFileName(owner(), ui::gbkToQString(choice.title),
                                                      QString::fromStdString(choice.defaultName),
                                                      nameFilters(choice.filter));
    if (path.isEmpty())
        return std::nullopt;
    return localPath(path);
}

std::optional<std::string> QtPrompt::saveFileName(const FileChoice& choice)
{
    const OrdinaryCursor cursor;
    QFileDialog dialog(owner(), ui::gbkToQString(choice.title), QString(), nameFilters(choice.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(QString::fromStdString(choice.defaultName));
    dialog.setDefaultSuffix(QString::fromStdString(choice.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !choice.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return localPath(dialog.selectedFiles().constFirst());
}

QWidget* QtPrompt::owner() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent_;
}

std::optional<bool> QtPrompt::schemeHasHandler(const QString& scheme)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForFinished(kHandlerQueryMs) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

ShellResult QtPrompt::openUrl(const std::string& url)
{
    const QUrl target = QUrl(QString::fromStdString(url), QUrl::TolerantMode);
    if (!target.isValid())
        return ShellResult::Failed;
    // The desktop's opener reports success once it has started, before it finds out
    // that nothing takes the address ("xdg-open: no method available for opening
    // 'mailto:…'"), so the handler is looked up first. Web addresses without one
    // still open when one of the browsers the opener falls back on is there.
    const QString scheme = target.scheme().toLower();
    if (!target.isLocalFile() && schemeHasHandler(scheme) == false) {
        const bool web = scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
        if (!web || !fallbackBrowserExists())
            return ShellResult::NoHandler;
    }
    return QDesktopServices::openUrl(target) ? ShellResult::Ok : ShellResult::NoHandler;
}

ShellResult QtPrompt::startProgram(const std::string& program, const std::vector<std::string>& args)
{
    QStringList arguments;
    for (const auto& a : args)
        arguments << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), arguments) ? ShellResult::Ok
                                                                                : ShellResult::Failed;
}

} // namespace lv::platform
