/*
 * Turns tables of StateEntry values into files and folders on disk with exact modification times.
 * The StateEntry factories only fill in values; the disk is touched in write(), where instance()
 * and the one-argument overload both end, and which sets the times in a second pass through
 * setModified(). The static tables only return data: the paths of everyFile() are relative to an
 * instance folder, those of stateFilesFor() to the state folder. Their session id, and the run id
 * shared with decisionLogLine(), are repeated literals that have to stay equal for the files to
 * belong together.
 */
#include "EngineStateBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace orvane::test {

StateEntry StateEntry::file(QString path, QByteArray content, std::optional<QDateTime> modified)
{
    // The values are matched to the members by position, so the order of the fields in StateEntry
    // matters here and in the two factories below.
    return {std::move(path), std::move(content), modified, false};
}

StateEntry StateEntry::json(QString path, const QJsonObject& object, std::optional<QDateTime> modified)
{
    // Compact output is one line with no newline at its end; the .jsonl entries, which need one,
    // are therefore built with file() and add it themselves.
    return {std::move(path), QJsonDocument(object).toJson(QJsonDocument::Compact), modified, false};
}

StateEntry StateEntry::dir(QString path, std::optional<QDateTime> modified)
{
    return {std::move(path), {}, modified, true};
}

EngineStateBuilder::EngineStateBuilder(QString stateDir)
    : m_stateDir(std::move(stateDir))
{
    QDir().mkpath(m_stateDir);
}

QString EngineStateBuilder::instanceFolder(const QString& name) const
{
    // Only works out the path; the folder exists once instance() has made it.
    return m_stateDir + QStringLiteral("/instances/") + name;
}

QString EngineStateBuilder::instance(const QString& name, const std::vector<StateEntry>& entries)
{
    const QString folder = instanceFolder(name);
    // Made here as well as in write(), so an empty table still leaves an instance folder. Files
    // already there stay unless the table names them, so a second call adds to the instance or
    // overwrites parts of it.
    QDir().mkpath(folder);
    write(folder, entries);
    return folder;
}

void EngineStateBuilder::write(const std::vector<StateEntry>& entries)
{
    write(m_stateDir, entries);
}

void EngineStateBuilder::write(const QString& base, const std::vector<StateEntry>& entries)
{
    for (const StateEntry& e : entries) {
        const QString path = base + u'/' + e.path;
        if (e.folder) {
            QDir().mkpath(path);
            continue;
        }
        // Parents are made for each file, so a table can list "dispatches/d-1.json" without an
        // entry for "dispatches".
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Opening creates the file even when the content is empty, which marker entries such as
        // "review-active" rely on. When a path is listed twice, the later content replaces the
        // earlier.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(e.content);
    }
    // Times last, deepest first, so writing a file does not move its folder's time again.
    std::vector<const StateEntry*> dated;
    // The pointers lead into the caller's vector, which is not changed while they are in use.
    for (const StateEntry& e : entries) {
        if (e.modified)
            dated.push_back(&e);
    }
    // Depth is the number of slashes in the relative path:
    // "evidence/0f8e2c1a-session/evidence.json" has 2 and is dated before its folder, which has 1.
    // The sort is stable, so of two dated entries for one path the later in the table sets the
    // final time, as it does for the content.
    std::stable_sort(dated.begin(), dated.end(), [](const StateEntry* a, const StateEntry* b) {
        return a->path.count(u'/') > b->path.count(u'/');
    });
    for (const StateEntry* e : dated)
        setModified(base + u'/' + e->path, *e->modified);
}

void EngineStateBuilder::setModified(const QString& path, const QDateTime& when)
{
    // Splits milliseconds into whole seconds and nanoseconds: 1700000000250 ms gives tv_sec
    // 1700000000 and tv_nsec 250 * 1000000 = 250000000.
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = time_t(ms / 1000);
    times[0].tv_nsec = long(ms % 1000) * 1'000'000;
    // Access and modification time get the same value; utimensat takes them in that order.
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// The JSON times counted from `started` and the file dates follow `startedAt`, but the run id and
// the written-out times, such as "2026-03-01 09:30:00", are fixed text. They agree with the rest
// only when the caller passes that moment.
std::vector<StateEntry> EngineStateBuilder::everyFile(const QString& project, const QDateTime& startedAt)
{
    // Whole seconds since the epoch, used as the base of the numeric JSON times: resume_after is
    // started + 3600, one hour after the start. The fraction of a second is lost here, while the
    // date of the "started-at" file keeps its milliseconds.
    const double started = double(startedAt.toSecsSinceEpoch());
    // Two minutes after the start, so the entries dated with it are newer than the two finished
    // dispatches, at 30 and 60 seconds.
    const QDateTime later = startedAt.addSecs(120);
    // New ids on each call, so two instances in one state folder do not share message ids.
    const QString uuid1 = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString uuid2 = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The session id is also the content of "claude-session-id", the name of the folder this
    // object is written to, and part of the audit state's name in stateFilesFor(). Change them
    // together.
    const QJsonObject evidence{{"project_dir", project},
                               {"session_id", "0f8e2c1a-session"},
                               {"base_sha", "abc1234"},
                               {"overall_status", "pass"},
                               {"criteria", QJsonArray{QJsonObject{{"criterion", "builds"},
                                                                   {"command", "make"},
                                                                   {"exit_code", 0},
                                                                   {"artifact", "log"},
                                                                   {"status", "pass"},
                                                                   {"note", ""}}}}};
    // The information is not always in the content: "started-at" is empty and carries its date,
    // and "review-active" is empty and simply exists. The pid 999999999 is above the highest that
    // Linux hands out, so no live process can match it. The evidence folder is an entry of its own
    // only to get a date, which holds because dates are set after all the files are written.
    return {
        StateEntry::file("project", project.toUtf8() + "\n"),
        StateEntry::file("session", "corvathane-worker\n"),
        StateEntry::file("branch", "orvane/fix-login\n"),
        StateEntry::file("base-branch", "main\n"),
        StateEntry::file("base-sha", "0123456789abcdef0123456789abcdef01234567\n"),
        StateEntry::file("run-id", "20260301-093000-ab12\n"),
        StateEntry::file("auth-mode", "subscription\n"),
        StateEntry::file("claude-session-id", "0f8e2c1a-session\n"),
        StateEntry::file("started-at", "", startedAt),
        StateEntry::file("last-activity", "", later),
        StateEntry::file("watchdog.pid", "999999999\n"),
        StateEntry::file("done", "needs-user\n", later),
        StateEntry::json("paused-for-limit.json", {{"resume_after", started + 3600}, {"provider", "claude"}}),
        StateEntry::json("awaiting-codex", {{"await_until", started + 1800}, {"reason", "codex window resets"}}),
        StateEntry::json("review-progress.json",
                         {{"kind", "review"}, {"round", 2}, {"max", 3}, {"findings", 4}, {"prev_findings", 6}}),
        StateEntry::file("review-active", ""),
        StateEntry::file("review-stage", "verify\n"),
        StateEntry::json("scope-violation.json", {{"count", 2.7}}),
        StateEntry::json("outcome.json", {{"result", "succeeded_changes"}, {"summary", "Fixed the login form."}}),
        StateEntry::json("stalled.json", {{"recovery", "restarting"}}),
        StateEntry::json("hung-recovery.json", {{"exhausted", false}}),
        StateEntry::json("offline.json", {{"since", "2026-03-01 09:30:00"}}),
        StateEntry::json("dispatch.json", {{"id", "d-3"}, {"task", "Add tests"}, {"at", "2026-03-01T09:30:00Z"}}),
        StateEntry::json("dispatches/d-1.json", {{"id", "d-1"}, {"task", "First"}, {"report_key", "r1"}, {"chat", true}}),
        StateEntry::file("dispatches/d-1.done", "passed\n", startedAt.addSecs(30)),
        StateEntry::json("dispatches/d-2.json", {{"id", "d-2"}, {"task", "Second"}}),
        StateEntry::file("dispatches/d-2.done", "debt\n", startedAt.addSecs(60)),
        StateEntry::file("undelivered.jsonl", QJsonDocument(QJsonObject{{"id", uuid1}}).toJson(QJsonDocument::Compact) + "\n"),
        StateEntry::file("undelivered-stuck.jsonl", QJsonDocument(QJsonObject{{"id", uuid2}}).toJson(QJsonDocument::Compact) + "\n"),
        StateEntry::json("pending/0001.json", {{"message_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}),
        StateEntry::json("pending/0002.json", {{"message_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}),
        StateEntry::json("pipeline-active.json", {{"pid", 999999999}}),
        StateEntry::json("queue-wait.json", {{"reason", "two workers run"}, {"since", started}}),
        StateEntry::file("degraded.md", "Codex reviews are slow today.\n"),
        StateEntry::file("claude-sources.md", "Claude Code started without the project's own settings.\n"),
        StateEntry::file("peer-codex.unavailable", "signed out\n"),
        StateEntry::file("peer-claude.unavailable", "no window\n"),
        StateEntry::json("peer-claude.running", {{"started_at", started + 10}, {"partial", "/nonexistent/partial"}}),
        StateEntry::json("peer-codex.running", {{"started_at", started + 20}}),
        StateEntry::file("peer-codex.latest.md", "The change looks right; one test is missing.\n", later),
        StateEntry::json("reports/review.json", {{"session_id", "0f8e2c1a-session"},
                                                 {"state", "done"},
                                                 {"verdict", "pass"},
                                                 {"findings", "STATE: done\nVERDICT: pass\n\n- add a test"},
                                                 {"at", "2026-03-01 09:45:00"}}),
        StateEntry::file("reports/audit-1.md", "# Audit\nAll good.\n", later),
        StateEntry::file("director-stopped", ""),
        StateEntry::file("plan.md", "# Plan\n"),
        StateEntry::file("research.md", "# Research\n"),
        StateEntry::json("ask-user.json",
                         {{"questions", QJsonArray{QJsonObject{{"question", "Which branch?"},
                                                               {"header", "Branch"},
                                                               {"options", QJsonArray{"main", "dev"}}}}},
                          {"asked_at", started + 40},
                          {"headline", "Pick a branch"}}),
        StateEntry::json("codex-decision.json", {{"id", "42"},
                                                 {"choices", QJsonArray{"wait", "claude"}},
                                                 {"state", "exhausted"},
                                                 {"resets_at", started + 7200}}),
        StateEntry::json("permission-wait.json", {{"at", started + 50}}),
        StateEntry::json("screen-wait.json", {{"at", started + 55}}),
        StateEntry::json("evidence/0f8e2c1a-session/evidence.json", evidence),
        StateEntry::dir("evidence/0f8e2c1a-session", later),
        StateEntry::file("review-pending", ""),
    };
}

QByteArray EngineStateBuilder::decisionLogLine(const QString& name, const QDateTime& startedAt)
{
    // The run id and the question repeat those in everyFile(), so the line fits that instance. The
    // time is 90 seconds after the start, in UTC: a start at 09:30:00Z gives 09:31:30Z. The
    // tool_use_id depends on the name alone, so it repeats for the same instance.
    const QJsonObject decision{{"kind", "answer"},
                               {"decision", "auto"},
                               {"slug", name},
                               {"run_id", "20260301-093000-ab12"},
                               {"at", startedAt.addSecs(90).toUTC().toString(Qt::ISODate)},
                               {"answer", "main"},
                               {"questions", QJsonArray{QJsonObject{{"question", "Which branch?"}}}},
                               {"tool_use_id", "toolu_" + name}};
    // Ends in a newline, so several lines can be joined into one log as they are.
    return QJsonDocument(decision).toJson(QJsonDocument::Compact) + "\n";
}

std::vector<StateEntry> EngineStateBuilder::stateFilesFor(const QString& name)
{
    // The paths start at the state folder, so this table goes to the one-argument write(), not to
    // instance(). The first file has a second line that is not JSON, so a reader has one valid id
    // and one line it cannot parse. The audit state's path has no instance name in it: written for
    // two instances, it is still one file.
    return {
        StateEntry::file("undelivered/" + name + "/undelivered.jsonl",
                         QJsonDocument(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}})
                                 .toJson(QJsonDocument::Compact) +
                             "\nnot json\n"),
        StateEntry::file("undelivered/" + name + "/undelivered-stuck.jsonl",
                         QJsonDocument(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}})
                                 .toJson(QJsonDocument::Compact) +
                             "\n"),
        StateEntry::file("audit-state-0f8e2c1a-session", "audit_done\n"),
    };
}

} // namespace orvane::test
