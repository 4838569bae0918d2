#include "automations/release/CopyRelease.h"

namespace orvane::CopyReleaseRules {

using Kind = WorkCopy::Owner::Kind;
using CopyKind = WorkCopy::State;
using Result = AutomationRun::Result;
using Handoff = AutomationRun::Handoff;

namespace {

Decision answer(std::optional<Release> release, Decision::Record record = Decision::Record::None)
{
    return {.needs = Decision::Needs::Nothing, .record = record, .release = release};
}

Decision ask(Decision::Needs needs)
{
    return {.needs = needs};
}

bool holdsWork(const WorkCopyStatus& status)
{
    return status.commitsAhead > 0 || !status.uncommitted.empty();
}

} // namespace

Decision decide(const Facts& f)
{
    // 1-3: someone still works in it, its report is being made, or it is already gone.
    if (f.engineHoldsCopy)
        return answer(std::nullopt);
    if (f.owner == Kind::Run && f.run && f.run->reportBeingMade)
        return answer(std::nullopt);
    if (f.state == CopyKind::Removed)
        return answer(std::nullopt);

    // 4: the automation's kept folder is closed in place, whatever it keeps.
    if (f.inKeptFolder) {
        if (!f.keptFolderOwned)
            return ask(Decision::Needs::KeptFolderOwnership);
        if (*f.keptFolderOwned)
            return answer(f.state == CopyKind::Discarded ? Release{true, BranchChoice::Delete}
                                                      : Release{false, BranchChoice::DeleteWhenMerged});
    }

    // 5: by the copy's state.
    switch (f.state) {
    case CopyKind::Merged: return answer(Release{false, BranchChoice::DeleteWhenMerged});
    case CopyKind::Discarded: return answer(Release{true, BranchChoice::Delete});
    case CopyKind::Preparing:
        if (f.owner == Kind::Run && f.run && !f.run->ended)
            return answer(std::nullopt);
        break;
    default: break;
    }

    // 6: a folder deleted by hand.
    if (!f.folderExists)
        return answer(std::nullopt, f.owner == Kind::Run ? Decision::Record::CheckOutsideMergeThenMarkRemoved
                                                         : Decision::Record::MarkRemoved);

    // 7: the owner may still need it.
    switch (f.owner) {
    case Kind::Chat:
        if (f.chat && !f.chat->archived && f.chat->updatedAt.isValid() && f.chat->updatedAt.secsTo(f.now) <= kChatCopyKeepSeconds)
            return answer(std::nullopt);
        break;
    case Kind::Task:
        if (f.task && !f.task->finished && f.task->worktreeIsThisCopy)
            return answer(std::nullopt);
        break;
    case Kind::Run:
        if (f.run) {
            if (!f.run->ended)
                return answer(std::nullopt);
            if (f.run->result == Result::NeedsYou)
                return answer(std::nullopt);
            if (f.run->result == Result::Changes && f.run->handoff == Handoff::Waiting)
                return answer(std::nullopt);
        }
        break;
    }

    // 8: what git reads in it; a copy it cannot read is left alone.
    if (!f.status)
        return ask(Decision::Needs::CopyStatus);
    if (!f.status->exists || !f.status->inspected)
        return answer(std::nullopt);

    // 9: by owner.
    if (f.owner == Kind::Run && f.run && f.run->checkOnly)
        return answer(Release{true, BranchChoice::Delete});
    if (f.owner == Kind::Task) {
        if (!f.status->uncommitted.empty() || !f.status->keepsakes.empty())
            return answer(std::nullopt);
        return answer(f.status->commitsAhead > 0 ? Release{false, BranchChoice::Keep} : Release{false, BranchChoice::DeleteWhenMerged});
    }
    if (holdsWork(*f.status)) {
        // Changes the user settled (merged or marked handled): nothing is waiting for them any
        // more, so the copy goes and the branch stays with what it holds.
        if (f.owner == Kind::Run && f.run && f.run->handoff == Handoff::Merged)
            return answer(Release{false, BranchChoice::Keep});
        return answer(std::nullopt, f.owner == Kind::Run ? Decision::Record::MarkWaiting : Decision::Record::None);
    }
    if (!f.inKeptFolder && !f.status->keepsakes.empty())
        return answer(std::nullopt);
    return answer(Release{false, BranchChoice::Delete});
}

} // namespace orvane::CopyReleaseRules
