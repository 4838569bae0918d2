#pragma once

#include "model/work/WorkCopy.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <thread>
#include <type_traits>

// Real git repositories in temporary folders, and the scripted git wrapper that the work-copy
// operations find first on their PATH.
namespace orvane::test::git {

// Runs the real git (never the wrapper) in `folder`; a failure fails the test. Trimmed output.
QString run(const QString& folder, const QStringList& args);
// The same, answering whether git succeeded instead of failing the test.
bool tryRun(const QString& folder, const QStringList& args);

// A repository with commits on main, master and develop (main checked out), a project
// folder "app", and a .gitignore that ignores .env, node_modules/, build/ and *.log.
QString makeRepository(const QString& name);
// A repository without any commit.
QString makeEmptyRepository(const QString& name);
// A bare origin for the repository, pushed main and develop, origin/HEAD on `originHead`, and
// a branch "remote-only" that exists only on the origin.
QString addOrigin(const QString& repository, const QString& originHead = QStringLiteral("main"));
// Writes a file (folders made) and commits it on the checked-out branch.
QString commitFile(const QString& folder, const QString& relative, const QByteArray& content, const QString& message);
// A file of `mebibytes` MiB without using the disk (sparse).
void sparseFile(const QString& path, int mebibytes);
// The full id of a revision.
QString rev(const QString& folder, const QString& revision);

// A live copy made by hand: a worktree of `repository` at `folder` on a new `branch` from
// `base`, marked with a fresh id.
WorkCopy makeCopy(const QString& repository, const QString& folder, const QString& branch,
                  const QString& base = QStringLiteral("main"));

// Scripts the wrapper: calls whose argument list matches `pattern` (a shell pattern) do
// `action` ("hang", "exit", "missing", "before") with `payload`. Cleared by Rules' end.
class Rules final {
public:
    Rules();
    ~Rules();
    Rules(const Rules&) = delete;
    Rules& operator=(const Rules&) = delete;
    void add(const QString& pattern, const QString& action, const QString& payload = {});
    // Every time-out class shortened to this many seconds while the rules live.
    void shortenTimeouts(double seconds);
};

// The path of the real git, for payloads of "before" rules.
QString realGit();

} // namespace orvane::test::git

namespace orvane::test {

// Runs a blocking work-copy operation on a worker thread, as the application does.
template <typename F>
auto offMain(F f)
{
    // A thread of its own: a thread pool's waiting caller may run the task itself.
    if constexpr (std::is_void_v<decltype(f())>) {
        std::thread(std::move(f)).join();
    } else {
        std::optional<decltype(f())> answer;
        std::thread([&] { answer.emplace(f()); }).join();
        return std::move(*answer);
    }
}

} // namespace orvane::test
