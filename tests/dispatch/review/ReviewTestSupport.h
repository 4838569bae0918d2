/*
 * Builds the surroundings for acceptance tests: a git repository on disk, a task waiting in
 * review, evidence JSON, a model over temporary state folders and neighbours that only record what
 * was asked of them. A test usually makes a Repo, commits work on the task's branch with
 * branchWith, and passes the returned head to evidenceObject so that evidence and branch agree.
 * ReviewModel supplies the review result as a file in the run folder, so the run id given to
 * reviewPassed has to match the one bound to the task.
 */
#pragma once

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "dispatch/review/ReviewNeighbours.h"
#include "engine/process/ProcessRunner.h"
#include "model/work/BacklogTask.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

namespace orvane::test::review {

// The blocking runner belongs on a worker thread.
inline CommandResult runOffMain(RunRequest request)
{
    // The lambda is mutable because the request is moved out of its capture. get() blocks the
    // caller until the command ends and rethrows whatever the worker threw.
    return std::async(std::launch::async, [r = std::move(request)]() mutable { return ProcessRunner::runAndWait(std::move(r)); })
        .get();
}

// A real git repository in a temporary folder: one commit of "a.txt" on main.
class Repo final {
public:
    // canonicalPath resolves symbolic links in the temporary path, and it returns an empty string
    // for a folder that does not exist, so the folder has to be made first.
    explicit Repo(const QString& name, const QString& firstBranch = QStringLiteral("main"))
        : m_path(QDir(makeTempDir(name)).canonicalPath())
    {
        // Naming the first branch and setting identity and signing inside the repository keeps the
        // machine's global git settings from changing the outcome; a commit without an identity
        // would fail.
        git({u("init"), u("-q"), u("-b"), firstBranch});
        git({u("config"), u("user.email"), u("test@example.com")});
        git({u("config"), u("user.name"), u("Test")});
        git({u("config"), u("commit.gpgsign"), u("false")});
        commit(u("a.txt"), "one\ntwo\nthree\n", u("first"));
    }

    [[nodiscard]] const QString& path() const { return m_path; }

    QString git(const QStringList& args, const QString& folder = {}) const
    {
        // "$@" hands every argument to git as its own word, so a commit message such as "work on
        // x" stays one argument. An empty folder means the repository's own.
        const CommandResult r = runOffMain({.script = QStringLiteral("git \"$@\""),
                                            .args = args,
                                            .cwd = folder.isEmpty() ? m_path : folder,
                                            .timeout = 60});
        // A failing command is recorded as a test failure but does not stop the helper, which
        // still returns the trimmed output.
        EXPECT_EQ(r.exitCode, 0) << "git " << args.join(u' ').toStdString() << ": " << r.stderr.toStdString();
        return r.stdout.trimmed();
    }
    // Writes the file and commits it on the checked-out branch; the new head.
    QString commit(const QString& relative, const QByteArray& bytes, const QString& message, const QString& folder = {}) const
    {
        const QString root = folder.isEmpty() ? m_path : folder;
        const QString target = root + u'/' + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        writeFile(target, bytes);
        // Stages everything in the folder, not just the file written above, so stray changes would
        // join the commit. Writing bytes identical to the committed ones leaves nothing to commit,
        // and the expectation in git() then fails.
        git({u("add"), u("-A")}, root);
        git({u("commit"), u("-q"), u("-m"), message}, root);
        return head(u("HEAD"), root);
    }
    [[nodiscard]] QString head(const QString& ref = QStringLiteral("HEAD"), const QString& folder = {}) const
    {
        return git({u("rev-parse"), ref}, folder);
    }
    // A new branch from `from` with one commit of `relative`, then back on `from`.
    QString branchWith(const QString& branch, const QString& relative, const QByteArray& bytes,
                       const QString& from = QStringLiteral("main")) const
    {
        // Fails if the branch already exists. Going back to the starting branch afterwards removes
        // the new file from the working tree and leaves later commits landing on that branch.
        git({u("checkout"), u("-q"), u("-b"), branch, from});
        const QString sha = commit(relative, bytes, u("work on ") + branch);
        git({u("checkout"), u("-q"), from});
        return sha;
    }

private:
    QString m_path;
};

// A finished task of the project, bound to the branch.
inline BacklogTask finishedTask(const QString& project, const std::optional<QString>& branch = std::nullopt)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Add the greeting");
    task.projectPath = project;
    task.state = TaskState::Review;
    task.boundBranch = branch;
    task.createdAt = kNow;
    task.updatedAt = kNow;
    return task;
}

// The task's own branch name as a card copy names it.
inline QString ownBranch(const BacklogTask& task)
{
    // The first eight hex digits of the id, in upper case: an id starting 1a2b3c4d-… gives
    // "corvathane/task-1A2B3C4D".
    return u("corvathane/task-") + task.id.toString(QUuid::WithoutBraces).toUpper().left(8);
}

inline QByteArray jsonBytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Evidence the engine's verifier would write: every criterion passed unless told.
inline QJsonObject evidenceObject(const QString& project, const QString& baseSHA, const QString& headSHA,
                                  const QString& status = QStringLiteral("pass"))
{
    // One status argument feeds both this criterion and the overall status, so the two cannot
    // disagree; the exit code stays 0 whichever status is given.
    QJsonObject criterion{{u("criterion"), u("build")}, {u("command"), u("make")},   {u("exit_code"), 0},
                          {u("artifact"), u("")},       {u("status"), status},       {u("note"), u("")}};
    return QJsonObject{{u("project_dir"), project},
                       {u("base_sha"), baseSHA},
                       {u("head_sha"), headSHA},
                       {u("criteria"), QJsonArray{criterion}},
                       {u("overall_status"), status}};
}

// What review asks of the areas above it, recorded.
class FakeNeighbours final : public ReviewNeighbours {
public:
    void refreshEngineState(std::function<void()> done) override
    {
        // Counted before the callback, which runs at once on the caller's stack, so code inside it
        // already sees the new number.
        ++refreshes;
        if (done)
            done();
    }
    void openInBrowser(const QUrl& address) override { opened.push_back(address); }
    void stopTaskInstanceIfLive(const QString& projectPath) override { instanceStops.push_back(projectPath); }

    int refreshes = 0;
    std::vector<QUrl> opened;
    std::vector<QString> instanceStops;
};

// A model over fresh state folders, the engine's pointed at by SUPERVISOR_STATE_DIR.
struct ReviewModel {
    QString stateFolder;
    QString engineState;
    std::unique_ptr<AppModel> model;

    explicit ReviewModel(const QString& name, const std::optional<QString>& engineFolder = std::nullopt)
        : stateFolder(makeTempDir(name + u("-state")))
        , engineState(QDir(makeTempDir(name + u("-engine"))).canonicalPath())
    {
        // The variable belongs to the whole process and is not restored, so the ReviewModel built
        // last decides its value.
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, engineFolder);
        Clock clock = [] { return kNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    }

    // The run folder "runs/<id>" of the engine state.
    [[nodiscard]] QString runFolder(const QString& runID) const
    {
        // Creates the folder although the method is const; mkpath also succeeds when it is already
        // there, so repeated calls are fine.
        const QString folder = engineState + u("/runs/") + runID;
        QDir().mkpath(folder);
        return folder;
    }
    // Only the disposition varies; the verdict stays "ok" even for "needs_work". A second call for
    // the same run targets the same file, which lets a test change the result midway.
    void reviewPassed(const QString& runID, const QString& disposition = QStringLiteral("passed")) const
    {
        writeFile(runFolder(runID) + u("/reports/review.json"),
                  jsonBytes({{u("state"), u("done")}, {u("verdict"), u("ok")}, {u("disposition"), disposition}}));
    }
};

} // namespace orvane::test::review
