#include "workcopies/WorkCopyFailure.h"

#include "model/common/UiText.h"

namespace orvane {

namespace {

// How many paths a sentence names before it counts the rest.
constexpr qsizetype kNamedPaths = 5;

} // namespace

QString WorkCopies::copyErrorText(const Failure& failure, const QLocale& locale)
{
    using Kind = Failure::Kind;
    switch (failure.kind) {
    case Kind::NoBase:
        if (failure.text.isEmpty())
            return uiText("Could not tell which branch to start from.");
        return uiText("There is no branch “%@” to start from.", {failure.text});
    case Kind::LowDisk:
        return uiText("Only %lld GB left on the disk — not enough for a separate copy and a build.",
                      {locale.toString(failure.freeGB)});
    case Kind::CreateFailed:
        return uiText("git could not make the copy: %@", {failure.text});
    case Kind::Conflict:
        if (failure.paths.isEmpty())
            return uiText("The changes conflict with the branch. They are still in the copy — open it to resolve them.");
        return uiText("The changes conflict with the branch in %@. They are still in the copy — open it to resolve them.",
                      {failure.paths.mid(0, kNamedPaths).join(QStringLiteral(", "))});
    case Kind::TargetDirty:
        return uiText("Your folder has uncommitted changes on %@. Commit or put them aside, then merge again.", {failure.text});
    case Kind::TargetElsewhere:
        return uiText("The branch is open in another checkout (%@), so it was not moved under it.", {failure.text});
    case Kind::GitFailed:
        return failure.text;
    case Kind::NotARepository:
        return uiText("The folder is not a git repository, so there is nothing to make a separate copy of.");
    case Kind::NotOurs:
        return uiText("The copy's folder is not the one Orvane made, so it was left alone.");
    case Kind::TargetMoved:
        return uiText("The branch moved while merging. Nothing was changed — merge again.");
    case Kind::NothingToMerge:
        return uiText("There is nothing in the copy to merge.");
    case Kind::UntrackedInTheWay:
        if (failure.paths.size() > kNamedPaths)
            return uiText("Not merged: files in your folder that git does not track are where the copy puts its own: %@ "
                          "and %lld more. Move them aside, then merge again — the copy keeps its work until then.",
                          {failure.paths.mid(0, kNamedPaths).join(QStringLiteral(", ")),
                           locale.toString(failure.paths.size() - kNamedPaths)});
        return uiText("Not merged: files in your folder that git does not track are where the copy puts its own: %@. "
                      "Move them aside, then merge again — the copy keeps its work until then.",
                      {failure.paths.join(QStringLiteral(", "))});
    }
    return failure.text;
}

QString WorkCopies::gitText(const CommandResult& result)
{
    const QString text = result.combinedOutput().trimmed();
    if (text.size() <= kGitTextLimit)
        return text;
    QString tail = text.right(kGitTextLimit);
    // Never begin with half a character.
    if (tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return tail;
}

} // namespace orvane
