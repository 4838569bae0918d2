/*
 * Runs the engine's folder scan as a bash command and turns the printed lines into the folders a
 * user can connect. Control goes from scan or walk through ask to the process runner; the finished
 * run then passes through judged, which calls parse, and connection shapes the result for the
 * caller. No state is kept between calls: the canonical path and the callback travel inside the
 * lambdas. Failures take the same route as answers, as an incomplete Answer with a reason, so
 * callers have one result to handle.
 */
#include "agents/workers/WorkspaceScan.h"

#include "base/FilePaths.h"
#include "engine/files/SupervisorPaths.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"

#include <QPointer>

#include <array>
#include <utility>

namespace orvane {

namespace {

// Read in both directions, by rawKind and kindFromRaw, so a word changed here changes what is
// written and what is recognised together. The words must match what the engine prints after
// "kind=".
constexpr std::array<std::pair<WorkspaceScan::Kind, const char*>, 6> kScanKindWords{{
    {WorkspaceScan::Kind::Repo, "repo"},
    {WorkspaceScan::Kind::Container, "container"},
    {WorkspaceScan::Kind::Plain, "plain"},
    {WorkspaceScan::Kind::Storage, "storage"},
    {WorkspaceScan::Kind::Inside, "inside"},
    {WorkspaceScan::Kind::Unknown, "unknown"},
}};

// The kind stays Unknown, which connection treats like every kind but Container: the folder itself
// is offered.
WorkspaceScan::Answer unscanned(QString why)
{
    WorkspaceScan::Answer answer;
    answer.complete = false;
    answer.why = std::move(why);
    return answer;
}

} // namespace

QString WorkspaceScan::rawKind(Kind kind)
{
    for (const auto& [k, word] : kScanKindWords) {
        if (k == kind)
            return QString::fromLatin1(word);
    }
    return QStringLiteral("unknown");
}

WorkspaceScan::Kind WorkspaceScan::kindFromRaw(QStringView raw)
{
    for (const auto& [k, word] : kScanKindWords) {
        if (raw == QLatin1StringView(word))
            return k;
    }
    return Kind::Unknown;
}

WorkspaceScan::Answer WorkspaceScan::parse(const QString& output)
{
    Answer answer;
    for (const QStringView line : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        // Drops the carriage return of a CRLF line, which would otherwise stay on the last field
        // and make "kind=repo" read as Unknown or end up in a repository path.
        const QStringView trimmedEnd = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (trimmedEnd.isEmpty())
            continue;
        const QList<QStringView> fields = trimmedEnd.split(u'\t');
        const QStringView first = fields.front();
        if (first.startsWith(u"kind=")) {
            answer.kind = kindFromRaw(first.mid(5));
            answer.kindGiven = true;
        } else if (first.startsWith(u"complete=")) {
            // Only an exact "yes" ending counts: "complete=no" and a bare "complete=" both give
            // false. Without such a line the default true stands, and judged corrects it for
            // failed runs.
            answer.complete = first.endsWith(u"=yes");
        } else if (first.startsWith(u"why=")) {
            answer.why = first.mid(4).toString();
        } else if (first == u"repo") {
            if (fields.size() > 1)
                answer.repos.append(fields.at(1).toString());
        }
    }
    return answer;
}

WorkspaceScan::Answer WorkspaceScan::judged(const CommandResult& result)
{
    if (!result.launched)
        return unscanned(uiText("Could not look inside the folder."));
    Answer answer = parse(result.stdout);
    // A stopped run is tested before the exit status so that the user reads about the time limit
    // and not a general failure. Whatever was parsed before the stop, repositories included, stays
    // in the answer.
    if (result.endedBy.isHitCeiling() || result.endedBy.isWentQuiet()) {
        answer.complete = false;
        answer.why = uiText("The folder scan took too long and was stopped.");
    } else if (result.exitCode != 0) {
        answer.complete = false;
        answer.why = uiText("The folder scan failed.");
    } else if (!answer.kindGiven) {
        answer.complete = false;
        // A reason the engine printed itself is kept; the general text only fills a gap.
        if (answer.why.isEmpty())
            answer.why = uiText("The folder scan gave no answer.");
    }
    return answer;
}

FolderConnection WorkspaceScan::connection(const QString& canonicalFolder, const Answer& answer)
{
    FolderConnection out;
    out.complete = answer.complete;
    out.kind = answer.kind;
    out.incompleteReason = answer.why;
    if (answer.kind == Kind::Container) {
        out.container = canonicalFolder;
        // The trailing slash keeps siblings apart: for "/work", "/work/apps/api" is named
        // "apps/api", while "/workshop/api" is not below it and is named by its last component.
        // The root already ends in a slash, and a second one would match nothing.
        const QString prefix = canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder : canonicalFolder + QLatin1Char('/');
        for (const QString& repo : answer.repos) {
            const bool below = repo.startsWith(prefix) && repo.size() > prefix.size();
            out.folders.push_back({below ? repo.mid(prefix.size()) : FilePaths::lastComponent(repo), repo});
        }
    } else {
        out.folders.push_back({FilePaths::lastComponent(canonicalFolder), canonicalFolder});
    }
    return out;
}

void WorkspaceScan::ask(const QString& canonicalFolder, const std::optional<QString>& engineRoot, QObject* context,
                        std::function<void(const Answer&)> done, Walk walk)
{
    if (!engineRoot) {
        // This path calls done before ask returns, unlike a started run, so callers must be ready
        // for the answer at once.
        done(unscanned(uiText("The engine is not installed yet.")));
        return;
    }
    RunRequest request;
    request.script = walk == Walk::Yes ? QStringLiteral("bash \"$1/bin/corvathane.sh\" scan-folder --walk \"$2\"")
                                       : QStringLiteral("bash \"$1/bin/corvathane.sh\" scan-folder \"$2\"");
    // The order matters: the script reads the engine root as $1 and the folder as $2. Passing them
    // as quoted arguments keeps a path with spaces or shell characters in one piece.
    request.args = {*engineRoot, canonicalFolder};
    request.timeout = kTimeLimitSeconds;
    ProcessRunner::run(std::move(request), context, [done = std::move(done)](const CommandResult& result) { done(judged(result)); });
}

void WorkspaceScan::scan(const QString& folder, QObject* context, std::function<void(const FolderConnection&)> done)
{
    scan(folder, SupervisorPaths::engineRoot(), context, std::move(done));
}

void WorkspaceScan::scan(const QString& folder, const std::optional<QString>& engineRoot, QObject* context,
                         std::function<void(const FolderConnection&)> done, Walk walk)
{
    const QString canonical = CanonicalPaths::canonicalPath(folder);
    // The canonical path is captured by value because the answer can arrive after this function
    // has returned.
    ask(
        canonical, engineRoot, context,
        [canonical, done = std::move(done)](const Answer& answer) { done(connection(canonical, answer)); }, walk);
}

void WorkspaceScan::walk(const QString& folder, QObject* context, std::function<void(const FolderConnection&)> done)
{
    scan(folder, SupervisorPaths::engineRoot(), context, std::move(done), Walk::Yes);
}

} // namespace orvane
