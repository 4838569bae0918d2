#pragma once

#include "base/Clock.h"
#include "week/WeekRaw.h"
#include "week/WeekRollouts.h"
#include "week/WeekTranscript.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvane {

// Gathers one week of agent work into a `WeekRaw`: the agents' transcripts and session files,
// the engine's decision log, the application's conversation file and the git history of the
// folders worked in. Keeps caches so that an unchanged file is not opened again and a grown
// transcript is read only from where the last reading stopped. Collections run off the main
// thread, one at a time per collector; any thread may set the sources or cancel.
class WeekCollector final {
public:
    struct Sources {
        QString claudeProjects;
        QString codexSessions;
        QString decisions;     // the engine's decisions log
        QString conversations; // the application's conversations file
        bool readGit = true;
        // The folders the application's own agent runs work in: their transcripts are left
        // out of the week.
        QStringList serviceFolders = {};
        bool operator==(const Sources&) const = default;

        // Claude Code's and Codex's folders in the home folder; the decision log in the engine
        // state folder and the conversations in the state folder this instance uses, so a
        // second profile or the development channel reads its own files.
        [[nodiscard]] static Sources forState(const QString& stateFolder, const QString& engineStateDir);
    };

    struct GitAnswer {
        bool launched = false;
        int exitCode = -1;
        QByteArray output;
    };
    // Runs git with the arguments (never through a shell) and waits at most the time-out.
    using GitRunner = std::function<GitAnswer(const QStringList& arguments, int timeoutMs)>;

    // `git` is the real git on the login PATH when empty.
    explicit WeekCollector(Sources sources, GitRunner git = {});

    [[nodiscard]] Sources sources() const;
    // The state folders moved: later collections read the new ones.
    void setSources(Sources sources);

    // The week that holds `now` in `zone`, counted up to `now`. Blocks; never on the main thread.
    [[nodiscard]] WeekRaw collect(const QDateTime& now, const QTimeZone& zone);
    // For shutting down: the collection under way stops between files and steps, and so does
    // every later one.
    void cancel();
    [[nodiscard]] bool cancelled() const { return m_cancel.load(); }

    // ---- steps of a collection, open for tests ----
    void scanTranscripts(const QDateTime& since);
    [[nodiscard]] QString projectName(const QString& cwd) const;
    // Working folders of cached transcripts that are no service's and hold a turn.
    [[nodiscard]] QSet<QString> transcriptFolders() const;
    void readGitStep();
    void readGitHistory(WeekRaw& raw, const QDateTime& start, const QDateTime& upTo);

    [[nodiscard]] const weekcollector::TranscriptCache& transcripts() const { return m_transcripts; }
    [[nodiscard]] const QHash<QString, QString>& tops() const { return m_tops; }

    // Git's arguments, hardened so that a repository's own settings start no program.
    [[nodiscard]] static QStringList gitArguments(const QString& folder, const QStringList& command);
    // The real git, found on the login PATH.
    [[nodiscard]] static GitAnswer runGit(const QStringList& arguments, int timeoutMs);

private:
    [[nodiscard]] GitAnswer git(const QString& folder, const QStringList& command, int timeoutMs) const;

    mutable std::mutex m_sourcesLock;
    Sources m_sources;
    GitRunner m_git;
    // One collection at a time.
    std::mutex m_collecting;
    std::atomic<bool> m_cancel{false};
    weekcollector::TranscriptCache m_transcripts;
    weekcollector::RolloutCache m_rollouts;
    QHash<QString, QString> m_tops;
    std::optional<QString> m_cachedWeek;
};

// Runs one collection in the background at low priority and hands the record to `done` on
// `context`'s thread; nothing is handed when `context` is gone by then.
// `now` is asked when the collection begins, the zone is the system's then.
void collectWeekInBackground(std::shared_ptr<WeekCollector> collector, Clock now,
                             QObject* context, std::function<void(WeekRaw)> done);

} // namespace orvane
