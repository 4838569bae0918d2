/*
 * Lists the commits that came to a git branch since a cursor, which is the hash of the last commit
 * handed out or of the branch tip. A look checks the folder, fetches, settles the branch and its
 * ref, resolves the tip and only then reads the log from cursor to tip. The new cursor goes back
 * in the answer and has to come in with the next look; a failure carries an error and no cursor.
 */
#include "automations/sources/local/CommitsCheck.h"

#include "model/common/UiText.h"
#include "workcopies/WorkCopyGit.h"

#include <QFileInfo>

namespace orvane::watches {

namespace {

WatchCheck commitsFailure(const QString& text)
{
    WatchCheck check;
    check.error = text;
    return check;
}

} // namespace

std::optional<WatchItem> commitItem(const QString& line)
{
    const QStringList fields = line.split(QChar(0x1f), Qt::KeepEmptyParts);
    if (fields.size() < 4)
        return std::nullopt;
    WatchItem item;
    item.id = fields[0];
    item.title = fields[0].left(8) + u' ' + fields[3];
    item.detail = fields[1];
    const QDateTime at = QDateTime::fromString(fields[2], Qt::ISODate);
    if (at.isValid())
        item.at = at;
    return item;
}

WatchCheck checkCommits(const QString& folder, const std::optional<QString>& branch,
                        const std::optional<QString>& cursor)
{
    using namespace WorkCopies;
    if (!QFileInfo::exists(folder))
        return commitsFailure(uiText("The folder %@ is not there.", {folder}));
    if (!topLevel(folder))
        return commitsFailure(uiText("The folder is not a git repository."));

    // A failed fetch only means the look reads what is on this machine.
    const bool fetched = succeeded(git({"fetch", "--quiet", "--prune", "origin"}, folder, GitTime::Long));

    QString name = branch.value_or(QString());
    if (name.isEmpty())
        name = defaultBranch(folder).value_or(QString());
    if (name.isEmpty())
        return commitsFailure(uiText("Could not tell which branch to watch."));

    const QString remoteRef = QStringLiteral("refs/remotes/origin/") + name;
    // The remote ref comes first because the fetch updates that one and not the local branch. Once
    // --prune has removed it, a local branch of the same name is read instead.
    const QString ref = branchExists(remoteRef, folder) ? remoteRef : QStringLiteral("refs/heads/") + name;
    const CommandResult tipResult = git({"rev-parse", "--verify", "--quiet", ref}, folder, GitTime::Query);
    const QString tip = trimmedOutput(tipResult);
    if (!succeeded(tipResult) || tip.isEmpty())
        return commitsFailure(uiText("There is no branch “%@” to watch.", {name}));

    std::optional<QString> warning;
    if (!fetched)
        warning = uiText("Could not fetch from the remote; read what is on this computer.");

    WatchCheck check;
    check.warning = warning;
    // Without a cursor the look only sets the starting point, so the history before it is not
    // reported as new.
    if (!cursor || cursor->isEmpty() || *cursor == tip) {
        check.cursor = tip;
        return check;
    }

    // A cursor that a force-push and a clean-up took away makes the log fail: the error says
    // so on every look and the cursor stays, for the user to see and set the watch up again.
    const CommandResult log = git({"log", "--topo-order", "--reverse", "--format=%H%x1f%an%x1f%aI%x1f%s", tip,
                                   "--not", *cursor},
                                  folder, GitTime::Commit);
    if (!succeeded(log))
        return commitsFailure(uiText("Could not read the new commits; the next look tries again from the same place."));

    for (const QString& line : log.stdout.split(u'\n', Qt::SkipEmptyParts)) {
        if (auto item = commitItem(line))
            check.items.push_back(std::move(*item));
    }
    check.cursor = tip;
    // Reversed topological order puts parents before children, so cutting at the end leaves out no
    // ancestor of the last commit kept. With 450 new commits in one line, and each cursor passed
    // on, the looks hand out 200, 200 and 50.
    if (qsizetype(check.items.size()) > kCommitsPerLook) {
        check.items.resize(kCommitsPerLook);
        check.cursor = check.items.back().id;
    }
    return check;
}

} // namespace orvane::watches
