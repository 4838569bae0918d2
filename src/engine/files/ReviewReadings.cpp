/*
 * Reads what scripts printed and what a run left on disk into the values a review shows. The
 * functions do not call each other apart from the two parseBranchFacts overloads, and no state is
 * shared between them. parseBranchFacts and reviewGateFiles fill different fields of a
 * ReviewPackage owned by the caller, while the others return their result. Missing or unreadable
 * input gives an empty value, 0 or a failed outcome instead of an error.
 */
#include "engine/files/ReviewReadings.h"

#include "engine/files/EngineFiles.h"
#include "base/Blanks.h"
#include "base/UserCharacters.h"
#include "engine/files/PullRequestResult.h"
#include "model/work/Evidence.h"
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

QString trimmedAnswer(const QString& stdout)
{
    return stdout.trimmed();
}

QStringList linesOf(const QString& text)
{
    // Empty lines are kept, so a line's neighbour in the list is its neighbour in the text.
    return text.split(u'\n');
}

// 0 for an empty piece or one that is not a decimal whole number (git's "-" for binary files).
qint64 countOf(const QString& piece)
{
    bool ok = false;
    const qint64 n = piece.toLongLong(&ok, 10);
    return ok ? n : 0;
}

// The excerpt rule: trimmed, nothing when empty; longer than `limit` characters: the first
// `limit` and "…".
std::optional<QString> excerpt(const QString& path, qsizetype limit)
{
    // An unreadable file and one holding just white space both give nothing. reviewGateFiles
    // relies on this: a blank note counts as absent when it decides where to look.
    const auto text = enginefiles::readUtf8(path);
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
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Names compare character by character, not by number: "audit-9.md" is greater than
        // "audit-10.md". Dates written year first with fixed width do sort by time. The match on
        // prefix and ending respects letter case.
        if (name.startsWith(prefix) && name.endsWith(QLatin1StringView(".md")) && (!best || name > *best))
            best = name;
    }
    return best;
}

void readAudit(const QString& folder, const QString& prefix, ReviewPackage& package)
{
    const auto name = greatestNote(folder, prefix);
    if (!name)
        return;
    // The name is stored after the text was read, so auditFile and auditExcerpt are set together
    // or both left alone.
    const auto text = enginefiles::readUtf8(folder + u'/' + *name);
    if (!text)
        return;
    package.auditFile = *name;
    package.auditExcerpt = UserCharacters::head(*text, 3000);
}

} // namespace

std::optional<Evidence> ReviewReadings::evidenceNamedBy(const QString& verifierOutput, const QString& stateDir)
{
    const QStringList lines = verifierOutput.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    // The last non-empty line decides alone; whatever the verifier printed before it is ignored.
    const QString path = Blanks::trimmed(lines.last());
    // A relative path would depend on the working folder of this process, so it is refused.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // From here on the path returned by this check is used, not the printed one.
    const auto real = enginefiles::canonicalInside(path, stateDir);
    if (!real)
        return std::nullopt;
    // "runs/<id>/evidence/<folder>/..." or "instances/<name>/evidence/<folder>/...".
    const QString root = QFileInfo(stateDir).canonicalFilePath();
    // Cutting by the length of root needs both paths in canonical form. With root "/s", the file
    // "/s/runs/r1/evidence/e1/x.json" gives the five parts runs, r1, evidence, e1 and x.json.
    const QStringList parts = real->mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    // The size is tested first, which keeps the at() calls behind it within the list.
    if (parts.size() < 5 || (parts.at(0) != QLatin1StringView("runs") && parts.at(0) != QLatin1StringView("instances"))
        || parts.at(2) != QLatin1StringView("evidence"))
        return std::nullopt;
    const auto bytes = enginefiles::readBytes(*real);
    if (!bytes)
        return std::nullopt;
    return Evidence::decode(*bytes);
}

MergeOutcome ReviewReadings::mergeOutcome(const QString& answer)
{
    // Just the beginning of the answer is compared, so text behind the word does not matter. None
    // of these words begins another, so the order of the tests is free.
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
    // "FAIL:hook refused" gives the reason "hook refused".
    if (text.startsWith(QLatin1StringView("FAIL:")))
        return {MergeOutcome::Failed{text.mid(5)}};
    if (text.isEmpty())
        return {MergeOutcome::Failed{QStringLiteral("merge failed")}};
    // An answer that begins with no known word is a failure with the whole text as its reason; a
    // merge is reported only when the script says so.
    return {MergeOutcome::Failed{text}};
}

PullRequestResult ReviewReadings::pullRequestResult(const QString& answer)
{
    const QString text = trimmedAnswer(answer);
    if (text.startsWith(QLatin1StringView("OK:")))
        return {true, text.mid(3), QStringLiteral("PR opened")};
    // "ERR:no remote" gives the message "no remote" and no address.
    if (text.startsWith(QLatin1StringView("ERR:")))
        return {false, std::nullopt, text.mid(4)};
    // A silent script still gives the user a message to read.
    if (text.isEmpty())
        return {false, std::nullopt, QStringLiteral("PR failed")};
    return {false, std::nullopt, text};
}

std::optional<QString> ReviewReadings::missingBranchName(const QString& branchFacts)
{
    const QStringList lines = linesOf(branchFacts);
    // The marker must fill its line exactly. The name is taken from the very next line; if that
    // one is blank, no name is reported, even when text follows further down.
    const qsizetype marker = lines.indexOf(QStringLiteral("@@MISSING@@"));
    if (marker < 0 || marker + 1 >= lines.size())
        return std::nullopt;
    const QString name = Blanks::trimmed(lines.at(marker + 1));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void ReviewReadings::parseBranchFacts(const QString& branchFacts, ReviewPackage& package)
{
    // Both overloads share one parser, which works on bytes because the diff must not pass through
    // a text decoder.
    parseBranchFacts(branchFacts.toUtf8(), package);
}

void ReviewReadings::parseBranchFacts(const QByteArray& branchFacts, ReviewPackage& package)
{
    // The diff is the last section: git's bytes after its marker line, as they came (a line in
    // it that looks like a marker is part of it).
    static const QByteArray kDiffMarker = QByteArrayLiteral("@@DIFF@@");
    // Finds the first line that is exactly the diff marker. For "@@HEAD@@", "abc", "@@DIFF@@" and
    // "+x" on lines of their own, headEnd is 13 and diffAt is 22, the byte behind the marker's
    // line feed. Without the marker diffAt stays -1 and all of the input is head.
    qsizetype diffAt = -1;
    qsizetype headEnd = branchFacts.size();
    for (qsizetype start = 0; start <= branchFacts.size();) {
        const qsizetype end = branchFacts.indexOf('\n', start);
        const qsizetype lineEnd = end < 0 ? branchFacts.size() : end;
        if (QByteArrayView(branchFacts).sliced(start, lineEnd - start) == kDiffMarker) {
            headEnd = start;
            // A marker that ends the input without a line feed has an empty diff behind it.
            diffAt = end < 0 ? branchFacts.size() : end + 1;
            break;
        }
        if (end < 0)
            break;
        start = end + 1;
    }

    enum class Section { None, Branch, BaseBranch, Default, Base, Head, Numstat, Commits };
    static const std::pair<const char*, Section> kMarkers[] = {
        {"@@BRANCH@@", Section::Branch},   {"@@BASEBR@@", Section::BaseBranch}, {"@@DEFAULT@@", Section::Default},
        {"@@BASE@@", Section::Base},       {"@@HEAD@@", Section::Head},         {"@@NUMSTAT@@", Section::Numstat},
        {"@@COMMITS@@", Section::Commits},
    };
    Section section = Section::None;
    // The script's own word that it cut the diff; a diff that merely has the cut's size is whole.
    bool saidCut = false;
    // Just the part before the diff is decoded as UTF-8. Bytes of the diff that are not valid
    // UTF-8 would be replaced if they went through here.
    for (const QString& line : linesOf(QString::fromUtf8(branchFacts.left(headEnd)))) {
        // Accepted within any section before the diff; the current section goes on behind it.
        if (line == QLatin1StringView("@@DIFFCUT@@")) {
            saidCut = true;
            continue;
        }
        // The whole line must equal the marker, so a commit subject that merely contains one stays
        // a commit.
        const auto marker = std::find_if(std::begin(kMarkers), std::end(kMarkers),
                                         [&](const auto& m) { return line == QLatin1StringView(m.first); });
        if (marker != std::end(kMarkers)) {
            section = marker->second;
            continue;
        }
        switch (section) {
        // Lines before the first marker belong to no section and are dropped.
        case Section::None:
            break;
        case Section::Branch:
            // Empty lines do not clear the field, and of several filled lines the last one stays.
            // The same holds for the next four sections; a section that is missing or empty leaves
            // the package's value as it was.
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
            // Empty lines and lines without exactly three tab-separated pieces are no records.
            if (pieces.size() != 3)
                break;
            // "3<tab>1<tab>a.cpp" adds 3 insertions and 1 deletion. A binary file counts 0 for
            // both but is still listed. The totals and lists are added to, not reset, so parsing
            // twice into one package would count everything double.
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
        }
    }
    // A missing marker gives an empty diff, which is still handed to setDiff together with the cut
    // flag.
    QByteArray diff = diffAt < 0 ? QByteArray() : branchFacts.mid(diffAt);
    // Trailing line ends go, as they go from every answer of a script.
    while (!diff.isEmpty() && (diff.back() == '\n' || diff.back() == '\r'))
        diff.chop(1);
    package.setDiff(diff, saidCut);
}

std::optional<Evidence> ReviewReadings::matchingEvidence(const Evidence& evidence, const QString& projectFolder,
                                                           const std::optional<QString>& baseCommit)
{
    // Evidence is refused on a contradiction, not on a gap: an empty project folder or base commit
    // on the evidence's side passes. The folders are compared in canonical form, so two spellings
    // of one folder can match.
    if (!evidence.projectDir.isEmpty()
        && CanonicalPaths::canonicalPath(evidence.projectDir) != CanonicalPaths::canonicalPath(projectFolder))
        return std::nullopt;
    // The commits are compared as plain text, so a shortened hash does not match its full form.
    if (baseCommit && !baseCommit->isEmpty() && !evidence.baseSHA.isEmpty() && evidence.baseSHA != *baseCommit)
        return std::nullopt;
    return evidence;
}

void ReviewReadings::reviewGateFiles(const QString& runFolder, const QString& projectFolder, ReviewPackage& package)
{
    const QString reports = runFolder + QStringLiteral("/reports");
    if (const auto review = enginefiles::readObject(reports + QStringLiteral("/review.json"))) {
        const auto text = [&](const char* key) -> std::optional<QString> {
            // A missing key and a value that is no string both read as nothing, so a number in
            // "state" counts as no state.
            const QJsonValue value = review->value(QLatin1StringView(key));
            return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
        };
        package.reviewState = text("state");
        package.reviewVerdict = text("verdict");
        package.disposition = text("disposition");
        // Missing or empty findings leave the package's list untouched.
        if (const auto findings = text("findings"); findings && !findings->isEmpty())
            package.findings = {*findings};
    }
    readAudit(reports, QStringLiteral("audit-"), package);
    package.blockedExcerpt = excerpt(reports + QStringLiteral("/blocked.md"), 1500);
    package.reviewDebtExcerpt = excerpt(reports + QStringLiteral("/review-debt.md"), 1500);
    package.decisionsExcerpt = excerpt(projectFolder + QStringLiteral("/DECISIONS.md"), 2000);

    // The project folder is the fallback when the run's reports gave none of these four; a single
    // blocked.md there is enough to keep it out. The decisions are not asked about because both
    // branches read them from the project folder. This test must come after all the readings
    // above.
    if (!package.reviewState && !package.blockedExcerpt && !package.auditFile && !package.reviewDebtExcerpt) {
        // The prefix is in capitals here and small in the reports folder, and the match respects
        // letter case.
        readAudit(projectFolder, QStringLiteral("AUDIT-"), package);
        package.decisionsExcerpt = excerpt(projectFolder + QStringLiteral("/DECISIONS.md"), 2000);
        package.blockedExcerpt = excerpt(projectFolder + QStringLiteral("/BLOCKED.md"), 1500);
        package.reviewDebtExcerpt = excerpt(projectFolder + QStringLiteral("/REVIEW-DEBT.md"), 1500);
    }
}

qint64 ReviewReadings::scopeViolations(const QString& folder)
{
    const auto object = enginefiles::readObject(folder + QStringLiteral("/scope-violation.json"));
    if (!object)
        return 0;
    const QJsonValue count = object->value(QStringLiteral("count"));
    // A count written as a string, such as "3", is no number and gives 0.
    if (!count.isDouble())
        return 0;
    // Whole numbers within 64 bits are kept exactly; a fraction is cut toward zero; anything
    // outside the range (or not finite) counts as none.
    constexpr qint64 kNotWhole = std::numeric_limits<qint64>::min();
    // toInteger returns the given default when the number has no exact 64-bit value, so 2.7 goes
    // on to the code below and becomes 2, and -2.7 becomes -2. A stored count equal to the default
    // itself also goes on and comes out unchanged.
    if (const qint64 exact = count.toInteger(kNotWhole); exact != kNotWhole)
        return exact;
    const double value = count.toDouble();
    // As a double the limit rounds to 2 to the power of 63, the first value too large for qint64,
    // hence ">=" above and "<" below. The test must precede the cast, since converting a double
    // outside the range is undefined behaviour in C++.
    if (!std::isfinite(value) || value >= 9.223372036854775807e18 || value < -9.223372036854775807e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

} // namespace orvane
