/*
 * Builds the texts of the unchecked-folders row and the key that tells when its content may have
 * changed, and decides whether a log path may be shown. The functions keep no state and work from
 * their arguments alone, except that readableLog asks the file system.
 */
#include "chat/outcome/UncheckedFoldersTexts.h"

#include "base/FilePaths.h"
#include "model/common/UiText.h"

#include <QFileInfo>

namespace orvane {

QString UncheckedFoldersTexts::refreshKey(const std::optional<QUuid>& chatID, Activity activity,
                                          const std::optional<QUuid>& lastEntryID, int revision)
{
    // The dash keeps a missing id's place, so the key has four fields in every case. No chat,
    // idle, no entry and revision 3 give "-|false|-|3".
    const QString dash = QStringLiteral("-");
    return QStringList{chatID ? chatID->toString(QUuid::WithoutBraces).toUpper() : dash,
                       activity == Activity::Busy ? QStringLiteral("true") : QStringLiteral("false"),
                       lastEntryID ? lastEntryID->toString(QUuid::WithoutBraces).toUpper() : dash,
                       QString::number(revision)}
        .join(u'|');
}

std::optional<QString> UncheckedFoldersTexts::summary(const UncheckedFolders& report)
{
    QStringList names;
    // Only folders without a result are named. Once a check has run, even a failed one, its folder
    // drops out of this sentence and is described by resultText.
    for (const UncheckedFolders::Folder& folder : report.unchecked())
        names << folder.name;
    if (names.isEmpty())
        return std::nullopt;
    const QString joined = names.join(QStringLiteral(", "));
    // The two sentences name the main folder and the changed ones in opposite order, so their
    // arguments are swapped as well.
    if (report.primaryUntouched)
        return uiText("No checks ran: nothing changed in “%@”. The changes are in %@ and were not checked.",
                      {report.primaryName, joined});
    return uiText("The changes in %@ were not checked: the check after an answer runs only in “%@”.",
                  {joined, report.primaryName});
}

QString UncheckedFoldersTexts::resultText(const QString& name, const ElsewhereResult& result)
{
    const QString checks = result.checks.join(QStringLiteral(", "));
    switch (result.verdict) {
    case ElsewhereResult::Verdict::Passed:
        return uiText("Checks in “%@” passed: %@.", {name, checks});
    case ElsewhereResult::Verdict::Failed:
        return uiText("Checks in “%@” failed: %@.", {name, checks});
    case ElsewhereResult::Verdict::Unfinished:
        return uiText("Checks in “%@” did not finish: %@.", {name, checks});
    case ElsewhereResult::Verdict::NothingToRun:
        // Leaves the switch for the text below, which names no checks because there were none to
        // run.
        break;
    }
    return uiText("Nothing in “%@” could be checked automatically.", {name});
}

QString UncheckedFoldersTexts::checkTitle(const UncheckedFolders::Folder& folder)
{
    // Any result, whatever its verdict, makes this a repeat.
    return folder.result ? uiText("Check again") : uiText("Check “%@”", {folder.name});
}

QString UncheckedFoldersTexts::checkingText(const QString& name)
{
    return uiText("Checking “%@”…", {name});
}

QString UncheckedFoldersTexts::moveTitle(const QString& name)
{
    return uiText("Move the chat to “%@”", {name});
}

QString UncheckedFoldersTexts::moveConfirmationTitle(const QString& name)
{
    return uiText("Move this chat to “%@”?", {name});
}

QString UncheckedFoldersTexts::moveMessage(const QString& name, const QString& primaryName)
{
    // The new folder comes first and the one being left second; swapped, the message would say
    // that the wrong session ends.
    return uiText("The conversation stays here. The agent starts a new session in “%@” and gets the last messages "
                  "of this chat. Its session in “%@” ends, along with anything it left running there.",
                  {name, primaryName});
}

std::optional<QString> UncheckedFoldersTexts::readableLog(const QString& path, const QStringList& folders)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    // Links and ".." are resolved before the folders are compared, so the file's real place
    // counts. With the folder /work, a link /work/log that points to /other/file resolves to
    // /other/file and is refused.
    const QString real = info.canonicalFilePath();
    const QFileInfo target(real);
    // The canonical path is empty if the file has vanished since the test above.
    if (real.isEmpty() || !target.isFile())
        return std::nullopt;
    for (const QString& folder : folders) {
        // The folder is resolved too; otherwise one reached through a link would not match the
        // resolved file. A folder that does not exist resolves to an empty path and is skipped.
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The resolved path is returned, not the one passed in, so the caller opens the file that
        // was compared.
        if (!root.isEmpty() && FilePaths::isInside(real, root, FilePaths::FolderItself::Outside))
            return real;
    }
    return std::nullopt;
}

} // namespace orvane
