// The branch check of a finished run's copy, over real copies: a run that ended off its branch
// is left for the user only with work of its own, and what it files in `artifacts/` (its
// report, its screenshots) is never that, at the copy's top or in the folder it works in.
#include "automations/ending/CopyBranchCheck.h"

#include "EndTestSupport.h"

#include <future>

using namespace orvane;
using namespace orvane::test;
using Kind = RunEnding::BranchCheck::Kind;

namespace {

// A copy of `repository` for a run of `a`, working in `folder` (the repository or a folder in it).
WorkCopy makeCopy(EndFixture& f, const Automation& a, const QString& repository, const QString& folder)
{
    Project project = f.project;
    project.path = folder;
    std::optional<RunCopyMaking::Made> made;
    f.copies->make(RunCopyMaking::Request{.run = f.addRun(a, AutomationRun::State::Preparing), .automation = a,
                                          .project = project, .repository = repository, .copyID = QUuid::createUuid(),
                                          .base = std::nullopt},
                   [&made](RunCopyMaking::Made m) { made = std::move(m); });
    EXPECT_TRUE(waitFor("the copy is made", [&] { return made.has_value(); }));
    if (!made || !made->copy) {
        ADD_FAILURE() << (made ? WorkCopies::copyErrorText(made->copy.error()).toStdString() : "no copy");
        return {};
    }
    return *made->copy;
}

// A repository whose project lives in "app/", one commit on "main".
QString monorepo(const QString& home)
{
    const QString root = home + u("/mono");
    writeFile(root + u("/app/README.md"), "# App\n");
    gitOut(root, {"init", "-q", "-b", "main"});
    gitOut(root, {"config", "user.email", "test@example.com"});
    gitOut(root, {"config", "user.name", "Test"});
    gitOut(root, {"config", "commit.gpgsign", "false"});
    gitOut(root, {"add", "."});
    gitOut(root, {"commit", "-q", "-m", "first"});
    return root;
}

} // namespace

TEST(CopyBranchCheck, WhatARunFilesInArtifactsIsNotWorkOfItsOwn)
{
    enum class Folder { Top, Inner };
    struct Case {
        const char* name;
        Folder folder;
        // Left in the copy while HEAD is off the branch, relative to the folder the run works in
        // ("../" reaching the copy's top).
        const char* file;
        Kind kind;
        int uncommitted;
    };
    const Case cases[] = {
        {"its report at the top", Folder::Top, "artifacts/report.md", Kind::PutBack, 0},
        {"a screenshot deep in artifacts", Folder::Top, "artifacts/shots/1.png", Kind::PutBack, 0},
        {"its report in its working folder", Folder::Inner, "artifacts/report.md", Kind::PutBack, 0},
        {"the copy's top artifacts from a working folder", Folder::Inner, "../artifacts/report.md", Kind::PutBack, 0},
        {"a file of its own", Folder::Top, "notes.md", Kind::LeftBranch, 1},
        {"a file of its own beside its report", Folder::Inner, "artifacts.md", Kind::LeftBranch, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndFixture f("branch-check");
        const Automation a = f.automation(dailyAt(10, 0));
        const QString repository = c.folder == Folder::Top ? f.project.path : monorepo(f.home);
        const WorkCopy copy =
            makeCopy(f, a, repository, c.folder == Folder::Top ? repository : repository + u("/app"));
        ASSERT_FALSE(copy.path.isEmpty());
        ASSERT_EQ(copy.path == copy.checkoutRoot, c.folder == Folder::Top);
        gitOut(copy.path, {"checkout", "-q", "--detach", "HEAD"});
        writeFile(QDir::cleanPath(copy.path + u("/") + QString::fromUtf8(c.file)), "# Findings\n");

        // git off the GUI thread, as the settlement runs it.
        const RunEnding::BranchCheck check =
            std::async(std::launch::async, [copy] { return RunEnding::checkBranch(copy); }).get();
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.uncommitted, c.uncommitted);
        EXPECT_EQ(check.commitsAhead, 0);
        const bool putBack = c.kind == Kind::PutBack;
        EXPECT_EQ(gitOut(copy.path, {"branch", "--show-current"}), putBack ? copy.branch : QString());
    }
}
