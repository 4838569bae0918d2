/*
 * Runs the verifier, the merge and the pull-request scripts for a finished branch, and fills a
 * ReviewPackage from branch facts and report files. For the scripts one method builds the
 * RunRequest, another turns the printed text into a result, and a third joins the two and hands
 * the result to `done`. The shell text and the C++ parsers share a small vocabulary of answer
 * words such as MERGED, DIRTY, "FAIL:" and "OK:", so a word changed on one side must be changed on
 * the other. The package methods write into a package the caller passes in and leave a field alone
 * when its source has nothing.
 */
#include "engine/client/SupervisorClient.h"

#include "base/Blanks.h"
#include "base/UserCharacters.h"
#include "engine/files/EngineFiles.h"
#include "engine/client/EngineProgram.h"
#include "engine/files/PullRequestResult.h"
#include "model/work/Evidence.h"
#include "model/common/Log.h"
#include "model/work/ReviewPackage.h"
#include "persistence/CanonicalPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace orvane {

namespace {

// Stale scratch checkouts of earlier merges are removed first: one whose merge still runs
// is recognised by the live process id in its "owner" file and left alone.
constexpr auto kPruneScratch = R"zsh(prune_scratch() {
  git worktree list --porcelain 2>/dev/null | while IFS= read -r line; do
    case "$line" in "worktree "*)
      w="${line#worktree }"
      case "$w" in */orvane-merge.*/checkout)
        s="${w%/checkout}"
        p="$(cat "$s/owner" 2>/dev/null)"
        if [ -z "$p" ] || ! kill -0 "$p" 2>/dev/null; then
          git worktree remove --force --force "$w" >/dev/null 2>&1; rm -rf "$s"
        fi ;;
      esac ;;
    esac
  done
  git worktree prune >/dev/null 2>&1
})zsh";

// The merge, with $1 the branch and $2 the target, run in the project folder. Every path
// answers one line. A merge stopped at its limit cleans up in its trap: a merge in the
// project's checkout is aborted, the scratch checkout and its folder are removed. (The
// runner ends the whole process group, so git has ended before the trap runs.)
constexpr auto kMergeBody = R"zsh(br="$1"; tgt="$2"; msg="Merge $1 (approved via Corvathane)"
if [ "$br" = "$tgt" ]; then echo SAME; exit 0; fi
git rev-parse --verify --quiet "refs/heads/$tgt" >/dev/null 2>&1 || { echo "FAIL:target $tgt not found"; exit 0; }
case "$br" in -*) echo "FAIL:branch $br not found"; exit 0 ;; esac
git rev-parse --verify --quiet "$br^{commit}" >/dev/null 2>&1 || { echo "FAIL:branch $br not found"; exit 0; }
scratch=""; wt=""; inplace=""
cleanup() {
  if [ -n "$inplace" ]; then git merge --abort >/dev/null 2>&1; inplace=""; fi
  if [ -n "$wt" ]; then git worktree remove --force --force "$wt" >/dev/null 2>&1; git worktree prune >/dev/null 2>&1; wt=""; fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; scratch=""; fi
}
trap 'cleanup; exit 143' TERM INT HUP
prune_scratch
reached() { if git merge-base --is-ancestor "$br" "refs/heads/$tgt"; then echo MERGED; else echo NOTREACHED; fi; }
cur="$(git symbolic-ref --quiet --short HEAD 2>/dev/null)"
holder="$(git worktree list --porcelain | while IFS= read -r line; do
  case "$line" in "worktree "*) w="${line#worktree }" ;; "branch refs/heads/$tgt") printf '%s
' "$w" ;; esac
done)"
if [ "$cur" = "$tgt" ]; then
  st="$(git status --porcelain 2>/dev/null)"
  if [ -n "$st" ]; then echo DIRTY; exit 0; fi
  inplace=1
  if git merge --no-ff -m "$msg" "$br" >/dev/null 2>&1; then inplace=""; reached; else git merge --abort >/dev/null 2>&1; inplace=""; echo CONFLICT; fi
  exit 0
fi
if [ -n "$holder" ]; then echo "FAIL:$tgt is open in $holder, so it was not moved under it"; exit 0; fi
old="$(git rev-parse "refs/heads/$tgt")"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/orvane-merge.XXXXXX")" || { scratch=""; echo "FAIL:no room to prepare the merge"; exit 0; }
printf '%s\n' "$$" > "$scratch/owner"
wt="$scratch/checkout"
if ! git worktree add --quiet --detach "$wt" "$old" >/dev/null 2>&1; then
  cleanup; echo "FAIL:could not prepare a checkout for the merge"; exit 0
fi
if git -C "$wt" merge --no-ff -m "$msg" "$br" >/dev/null 2>&1; then
  new="$(git -C "$wt" rev-parse HEAD)"
  if git update-ref -m "$msg" "refs/heads/$tgt" "$new" "$old" >/dev/null 2>&1; then res=OK; else res="FAIL:$tgt moved during the merge — nothing was changed, merge again"; fi
else
  git -C "$wt" merge --abort >/dev/null 2>&1; res=CONFLICT
fi
cleanup
if [ "$res" = OK ]; then reached; else echo "$res"; fi)zsh";

// After a merge that answered nothing: scratch checkouts of dead merges go, a merge of this
// branch left in progress in the project's checkout (recognised by its message) is aborted,
// and "MERGED" is answered when the target holds the branch after all.
constexpr auto kRecoveryBody = R"zsh(br="$1"; tgt="$2"; msg="Merge $1 (approved via Corvathane)"
prune_scratch
gd="$(git rev-parse --git-dir 2>/dev/null)" || exit 0
if git rev-parse --quiet --verify MERGE_HEAD >/dev/null 2>&1 && [ "$(head -n 1 "$gd/MERGE_MSG" 2>/dev/null)" = "$msg" ]; then
  git merge --abort >/dev/null 2>&1
fi
case "$br" in -*) exit 0 ;; esac
if git merge-base --is-ancestor "$br" "refs/heads/$tgt" >/dev/null 2>&1; then echo MERGED; fi)zsh";

// Pushes and looks the pull request up from inside the repository (gh reads the repository
// from the folder; "-R" wants OWNER/REPO). Only gh's own standard output of a run that
// succeeded is read, and only a pull-request address is taken from it.
constexpr auto kPullRequestBody = R"zsh(proj="$1"; br="$2"; base="$3"; title="$4"
command -v gh >/dev/null 2>&1 || { echo "ERR:gh CLI not installed (sudo apt install gh)"; exit 0; }
cd "$proj" 2>/dev/null || { echo "ERR:could not open $proj"; exit 0; }
case "$br" in -*) echo "ERR:could not push $br to origin"; exit 0 ;; esac
git push -u origin "$br" >/dev/null 2>&1 || { echo "ERR:could not push $br to origin"; exit 0; }
pr_address() { printf '%s\n' "$1" | grep -E '^https://[^/[:space:]]+/[^/[:space:]]+/[^/[:space:]]+/pull/[0-9]+$' | head -n 1; }
existing="$(gh pr list --head "$br" --state open --json url --jq '.[].url' 2>/dev/null)" || existing=""
existing="$(pr_address "$existing")"
if [ -n "$existing" ]; then echo "OK:$existing"; exit 0; fi
created="$(gh pr create --base="$base" --head="$br" --title="$title" --body="Reviewed and approved via Corvathane." 2>/dev/null)" || { echo "ERR:gh pr create failed (auth? remote?)"; exit 0; }
url="$(pr_address "$created")"
if [ -n "$url" ]; then echo "OK:$url"; else echo "ERR:gh pr create failed (auth? remote?)"; fi)zsh";

// Takes off the newline that `echo` adds, so that "nothing but blanks" and "no output at all" both
// become the empty text the callers test for.
QString trimmedAnswer(const QString& stdout)
{
    return stdout.trimmed();
}

// Empty lines are kept: "a\n\nb" gives three pieces. parseBranchFacts needs them to rebuild the
// diff exactly, and missingBranchName needs the line after its marker to be the real next line.
QStringList linesOf(const QString& text)
{
    return text.split(u'\n');
}

// 0 for an empty piece or one that is not a decimal whole number (git's "-" for binary files).
qint64 countOf(const QString& piece)
{
    bool ok = false;
    // A number too large for 64 bits also clears `ok`, so it counts as 0 and cannot wrap around in
    // the totals.
    const qint64 n = piece.toLongLong(&ok, 10);
    return ok ? n : 0;
}

// The excerpt rule: trimmed, nothing when empty; longer than `limit` characters: the first
// `limit` and "…".
std::optional<QString> excerpt(const QString& path, qsizetype limit)
{
    const auto text = enginefiles::readUtf8(path);
    // A file that cannot be read and a file holding only blanks both give nothing, so
    // reviewGateFiles treats a blank note like an absent one when it decides whether to fall back.
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return UserCharacters::capped(trimmed, limit, u"…");
}

// The greatest name in plain text order that begins with `prefix` and ends with ".md".
std::optional<QString> greatestNote(const QString& folder, const QString& prefix)
{
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    std::optional<QString> best;
    // Names are compared as text, not as numbers: "audit-9.md" beats "audit-10.md" because '9'
    // sorts after '1'. Numbered or dated names therefore need a fixed width for the greatest to be
    // the latest. The prefix test respects case, which keeps "audit-" and "AUDIT-" apart.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(prefix) && name.endsWith(QLatin1StringView(".md")) && (!best || name > *best))
            best = name;
    }
    return best;
}

// Sets the file name and the excerpt together or not at all. If the greatest note cannot be read,
// no lesser one is tried and `auditFile` stays as it was, which reviewGateFiles relies on for its
// fallback test.
void readAudit(const QString& folder, const QString& prefix, ReviewPackage& package)
{
    const auto name = greatestNote(folder, prefix);
    if (!name)
        return;
    const auto text = enginefiles::readUtf8(folder + u'/' + *name);
    if (!text)
        return;
    package.auditFile = *name;
    package.auditExcerpt = UserCharacters::head(*text, 3000);
}

void runOff(const RunRequest& request, QObject* context, std::function<void(const CommandResult&)> done)
{
    ProcessRunner::run(request, context, std::move(done));
}

} // namespace

// ---- verification -----------------------------------------------------------------------

RunRequest SupervisorClient::verifyRequest(const QString& projectPath, const QString& engineFolder,
                                           const QString& sessionLabel)
{
    const EngineProgram verifier = EngineProgram::of(EngineProgramId::Verify);
    // The arguments are not in the order of the parameters: $1 is the engine folder, $2 the
    // project and $3 the label. They are passed beside the script and quoted in it, so a path with
    // spaces stays one word. The two environment values give the verifier its own step and total
    // limits, apart from the runner's `timeout`.
    return RunRequest{.script = QStringLiteral("bash \"$1/bin/verify.sh\" \"$2\" \"$3\""),
                      .args = {engineFolder, projectPath, sessionLabel},
                      .extraEnv = {{QStringLiteral("SUPERVISOR_VERIFY_STEP_TIMEOUT"), QStringLiteral("900")},
                                   {QStringLiteral("SUPERVISOR_VERIFY_TOTAL_TIMEOUT"), QStringLiteral("1500")}},
                      .timeout = verifier.timeout,
                      .processTree = verifier.processTree};
}

std::optional<Evidence> SupervisorClient::evidenceNamedBy(const QString& verifierOutput)
{
    // The verifier names its evidence file on the last line it prints. Empty pieces are skipped so
    // that the closing newline does not count as that line: "step done\n/tmp/e.json\n" gives
    // "/tmp/e.json".
    const QStringList lines = verifierOutput.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    // A last line made only of blanks is not skipped by the split, so it is trimmed and tested
    // here and yields no evidence; the line before it is not tried.
    const QString path = Blanks::trimmed(lines.last());
    if (path.isEmpty())
        return std::nullopt;
    const auto bytes = enginefiles::readBytes(path);
    if (!bytes)
        return std::nullopt;
    return Evidence::decode(*bytes);
}

void SupervisorClient::verifyRun(const QString& projectPath, const QString& engineFolder, const QString& sessionLabel,
                                 QObject* context, std::function<void(std::optional<Evidence>)> done) const
{
    // Without the verifier script nothing is started, and `done` is called with no evidence before
    // this method returns. Callers must be ready for an answer inside the call.
    if (!QFileInfo(engineFolder + QStringLiteral("/bin/verify.sh")).exists()) {
        done(std::nullopt);
        return;
    }
    runOff(verifyRequest(projectPath, engineFolder, sessionLabel), context,
           [this, context, done = std::move(done)](const CommandResult& result) mutable {
               // A verifier that was stopped is only logged. Its output is still examined, so
               // evidence it had already named is delivered.
               if (!result.endedBy.isExited())
                   qCWarning(lcEngine) << "verifier stopped:" << result.endedBy.description();
               // The evidence file is read on the executor, never on the main thread.
               perform(context, [out = result.stdout] { return evidenceNamedBy(out); }, std::move(done));
           });
}

// ---- merge ------------------------------------------------------------------------------

QString SupervisorClient::mergeScript()
{
    // The function text must come first because the body calls `prune_scratch`. The newline
    // between them is needed too: the first text ends in "}" without one, and the body's first
    // assignment would otherwise run into it.
    return QString::fromUtf8(kPruneScratch) + u'\n' + QString::fromUtf8(kMergeBody);
}

// The script picks one of three ways. If the project's checkout is on the target, it merges there,
// provided `git status` prints nothing. If another worktree has the target open, it refuses.
// Otherwise it merges in a detached scratch checkout and then moves the target with `git
// update-ref`, giving the old commit as the expected value, so a target that moved in the meantime
// keeps its new commits.
RunRequest SupervisorClient::mergeRequest(const QString& projectPath, const QString& branch, const QString& target,
                                          double timeout)
{
    return RunRequest{.script = mergeScript(),
                      .args = {branch, target},
                      .cwd = projectPath,
                      .timeout = timeout,
                      .processTree = ProcessTree::Isolated};
}

RunRequest SupervisorClient::mergeRecoveryRequest(const QString& projectPath, const QString& branch, const QString& target)
{
    // Must be given the same branch and target as the merge it follows. The script rebuilds the
    // merge message from the branch name and aborts a merge in progress only when the first line
    // of MERGE_MSG equals it, so somebody else's unfinished merge stays untouched.
    return RunRequest{.script = QString::fromUtf8(kPruneScratch) + u'\n' + QString::fromUtf8(kRecoveryBody),
                      .args = {branch, target},
                      .cwd = projectPath,
                      .timeout = kMergeRecoveryTimeout,
                      .processTree = ProcessTree::Isolated};
}

// Matches the start of the trimmed answer. No answer word is the beginning of another, so the
// order of the tests does not matter; a new word has to keep that true or be tested before the
// shorter one.
MergeOutcome SupervisorClient::mergeOutcome(const QString& answer)
{
    const QString text = trimmedAnswer(answer);
    if (text.startsWith(QLatin1StringView("MERGED")))
        return {MergeOutcome::Merged{}};
    if (text.startsWith(QLatin1StringView("SAME")))
        return {MergeOutcome::SameBranch{}};
    if (text.startsWith(QLatin1StringView("NOTREACHED")))
        return {MergeOutcome::NotReached{}};
    if (text.startsWith(QLatin1StringView("DIRTY")))
        return {MergeOutcome::TargetDirty{}};
    if (text.startsWith(QLatin1StringView("CONFLICT")))
        return {MergeOutcome::Conflicts{}};
    // The five characters of "FAIL:" are cut off and the rest becomes the message: "FAIL:target
    // main not found" gives "target main not found".
    if (text.startsWith(QLatin1StringView("FAIL:")))
        return {MergeOutcome::Failed{text.mid(5)}};
    // In mergeBranch an empty text gets here only from the recovery run, where silence means that
    // the target was not found to hold the branch.
    if (text.isEmpty())
        return {MergeOutcome::Failed{QStringLiteral("merge failed")}};
    // An answer outside the vocabulary is passed on whole as a failure, so unexpected output
    // cannot be taken for a completed merge.
    return {MergeOutcome::Failed{text}};
}

void SupervisorClient::mergeBranch(const QString& projectPath, const std::optional<QString>& branch,
                                   const std::optional<QString>& target, QObject* context,
                                   std::function<void(MergeOutcome)> done, double timeout) const
{
    // Both early outcomes call `done` before the method returns and start no process.
    if (!branch || branch->isEmpty()) {
        done({MergeOutcome::NoBranch{}});
        return;
    }
    // A missing or empty target is reported as SameBranch, just like a target equal to the branch,
    // so that outcome covers "no separate target to merge into" as well.
    if (!target || target->isEmpty() || *target == *branch) {
        done({MergeOutcome::SameBranch{}});
        return;
    }
    // The names are copied into the callback because it runs after the caller's references may
    // have ended, and the recovery run needs them again.
    runOff(mergeRequest(projectPath, *branch, *target, timeout), context,
           [projectPath, branch = *branch, target = *target, context, done = std::move(done)](const CommandResult& result) mutable {
               if (!trimmedAnswer(result.stdout).isEmpty()) {
                   done(mergeOutcome(result.stdout));
                   return;
               }
               // Every path of the script answers; silence means it was stopped. Whatever it
               // left is cleaned up before the outcome is told.
               qCWarning(lcEngine) << "merge answered nothing:" << result.endedBy.description() << "; cleaning up";
               // The merge may have moved the target and been stopped before it could say so, so
               // the recovery run asks git again: "MERGED" becomes a success, and silence becomes
               // "merge failed". It is started once; its own silence does not start another.
               runOff(mergeRecoveryRequest(projectPath, branch, target), context,
                      [done = std::move(done)](const CommandResult& recovery) { done(mergeOutcome(recovery.stdout)); });
           });
}

// ---- pull request -----------------------------------------------------------------------

QString SupervisorClient::pullRequestScript()
{
    // The push comes before the lookup because a pull request needs its branch on the remote. An
    // open pull request for the branch is answered instead of creating another, so running the
    // script again for the same branch is harmless.
    return QString::fromUtf8(kPullRequestBody);
}

// Title and branch names travel as arguments and are quoted in the script, so spaces, quotes and
// dollar signs in a title reach gh as written.
RunRequest SupervisorClient::pullRequestRequest(const QString& projectPath, const QString& branch, const QString& base,
                                                const QString& title)
{
    // No prompt may wait for a terminal that is not there: a question would hold the run until its limit.
    return RunRequest{.script = pullRequestScript(),
                      .args = {projectPath, branch, base, title},
                      .cwd = projectPath,
                      .extraEnv = {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
                                   {QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1")}},
                      .timeout = kPullRequestTimeout,
                      .processTree = ProcessTree::Isolated};
}

// Splits the script's line at its prefix, three characters for "OK:" and four for "ERR:".
// "ERR:could not open /p" becomes a failed result with the message "could not open /p", while
// "OK:" puts the rest in the address field and uses a set message.
PullRequestResult SupervisorClient::pullRequestResult(const QString& answer)
{
    const QString text = trimmedAnswer(answer);
    if (text.startsWith(QLatin1StringView("OK:")))
        return {true, text.mid(3), QStringLiteral("PR opened")};
    if (text.startsWith(QLatin1StringView("ERR:")))
        return {false, std::nullopt, text.mid(4)};
    if (text.isEmpty())
        return {false, std::nullopt, QStringLiteral("PR failed")};
    // Text with neither prefix is shown as the failure message and never as an address.
    return {false, std::nullopt, text};
}

void SupervisorClient::openPullRequest(const QString& projectPath, const QString& branch, const QString& base,
                                       const QString& title, QObject* context,
                                       std::function<void(PullRequestResult)> done) const
{
    // Compared before anything is started, so a branch that is its own base is not pushed. The
    // answer comes inside the call.
    if (branch == base) {
        done({false, std::nullopt, QStringLiteral("Reviewed branch is the target — nothing to PR")});
        return;
    }
    // Unlike the merge, a silent run gets no recovery step: it is reported as "PR failed", even if
    // the push had already gone through.
    runOff(pullRequestRequest(projectPath, branch, base, title), context,
           [done = std::move(done)](const CommandResult& result) { done(pullRequestResult(result.stdout)); });
}

// ---- review files -----------------------------------------------------------------------

std::optional<QString> SupervisorClient::missingBranchName(const QString& branchFacts)
{
    const QStringList lines = linesOf(branchFacts);
    // The marker must be a line of its own and the name must stand on the very next line:
    // "@@MISSING@@\nfeature/x" gives "feature/x". A marker on the last line, or one followed by a
    // blank line, gives nothing.
    const qsizetype marker = lines.indexOf(QStringLiteral("@@MISSING@@"));
    if (marker < 0 || marker + 1 >= lines.size())
        return std::nullopt;
    const QString name = Blanks::trimmed(lines.at(marker + 1));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// Reads the text as a sequence of sections: a marker line switches the section, and the lines
// after it belong to it until the next marker. Lines before the first marker are dropped. Counts,
// files and commits are added to what the package holds, so it should come in without earlier
// facts.
void SupervisorClient::parseBranchFacts(const QString& branchFacts, ReviewPackage& package)
{
    enum class Section { None, Branch, BaseBranch, Default, Base, Head, Numstat, Commits, Diff };
    static const std::pair<const char*, Section> kMarkers[] = {
        {"@@BRANCH@@", Section::Branch},   {"@@BASEBR@@", Section::BaseBranch}, {"@@DEFAULT@@", Section::Default},
        {"@@BASE@@", Section::Base},       {"@@HEAD@@", Section::Head},         {"@@NUMSTAT@@", Section::Numstat},
        {"@@COMMITS@@", Section::Commits}, {"@@DIFF@@", Section::Diff},
    };
    Section section = Section::None;
    // The diff is gathered with its empty lines and joined again after the loop. Its size is then
    // measured in UTF-8 bytes, not characters, because the limit is in bytes: "é" is one character
    // but two bytes. A diff of exactly the limit counts as truncated.
    QStringList diff;
    for (const QString& line : linesOf(branchFacts)) {
        // The whole line is compared, so a line that merely contains a marker's text stays content
        // of the current section.
        const auto marker = std::find_if(std::begin(kMarkers), std::end(kMarkers),
                                         [&](const auto& m) { return line == QLatin1StringView(m.first); });
        if (marker != std::end(kMarkers)) {
            section = marker->second;
            continue;
        }
        switch (section) {
        case Section::None:
            break;
        // In the sections that hold one value, empty lines are skipped, so an empty section leaves
        // the field as it was. If there are several lines, the last non-empty one wins.
        case Section::Branch:
            if (!line.isEmpty())
                package.branch = line;
            break;
        case Section::BaseBranch:
            if (!line.isEmpty())
                package.baseBranch = line;
            break;
        case Section::Default:
            if (!line.isEmpty())
                package.mergeTarget = line;
            break;
        case Section::Base:
            if (!line.isEmpty())
                package.baseRef = line;
            break;
        case Section::Head:
            if (!line.isEmpty())
                package.headSHA = line;
            break;
        case Section::Numstat: {
            const QStringList pieces = line.split(u'\t');
            // Blank or malformed lines do not have three pieces and are passed over; this `break`
            // leaves the switch, not the loop.
            if (pieces.size() != 3)
                break;
            // The input has added, removed, path, while DiffFile takes the path first.
            // "12\t3\tsrc/a.cpp" adds 12 insertions and 3 deletions; "-\t-\tlogo.png" adds 0 and 0
            // but is still listed as a changed file.
            DiffFile file{pieces.at(2), countOf(pieces.at(0)), countOf(pieces.at(1))};
            package.insertions += file.added;
            package.deletions += file.removed;
            package.changedFiles.push_back(std::move(file));
            break;
        }
        case Section::Commits:
            if (!line.isEmpty())
                package.commits.push_back(line);
            break;
        case Section::Diff:
            diff.append(line);
            break;
        }
    }
    package.diffText = diff.join(u'\n');
    package.truncatedDiff = package.diffText.toUtf8().size() >= ReviewPackage::kDiffCutBytes;
}

// Gives the evidence back only when nothing in it contradicts the project or the base commit. An
// empty field cannot contradict, so evidence that names no folder or no base is accepted.
std::optional<Evidence> SupervisorClient::matchingEvidence(const Evidence& evidence, const QString& projectFolder,
                                                           const std::optional<QString>& baseCommit)
{
    // Both paths are made canonical first, so two spellings of one folder compare equal.
    if (!evidence.projectDir.isEmpty()
        && CanonicalPaths::canonicalPath(evidence.projectDir) != CanonicalPaths::canonicalPath(projectFolder))
        return std::nullopt;
    // The commits are compared as plain text, so a shortened hash does not match the full one.
    if (baseCommit && !baseCommit->isEmpty() && !evidence.baseSHA.isEmpty() && evidence.baseSHA != *baseCommit)
        return std::nullopt;
    return evidence;
}

// Reads the run's own reports first and turns to the notes in the project folder only when the
// reports gave nothing. DECISIONS.md is read from the project folder in either case.
void SupervisorClient::reviewGateFiles(const QString& runFolder, const QString& projectFolder, ReviewPackage& package)
{
    const QString reports = runFolder + QStringLiteral("/reports");
    if (const auto review = enginefiles::readObject(reports + QStringLiteral("/review.json"))) {
        const auto text = [&](const char* key) -> std::optional<QString> {
            // A value that is not a string, such as null or a number, counts as missing, so it can
            // neither set a field nor hold back the fallback.
            const QJsonValue value = review->value(QLatin1StringView(key));
            return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
        };
        package.reviewState = text("state");
        package.reviewVerdict = text("verdict");
        package.disposition = text("disposition");
        if (const auto findings = text("findings"); findings && !findings->isEmpty())
            package.findings = {*findings};
    }
    readAudit(reports, QStringLiteral("audit-"), package);
    package.blockedExcerpt = excerpt(reports + QStringLiteral("/blocked.md"), 1500);
    package.reviewDebtExcerpt = excerpt(reports + QStringLiteral("/review-debt.md"), 1500);
    package.decisionsExcerpt = excerpt(projectFolder + QStringLiteral("/DECISIONS.md"), 2000);

    // One of these four is enough to keep the project's notes out, so notes from two places are
    // not mixed. Decisions are not part of the test because they come from the project folder
    // anyway and say nothing about the run.
    if (!package.reviewState && !package.blockedExcerpt && !package.auditFile && !package.reviewDebtExcerpt) {
        readAudit(projectFolder, QStringLiteral("AUDIT-"), package);
        package.decisionsExcerpt = excerpt(projectFolder + QStringLiteral("/DECISIONS.md"), 2000);
        package.blockedExcerpt = excerpt(projectFolder + QStringLiteral("/BLOCKED.md"), 1500);
        package.reviewDebtExcerpt = excerpt(projectFolder + QStringLiteral("/REVIEW-DEBT.md"), 1500);
    }
}

qint64 SupervisorClient::scopeViolations(const QString& folder)
{
    const auto object = enginefiles::readObject(folder + QStringLiteral("/scope-violation.json"));
    if (!object)
        return 0;
    const QJsonValue count = object->value(QStringLiteral("count"));
    if (!count.isDouble())
        return 0;
    // Whole numbers within 64 bits are kept exactly; a fraction is cut toward zero; anything
    // outside the range (or not finite) counts as none.
    constexpr qint64 kNotWhole = std::numeric_limits<qint64>::min();
    // The smallest 64-bit number serves as the "not a whole number" mark. If the file really holds
    // that number, it falls through to the double below, passes the range test and comes out
    // unchanged.
    if (const qint64 exact = count.toInteger(kNotWhole); exact != kNotWhole)
        return exact;
    const double value = count.toDouble();
    // As a double the upper literal rounds to 2^63, the first value that no longer fits, hence
    // ">=". The lower bound, -2^63, does fit, hence "<". The test must come before the cast, which
    // is undefined outside the range. So 2.7 gives 2, -2.7 gives -2 and 1e30 gives 0.
    if (!std::isfinite(value) || value >= 9.223372036854775807e18 || value < -9.223372036854775807e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

} // namespace orvane
