/*
 * Decides what the commit sheet shows and whether its button works, as pure functions over the
 * preview, the advice and the tree. A review moves in two steps: afterPreview settles the safety
 * question and may end there, and only its Reading result leads on to afterAdvice. canCommit then
 * combines the review with the author, the message and the acknowledged concerns. The remaining
 * functions word the sheet's lines, each count passing through one plural-aware helper.
 */
#include "chat/commit/CommitReview.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "model/product/AppSettings.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

// The count is used twice: as `n` it selects the translation's plural form, and as text it fills
// the first placeholder, with `more` filling those after it.
QString counted(const char* key, qint64 count, const QStringList& more = {})
{
    // translate takes an int, so only the plural choice is clamped. A count of 3000000000 picks
    // the form for 2147483647 but is still printed in full.
    const int n = int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, n), QStringList{QString::number(count)} + more);
}

} // namespace

CommitReview CommitReview::afterPreview(const std::optional<CommitPreview>& preview)
{
    CommitReview review;
    if (!preview) {
        review.stage = Stage::Unchecked;
        return review;
    }
    // Looked at before the scan's state, so paths already found are shown as Secrets even if the
    // scan did not complete.
    if (!preview->secrets.empty()) {
        review.stage = Stage::Secrets;
        review.secrets = preview->secrets;
        return review;
    }
    // Without a completed scan nothing says the changes hold no secret.
    if (preview->scan != QLatin1String("ok")) {
        review.stage = Stage::Unchecked;
        return review;
    }
    // With an empty diff there is nothing for Claude to read, so the advice step is skipped;
    // Unavailable still lets the commit through.
    review.stage = preview->diff.isEmpty() ? Stage::Unavailable : Stage::Reading;
    return review;
}

CommitReview CommitReview::afterAdvice(const std::optional<CommitAdvisor::Advice>& advice)
{
    CommitReview review;
    if (!advice) {
        review.stage = Stage::Unavailable;
        return review;
    }
    review.stage = Stage::Advised;
    review.advice = *advice;
    return review;
}

bool CommitReview::clearsCommit() const
{
    // No default label, so the compiler can warn when a new stage is not sorted into one of the
    // two groups.
    switch (stage) {
    case Stage::Reading:
    case Stage::Advised:
    case Stage::Unavailable:
        return true;
    case Stage::Checking:
    case Stage::Secrets:
    case Stage::Unchecked:
        return false;
    }
    // Reached only by a value outside the enum, which holds the commit back.
    return false;
}

bool canCommit(const CommitSheetState& state)
{
    // A message of nothing but whitespace counts as empty. Reading passes here, so the user can
    // commit before the advice arrives.
    if (!state.hasAuthor || state.message.trimmed().isEmpty() || !state.review.clearsCommit())
        return false;
    return !state.review.hasConcerns() || state.concernsAcknowledged;
}

QString commitAdviceLanguage(AppLanguage interfaceLanguage, const QString& activeLanguageCode)
{
    return AppSettings::languageName(interfaceLanguage, activeLanguageCode);
}

std::optional<QString> messageFromAdvice(const CommitAdvisor::Advice& advice, CommitMessageField field,
                                         CommitBranch branch)
{
    if (field == CommitMessageField::Edited || branch == CommitBranch::Unborn)
        return std::nullopt;
    // The blank line is added only in front of a body: "Fix login" alone stays one line, while
    // with a body it becomes the subject, an empty line and the body.
    if (advice.body.isEmpty())
        return advice.title;
    return advice.title + QStringLiteral("\n\n") + advice.body;
}

QString commitFilesLine(const DirtyTree& tree)
{
    if (tree.branch.isEmpty())
        return counted(QT_TRANSLATE_NOOP("orvane", "%lld files, all in one commit."), tree.total);
    return counted(QT_TRANSLATE_NOOP("orvane", "%lld files, all in one commit on “%@”."), tree.total, {tree.branch});
}

std::optional<QString> commitPartlyStagedLine(const DirtyTree& tree)
{
    if (!tree.partlyStaged())
        return std::nullopt;
    return uiText("Some of it is staged and some is not. The commit takes all of it.");
}

std::optional<QString> commitUnlistedLine(const DirtyTree& tree)
{
    // Widened before subtracting, so a list longer than the total gives a negative rest, not a
    // wrapped one. A total of 250 with 200 listed reads "and 50 more".
    const qint64 rest = qint64(tree.total) - qint64(tree.files.size());
    if (rest <= 0)
        return std::nullopt;
    return counted(QT_TRANSLATE_NOOP("orvane", "and %lld more"), rest);
}

QString commitReviewLine(const CommitReview& review)
{
    switch (review.stage) {
    case CommitReview::Stage::Checking:
    case CommitReview::Stage::Reading:
        return uiText("Claude is reading the changes to name the commit and check what goes in…");
    case CommitReview::Stage::Advised:
        return uiText("Claude wrote the title; change it if you like. Nothing here looks like it should stay out.");
    case CommitReview::Stage::Unavailable:
        return uiText("Claude could not be asked for a title, so this one is Orvane's own. The commit works the same.");
    case CommitReview::Stage::Unchecked:
        return uiText("The changes could not be checked for keys and passwords, so they cannot be committed from here. "
                      "Start without committing, or close this and try again.");
    case CommitReview::Stage::Secrets:
        return uiText("These look like they hold a key or a password, so they will not be committed. Take them out or add "
                      "them to .gitignore, or start without committing.");
    }
    return {};
}

} // namespace orvane
