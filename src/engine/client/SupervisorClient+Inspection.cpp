#include "engine/client/SupervisorClient.h"

#include "base/FilePaths.h"
#include "base/UserCharacters.h"
#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorProject.h"
#include "model/chat/ChatProjectInspection.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace orvane {

namespace {

// Repository configuration must not run anything for a read-only look: no file-system
// monitor hook, no external diff, no text conversion. Paths come unquoted and, with -z,
// exactly as they are (non-ASCII and renamed files keep their counts).
constexpr auto kProbeScript = R"zsh(g() { git -c core.quotePath=false -c core.fsmonitor=false "$@"; }
if ! g rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  printf '@@NOT_GIT@@\n'
  exit 0
fi
printf '@@BRANCH@@\n'
g symbolic-ref --quiet --short HEAD 2>/dev/null || g rev-parse --short HEAD 2>/dev/null
printf '@@STATUS@@\n'
g status --porcelain=v1 -z --untracked-files=all -- .
printf '@@GITLINKS@@\n'
g ls-files --full-name --stage -- . 2>/dev/null | grep ^160000 || true
printf '@@NUMSTAT@@\n'
g diff --numstat -z --no-ext-diff --no-textconv HEAD -- . 2>/dev/null)zsh";

// The inspection lists paths from the repository's top folder, so a relative path is taken
// from there (from the project folder outside a repository). The file must lie inside that
// folder: an absolute path, "../" or a link to a folder elsewhere gives nothing, so no
// readable file of the user's can be shown as a "diff". Pathspecs are literal and from the
// top, after "--"; the output is bounded before it is read.
constexpr auto kDiffScript = R"zsh(g() { git -c core.quotePath=false -c core.fsmonitor=false "$@"; }
top="$(g rev-parse --show-toplevel 2>/dev/null)" || top=""
[ -n "$top" ] || top="$PWD"
cd "$top" 2>/dev/null || exit 0
top="$(pwd -P)"
case "$1" in /*) p="$1" ;; *) p="$top/$1" ;; esac
name="${p##*/}"
case "$name" in ""|.|..) exit 0 ;; esac
d="${p%/*}"; [ -n "$d" ] || d=/
dir="$(cd "$d" 2>/dev/null && pwd -P)" || exit 0
case "$dir/" in "$top"/*) ;; *) exit 0 ;; esac
rel="${dir#"$top"}/$name"; rel="${rel#/}"
if g ls-files --error-unmatch -- ":(top,literal)$rel" >/dev/null 2>&1; then
  g diff --no-ext-diff --no-textconv --unified=3 HEAD -- ":(top,literal)$rel" 2>/dev/null | head -c 1048576
elif [ -f "$rel" ]; then
  { g diff --no-index --no-ext-diff --no-textconv --unified=3 -- /dev/null "$rel" 2>/dev/null || true; } | head -c 1048576
fi
exit 0)zsh";

// A read-only probe never takes git's optional index lock, which a worker committing in the
// same folder would otherwise find held.
const std::map<QString, QString>& readOnlyGit()
{
    static const std::map<QString, QString> environment{{QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")}};
    return environment;
}

bool isJunkFile(const QString& path)
{
    const QString name = FilePaths::lastComponent(path);
    return name == QLatin1StringView(".DS_Store") || name == QLatin1StringView("Thumbs.db")
        || name == QLatin1StringView("desktop.ini") || name == QLatin1StringView(".localized");
}

ChatProjectInspection notARepository(const ChatInspectorProject& project)
{
    return ChatProjectInspection{project, false, std::nullopt, {}};
}

} // namespace

QString SupervisorClient::projectProbeScript()
{
    return QString::fromUtf8(kProbeScript);
}

QString SupervisorClient::fileDiffScript()
{
    return QString::fromUtf8(kDiffScript);
}

RunRequest SupervisorClient::projectProbeRequest(const QString& projectPath)
{
    return RunRequest{.script = projectProbeScript(),
                      .cwd = projectPath,
                      .extraEnv = readOnlyGit(),
                      .timeout = kInspectionTimeout,
                      .processTree = ProcessTree::Isolated};
}

RunRequest SupervisorClient::fileDiffRequest(const QString& projectPath, const QString& filePath)
{
    return RunRequest{.script = fileDiffScript(),
                      .args = {filePath},
                      .cwd = projectPath,
                      .extraEnv = readOnlyGit(),
                      .timeout = kInspectionTimeout,
                      .processTree = ProcessTree::Isolated};
}

ChatProjectInspection SupervisorClient::parseProjectProbe(const QString& probeOutput, const ChatInspectorProject& project)
{
    // The runner strips the output's trailing line feeds: a repository without changes ends
    // in "@@NUMSTAT@@" and must still read as one. The line feed is given back here; after
    // the NUL-terminated numstat records it is no record.
    const QString output = probeOutput + u'\n';
    if (output.contains(QLatin1StringView("@@NOT_GIT@@")))
        return notARepository(project);
    static const QString branchMarker = QStringLiteral("@@BRANCH@@\n");
    static const QString statusMarker = QStringLiteral("@@STATUS@@\n");
    static const QString gitlinksMarker = QStringLiteral("@@GITLINKS@@\n");
    static const QString numstatMarker = QStringLiteral("@@NUMSTAT@@\n");
    const qsizetype branchAt = output.indexOf(branchMarker);
    const qsizetype statusAt = output.indexOf(statusMarker);
    const qsizetype numstatAt = output.indexOf(numstatMarker);
    if (branchAt < 0 || statusAt < 0 || numstatAt < 0)
        return notARepository(project);
    const qsizetype branchEnd = branchAt + branchMarker.size();
    const qsizetype statusEnd = statusAt + statusMarker.size();
    if (statusAt < branchEnd || numstatAt < statusEnd)
        return notARepository(project);

    const QString branch = output.mid(branchEnd, statusAt - branchEnd).trimmed();
    const qsizetype gitlinksAt = output.indexOf(gitlinksMarker);
    const qsizetype statusStop = gitlinksAt >= 0 ? gitlinksAt : numstatAt;
    const QString status = statusStop >= statusEnd ? output.mid(statusEnd, statusStop - statusEnd) : QString();

    QSet<QString> gitlinks;
    if (gitlinksAt >= 0 && gitlinksAt + gitlinksMarker.size() <= numstatAt) {
        const qsizetype start = gitlinksAt + gitlinksMarker.size();
        for (const QString& line : output.mid(start, numstatAt - start).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab >= 0 && tab + 1 < line.size())
                gitlinks.insert(line.mid(tab + 1));
        }
    }

    const auto counts = numstatCounts(output.mid(numstatAt + numstatMarker.size()));
    std::vector<ChatFileChange> changes = statusChanges(status, gitlinks);
    for (ChatFileChange& change : changes) {
        if (const auto found = counts.constFind(change.path); found != counts.cend()) {
            change.added = found->first;
            change.removed = found->second;
        }
    }
    return ChatProjectInspection{project, true, branch.isEmpty() ? std::nullopt : std::optional<QString>(branch),
                                 std::move(changes)};
}

std::vector<ChatFileChange> SupervisorClient::statusChanges(const QString& section, const QSet<QString>& gitlinks)
{
    const QStringList pieces = section.split(QChar(u'\0'), Qt::SkipEmptyParts);
    std::vector<ChatFileChange> changes;
    for (qsizetype i = 0; i < pieces.size();) {
        const QString& piece = pieces.at(i);
        if (piece.size() < 4) {
            ++i;
            continue;
        }
        const QChar x = piece.at(0);
        const QChar y = piece.at(1);
        ChatFileChange change;
        change.path = piece.mid(3);
        if (x == u'R' || y == u'R' || x == u'C' || y == u'C') {
            if (i + 1 < pieces.size())
                change.previousPath = pieces.at(i + 1);
            i += 2;
        } else {
            ++i;
        }
        if (gitlinks.contains(change.path) || isJunkFile(change.path))
            continue;
        change.kind = ChatFileChange::kindFromStatus(x, y);
        change.staged = ChatFileChange::stagedFromStatus(x);
        changes.push_back(std::move(change));
    }
    // The order a file browser shows: letter case ignored, runs of digits by their value.
    // The C locale compares code points and ignores these options: use the neutral order then.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(changes.begin(), changes.end(),
                     [&](const ChatFileChange& a, const ChatFileChange& b) { return collator.compare(a.path, b.path) < 0; });
    return changes;
}

QHash<QString, std::pair<qint64, qint64>> SupervisorClient::numstatCounts(const QString& section)
{
    // Records end in NUL: "ADDED<tab>REMOVED<tab>PATH", or for a rename or copy
    // "ADDED<tab>REMOVED<tab>" followed by the old and the new path as records of their own.
    const auto count = [](const QString& piece) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok, 10);
        return ok ? n : qint64(0);
    };
    const QStringList records = section.split(QChar(u'\0'));
    QHash<QString, std::pair<qint64, qint64>> counts;
    for (qsizetype i = 0; i < records.size();) {
        const QStringList pieces = records.at(i).split(u'\t');
        if (pieces.size() != 3) {
            ++i;
            continue;
        }
        QString key = pieces.at(2);
        if (key.isEmpty()) {
            if (i + 2 >= records.size())
                break;
            key = records.at(i + 2);
            i += 3;
        } else {
            ++i;
        }
        if (!key.isEmpty())
            counts.insert(key, {count(pieces.at(0)), count(pieces.at(1))});
    }
    return counts;
}

void SupervisorClient::inspectChatProject(const ChatInspectorProject& project, QObject* context,
                                          std::function<void(ChatProjectInspection)> done) const
{
    if (!QFileInfo::exists(project.path)) {
        done(notARepository(project));
        return;
    }
    ProcessRunner::run(projectProbeRequest(project.path), context,
                       [this, project, context, done = std::move(done)](const CommandResult& result) mutable {
                           // A probe stopped before its markers reads as no repository.
                           perform(context, [output = result.stdout, project] { return parseProjectProbe(output, project); },
                                   std::move(done));
                       });
}

void SupervisorClient::fileDiff(const QString& projectPath, const QString& filePath, QObject* context,
                                std::function<void(QString)> done) const
{
    if (!QFileInfo::exists(projectPath)) {
        done(QString());
        return;
    }
    ProcessRunner::run(fileDiffRequest(projectPath, filePath), context, [done = std::move(done)](const CommandResult& result) {
        done(UserCharacters::head(result.stdout, kDiffCharacters));
    });
}

} // namespace orvane
