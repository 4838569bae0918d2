/*
 * Builds the data a review screen shows and words its messages. The instance methods fill a
 * package: `empty` gives a start with path, name and load time, `setChangedFiles` keeps the file
 * list and its line sums in step, and `setDiff` stores a bounded text. The two static wording
 * functions read only their argument, so they work without a package.
 */
#include "model/work/ReviewPackage.h"

#include "base/FilePaths.h"
#include "model/work/MergeReadiness.h"
#include "model/common/UiText.h"

namespace orvane {

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx; the cast keeps a signed char from being
// widened as a negative number.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of the UTF-8 sequence a lead byte starts (1 for anything that is not a lead byte).
qsizetype sequenceLength(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0xF0 && u < 0xF8)
        return 4;
    // Bytes from 0xF8 up also get here, since the test above let them through, and count as single
    // bytes.
    if (u >= 0xE0)
        return u < 0xF0 ? 3 : 1;
    if (u >= 0xC0)
        return 2;
    return 1;
}

} // namespace

ReviewPackage ReviewPackage::empty(const QString& projectPath, const QDateTime& now)
{
    ReviewPackage package;
    package.projectPath = projectPath;
    package.projectName = FilePaths::lastComponent(projectPath);
    package.loadedAt = now;
    return package;
}

void ReviewPackage::setChangedFiles(std::vector<DiffFile> files)
{
    changedFiles = std::move(files);
    // Reset first, so a second call replaces the sums instead of adding to them.
    insertions = 0;
    deletions = 0;
    for (const DiffFile& file : changedFiles) {
        insertions += file.added;
        deletions += file.removed;
    }
}

void ReviewPackage::setDiff(const QByteArray& utf8, bool cut)
{
    // A diff of exactly 80,000 bytes is not marked unless the caller passes `cut`, which also
    // triggers the trimming below for shorter input.
    truncatedDiff = cut || utf8.size() > kDiffCutBytes;
    QByteArray kept = utf8.left(kDiffCutBytes);
    if (truncatedDiff) {
        // A character the cut went through is left out whole rather than turned into a
        // replacement character.
        qsizetype lead = kept.size() - 1;
        // Steps back over at most three continuation bytes, as many as the longest sequence has.
        // Empty input leaves `lead` at -1 and skips both steps.
        while (lead > 0 && kept.size() - lead < 4 && isContinuationByte(kept.at(lead)))
            --lead;
        // With 80,000 bytes ending in E2 82, `lead` stops at 79,998; 79,998 + 3 exceeds 80,000, so
        // both bytes go. A complete last character ends exactly at the size and stays.
        if (lead >= 0 && lead + sequenceLength(kept.at(lead)) > kept.size())
            kept.truncate(lead);
    }
    diffText = QString::fromUtf8(kept);
}

QString ReviewPackage::mergeOutcomeText(const MergeOutcome& outcome)
{
    // One overload per alternative of the variant: adding an outcome without one here fails to
    // compile.
    struct Wording {
        QString operator()(const MergeOutcome::Merged&) const { return uiText("Merged into the target branch"); }
        QString operator()(const MergeOutcome::TargetDirty&) const
        {
            return uiText("The target branch has uncommitted changes; commit or stash them first");
        }
        QString operator()(const MergeOutcome::Conflicts&) const
        {
            return uiText("The merge hit conflicts; resolve them in the repository, then merge by hand");
        }
        QString operator()(const MergeOutcome::NoBranch&) const { return uiText("No branch to merge"); }
        QString operator()(const MergeOutcome::SameBranch&) const
        {
            return uiText("No separate branch to merge into — the run reused its own; open a PR or pick a target by hand");
        }
        QString operator()(const MergeOutcome::NotReached&) const
        {
            return uiText("The merge ran, but the reviewed commit is not on the target; nothing was marked as merged");
        }
        QString operator()(const MergeOutcome::Failed& failed) const { return failed.text; }
    };
    return std::visit(Wording{}, outcome.value);
}

std::optional<QString> ReviewPackage::mergeHint(const MergeReadiness& readiness)
{
    // Fixed sentences, not looked up in the string table.
    if (readiness.outsideScope)
        return QStringLiteral("Є зміни поза межами задачі — перевір їх у Review, перш ніж приймати.");
    // Comes after the scope check and before the others, so a task without changes gets no hint
    // even when its disposition is not "passed".
    if (readiness.kind == TaskReviewKind::NoChanges)
        return std::nullopt;
    if (readiness.disposition != QStringLiteral("passed"))
        return QStringLiteral("Рев'ю ще не підтвердило цю роботу — приймати не можна.");
    if (!readiness.hasEvidence || !readiness.evidenceCurrent)
        return QStringLiteral("Немає перевірки збірки й тестів для цієї версії — запусти Verify.");
    if (!readiness.overallPassed || !readiness.criteriaPassed)
        return QStringLiteral("Збірка або тести не пройшли чисто — поверни задачу на доопрацювання.");
    if (readiness.kind == TaskReviewKind::Visual && !readiness.proofValid)
        return QStringLiteral("Немає доказу «до/після» — потрібен кадр, щоб прийняти візуальну зміну.");
    return std::nullopt;
}

} // namespace orvane
