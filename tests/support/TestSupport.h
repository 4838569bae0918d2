#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <chrono>
#include <functional>

namespace orvane::test {

// Text from a literal.
[[nodiscard]] inline QString u(const char* text) { return QString::fromUtf8(text); }
// A date from ISO 8601 text, in UTC.
[[nodiscard]] QDateTime utc(const char* text);
// The JSON value of a text the test wrote; a text that is not JSON fails the test.
[[nodiscard]] QJsonValue parsed(const QByteArray& text);
// An object's keys, sorted.
[[nodiscard]] QStringList keysOf(const QJsonObject& object);
// The fixed "now" of tests that need one: 2025-03-01T10:00:00Z.
inline const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'740'823'200, QTimeZone::utc());

// The temporary home of this test process (HOME, state folders and XDG folders live in it).
[[nodiscard]] QString tempRoot();
// The folder of fake command-line tools.
[[nodiscard]] QString fixturesBin();
// A fresh empty folder inside the temporary root.
[[nodiscard]] QString makeTempDir(const QString& name);
// A fresh empty folder for sockets (a tmux server's TMUX_TMPDIR, a local server), in a short
// root of this process's own in /tmp: a socket's path holds at most 108 bytes, whatever
// TMPDIR or the checkout's place.
[[nodiscard]] QString makeSocketDir(const QString& name);

// Removes what the test made at `path` (a folder and all in it, or a file), as
// QDir(path).removeRecursively() does, but never an empty or relative path (QDir("") is the
// working folder), the root, or anything outside this process's temporary folders: such a
// path fails the test and nothing is removed.
bool removeTree(const QString& path);

void writeFile(const QString& path, const QByteArray& bytes);
// Written aside and renamed in, as the engine's tools leave a request: a reader on another
// thread never sees half of it.
void writeFileAtomically(const QString& path, const QByteArray& bytes);
[[nodiscard]] QByteArray readFile(const QString& path);
// The kind of what is at `path` itself (S_IFREG, S_IFLNK, S_IFIFO, …: a link is not followed),
// or 0 for nothing there.
[[nodiscard]] unsigned fileTypeAt(const QString& path);
// The conversation entries a restart would find in the state folder now: `entriesPath`
// (conversations.json) with the journal beside it ("conversations.journal") replayed over
// it, read here on their own: a line puts an entry by id (in place, or at the end) or
// removes one; an unfinished last line counts for nothing.
[[nodiscard]] QJsonArray storedEntries(const QString& entriesPath);
// The test home as a user's is after Claude Code's first run: its ".claude.json" (in
// CLAUDE_CONFIG_DIR when set) says the set-up is done. An existing file is left as it is.
void claudeCodeSetUp();

// The interface-text keys (`uiText("...")`, adjacent literals joined) used in the .cpp files of
// one source area, e.g. "src/engine"; empty when the folder cannot be read.
[[nodiscard]] QStringList uiTextKeys(const QString& areaFolder);
// The keys a compiled translation table (":/i18n/<area>_<language>.qm") has no text for; the
// table's own name when it cannot be loaded.
[[nodiscard]] QStringList untranslatedKeys(const QString& table, const QStringList& keys);

// Runs the event loop until the condition holds or the time runs out. The deadline is generous
// (an overloaded machine may take seconds to start a process); it costs nothing when the
// condition comes true.
// Waits until a file made now beside `path` gets a later status-change time than it has
// (the kernel's file clock moves in steps of a few milliseconds), so what is written next
// came after it.
bool waitForALaterChangeTime(const QString& path);
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(30));
// The same, and a time-out fails the test naming what it waited for.
bool waitFor(const char* what, const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Runs `read` on a thread of its own while `pipe`, a FIFO nobody writes, lies where it reads:
// whether it came back by itself within `limit`. One that waits on the pipe is let go by
// opening the pipe's other end, so the test fails instead of hanging.
[[nodiscard]] bool returnsWithoutWaitingOn(const QString& pipe, const std::function<void()>& read,
                                           std::chrono::milliseconds limit = std::chrono::seconds(20));

// Waits until nothing more can be handed to `context`: the relays and watchers through which
// runs deliver to it are its children and go once they delivered, so with none left any
// further delivery is impossible, not just late. Calls already queued run first.
bool waitUntilSettled(QObject& context, std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The calling thread's kernel id, and whether such a thread of this process is asleep (blocked
// on a lock, a condition or a pipe) rather than running.
[[nodiscard]] int currentThreadID();
[[nodiscard]] bool threadAsleep(int threadID);

// Process ids of live (not zombie) children of this process.
[[nodiscard]] QList<int> liveChildren();

} // namespace orvane::test
