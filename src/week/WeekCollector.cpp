/*
 * Gathers one week's record from transcripts, git, the decisions and conversations files and Codex
 * rollouts. collect() runs the steps in a fixed order, because the git steps and the project names
 * depend on the working folders found in the transcripts. What was read from transcripts and
 * rollouts stays cached for one week, so a repeated collection reads only files that changed. One
 * lock lets a single collection run at a time, while a cancel flag is checked between steps.
 * collectWeekInBackground runs the whole on the thread pool and hands the record to the context's
 * thread.
 */
#include "week/WeekCollector.h"

#include "base/GitGuard.h"
#include "engine/process/ShellEnvironment.h"
#include "persistence/PrivateTempFolder.h"
#include "week/WeekCalendar.h"
#include "week/WeekDecisions.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QRunnable>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace orvane {

namespace {

constexpr int kShortGitMs = 10'000;
// Threads that read transcripts at once, and the files that make another one worth starting.
constexpr size_t kReadingThreads = 16;
constexpr size_t kFilesPerThread = 16;
constexpr int kLogGitMs = 30'000;

QString gitInstant(const QDateTime& instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QString trimmedOutput(const WeekCollector::GitAnswer& answer)
{
    return QString::fromUtf8(answer.output).trimmed();
}

// A file's kind, size and last change from one look, the time in UTC: a local time looks at
// the zone's rules anew for each of thousands of files.
struct FileFacts {
    bool regular = false;
    quint64 size = 0;
    QDateTime modified;
};

// stat() follows links, so a link to a regular file counts as regular. No answer means the file
// could not be looked at, and the scan passes over it.
std::optional<FileFacts> fileFacts(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    return FileFacts{S_ISREG(info.st_mode), quint64(std::max<off_t>(0, info.st_size)),
                     QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())};
}

// The transcript files of one project folder: its own and, one level down, those of each
// session's "subagents" folder.
QFileInfoList weekProjectEntries(const QString& project)
{
    const QDir folder(project);
    QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The loop walks a copy because `entries` grows inside it, which would invalidate the
    // iterators.
    const QFileInfoList own = entries;
    for (const QFileInfo& entry : own) {
        // Session folders have no suffix, so names such as "x.jsonl" are spared the look for a
        // "subagents" folder.
        if (!entry.suffix().isEmpty())
            continue;
        const QDir subagents(entry.absoluteFilePath() + QStringLiteral("/subagents"));
        if (subagents.exists())
            entries += subagents.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    return entries;
}

} // namespace

WeekCollector::Sources WeekCollector::Sources::forState(const QString& stateFolder, const QString& engineStateDir)
{
    const QDir home = QDir::home();
    // The values are given by position: their order must follow that of the fields in Sources.
    return Sources{
        home.filePath(QStringLiteral(".claude/projects")),
        home.filePath(QStringLiteral(".codex/sessions")),
        QDir(engineStateDir).filePath(QStringLiteral("decisions.jsonl")),
        QDir(stateFolder).filePath(QStringLiteral("conversations.json")),
        true,
        {PrivateTempFolder::location()},
    };
}

// An empty runner is replaced by runGit, so git() has something to call; passing one lets the
// collector work without starting processes.
WeekCollector::WeekCollector(Sources sources, GitRunner git)
    : m_sources(std::move(sources))
    , m_git(git ? std::move(git) : GitRunner(&WeekCollector::runGit))
{
}

// Hands out a copy under its own short lock, so changing the sources does not wait for a running
// collection, which holds m_collecting throughout.
WeekCollector::Sources WeekCollector::sources() const
{
    const std::lock_guard lock(m_sourcesLock);
    return m_sources;
}

void WeekCollector::setSources(Sources sources)
{
    const std::lock_guard lock(m_sourcesLock);
    m_sources = std::move(sources);
}

// Takes no lock, so it can be called while collect() runs on another thread. The flag takes effect
// at the next check; a git process already started first ends or meets its time limit.
void WeekCollector::cancel()
{
    m_cancel.store(true);
}

// After a cancel the record comes back only partly filled, so the caller has to look at
// cancelled() before using it, as WeekCollectionTask does.
WeekRaw WeekCollector::collect(const QDateTime& now, const QTimeZone& zone)
{
    const std::lock_guard lock(m_collecting);
    const QString label = WeekCalendar::isoWeek(now, zone);
    // The cached records were read with this week's start as their lower limit and cannot serve
    // another week. Asking one collector for two weeks in turn empties the caches each time.
    if (m_cachedWeek != label) {
        m_transcripts.clear();
        m_rollouts.clear();
        m_cachedWeek = label;
    }
    WeekRaw raw = WeekRaw::empty(now, zone);
    if (raw.bounds.size() < 8 || m_cancel.load())
        return raw;
    const QDateTime start = raw.bounds.front();
    const QDateTime upTo = std::min(now, raw.bounds.back());
    const Sources sources = this->sources();

    // The order matters: the scan fills m_transcripts, readGitStep looks up the repository of each
    // folder named there, and buildRaw asks projectName, which reads those results from m_tops.
    // readGitHistory uses the same map.
    scanTranscripts(start);
    if (m_cancel.load())
        return raw;
    readGitStep();
    weekcollector::buildRaw(
        raw, upTo, zone, m_transcripts, [this](const QString& cwd) { return projectName(cwd); }, QDir::homePath());
    if (m_cancel.load())
        return raw;
    readGitHistory(raw, start, upTo);
    weekcollector::readDecisions(raw, sources.decisions, start, upTo);
    weekcollector::readConversations(raw, sources.conversations, upTo);
    if (m_cancel.load())
        return raw;
    weekcollector::scanRollouts(raw, sources.codexSessions, m_rollouts, start, upTo);
    return raw;
}

void WeekCollector::scanTranscripts(const QDateTime& since)
{
    const Sources now = sources();
    const QDir projects(now.claudeProjects);
    if (!projects.exists())
        return;
    // What to read is found first and read after on several threads: a heavy user's first
    // collection of a week reads hundreds of megabytes, and one thread reads a fraction of
    // what the disk gives.
    struct Reading {
        QString path;
        quint64 size = 0;
        QDateTime modified;
        WeekTranscript record;
        // Stays false for a file no thread got to before a cancel, which keeps its half-prepared
        // record out of the cache.
        bool read = false;
    };
    std::vector<Reading> readings;
    const QFileInfoList folders = projects.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The files that still belong to the week, changed or not. Cached records missing from this
    // set are removed at the end.
    QSet<QString> seen;
    for (const QFileInfo& folder : folders) {
        if (m_cancel.load())
            return; // the cache stays as it was for what is not looked at
        const bool service = weekcollector::isServiceFolder(folder.fileName());
        for (const QFileInfo& entry : weekProjectEntries(folder.absoluteFilePath())) {
            if (entry.suffix() != QLatin1String("jsonl"))
                continue;
            const QString path = entry.absoluteFilePath();
            const std::optional<FileFacts> facts = fileFacts(path);
            if (!facts || !facts->regular)
                continue;
            const QDateTime& modified = facts->modified;
            // A file last changed before the week began is neither read nor marked as seen, so a
            // cached record of it goes too.
            if (!modified.isValid() || modified < since)
                continue;
            const quint64 size = facts->size;
            seen.insert(path);
            const auto known = m_transcripts.find(path);
            // Size and date must both match for the cached record to stand. The path is already in
            // `seen`, so skipping the file here does not drop its record.
            if (known != m_transcripts.end() && known->second.size == size && known->second.modified == modified)
                continue;
            // Work goes on in a copy that carries the earlier offset, so reading can continue from
            // there while the cached record stays untouched.
            WeekTranscript record = known != m_transcripts.end() ? known->second : WeekTranscript{};
            // A file shorter than the point already read was cut or replaced, so what was gathered
            // from it no longer holds: with an offset of 5000 and a size of 1200, reading starts
            // over.
            if (size < record.offset)
                record = WeekTranscript{};
            record.isSubagent = path.contains(QLatin1String("/subagents/"));
            // Only ever raised here, never cleared: a record marked earlier because of its working
            // folder keeps the mark.
            if (service)
                record.isService = true;
            readings.push_back({path, size, modified, std::move(record)});
        }
    }
    // Each thread claims the next index with one atomic step, so no two threads touch the same
    // Reading and the records need no lock. The vector must not change size while they run.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < readings.size() && !m_cancel.load(); i = next++) {
            Reading& reading = readings[i];
            // A failed read keeps the old size and date, so the next collection tries again.
            if (weekcollector::readTranscript(reading.path, reading.record, since)) {
                // The size and date noted are those from before the read. Lines added meanwhile
                // make the next look differ, and the file is read again.
                reading.record.size = reading.size;
                reading.record.modified = reading.modified;
            }
            reading.read = true;
        }
    };
    // The division rounds up: 40 files ask for 55 / 16 = 3 threads, if the processor has as many.
    // The calling thread is one of them, so two helpers start; with no files none does.
    const size_t threads = std::min<size_t>({size_t(std::max(QThread::idealThreadCount(), 1)), kReadingThreads,
                                             (readings.size() + kFilesPerThread - 1) / kFilesPerThread});
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so all must have ended before the
    // results are read or the function returns.
    for (std::thread& helper : helpers)
        helper.join();
    // A reading stopped by a cancel leaves the cache as it was for that file.
    for (Reading& reading : readings) {
        if (!reading.read)
            continue;
        // The working folder is known only once the transcript has been read, so this check cannot
        // be made during the search above. Back on one thread, the map can be changed without a
        // lock.
        if (reading.record.cwd && weekcollector::isServiceWorkFolder(*reading.record.cwd, now.serviceFolders))
            reading.record.isService = true;
        m_transcripts.insert_or_assign(reading.path, std::move(reading.record));
    }
    if (m_cancel.load())
        return;
    for (auto it = m_transcripts.begin(); it != m_transcripts.end();)
        it = seen.contains(it->first) ? std::next(it) : m_transcripts.erase(it);
}

// Falls back to the folder itself where no repository is known. A dash and eight lowercase hex
// digits at the end are cut off, so "shop-1a2b3c4d" and "shop" count as one project.
QString WeekCollector::projectName(const QString& cwd) const
{
    const QString top = m_tops.value(cwd, cwd);
    QString name = QFileInfo(top).fileName();
    static const QRegularExpression copySuffix(QStringLiteral("-[0-9a-f]{8}$"));
    name.remove(copySuffix);
    return name;
}

// The set names each folder once, however many sessions ran in it, which keeps git from being
// asked again for each transcript.
QSet<QString> WeekCollector::transcriptFolders() const
{
    QSet<QString> folders;
    for (const auto& [path, record] : m_transcripts) {
        if (!record.isService && !record.turns.empty() && record.cwd)
            folders.insert(*record.cwd);
    }
    return folders;
}

// These are options of git itself and have to stand before the command. The first keeps signature
// checks out of the log's output, the second keeps a configured file monitor from being used, and
// -C makes git work in the folder without changing this process's own.
QStringList WeekCollector::gitArguments(const QString& folder, const QStringList& command)
{
    return QStringList{QStringLiteral("-c"), QStringLiteral("log.showSignature=false"), QStringLiteral("-c"),
                       QStringLiteral("core.fsmonitor=false"), QStringLiteral("-C"), folder}
           + command;
}

WeekCollector::GitAnswer WeekCollector::git(const QString& folder, const QStringList& command, int timeoutMs) const
{
    return m_git(gitArguments(folder, command), timeoutMs);
}

// Fills m_tops with the repository root of each transcript folder, asking git once for each one
// answered. Sessions in "/work/shop" and "/work/shop/api" both lead to "/work/shop" when that is
// the root. The map is not emptied with the week's caches.
void WeekCollector::readGitStep()
{
    const bool readGit = sources().readGit;
    for (const QString& folder : transcriptFolders()) {
        if (m_tops.contains(folder))
            continue;
        if (m_cancel.load())
            return;
        // A folder that is gone, or any folder while git is switched off, stands for itself, so
        // projectName still has a name to give.
        if (!readGit || !QFileInfo::exists(folder)) {
            m_tops.insert(folder, folder);
            continue;
        }
        const GitAnswer answer = git(folder, {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, kShortGitMs);
        const QString top = trimmedOutput(answer);
        // A failure (a time-out, or a folder that becomes a repository later) is asked again
        // at the next collection rather than remembered.
        if (answer.launched && answer.exitCode == 0 && !top.isEmpty())
            m_tops.insert(folder, top);
    }
}

void WeekCollector::readGitHistory(WeekRaw& raw, const QDateTime& start, const QDateTime& upTo)
{
    if (!sources().readGit)
        return;
    QSet<QString> repositories;
    for (const QString& folder : transcriptFolders()) {
        if (const auto top = m_tops.constFind(folder); top != m_tops.cend())
            repositories.insert(*top);
    }
    // Hashes rather than a running count: a commit found on several branches or in two copies of a
    // repository counts once.
    QSet<QString> hashes;
    for (const QString& repository : std::as_const(repositories)) {
        if (m_cancel.load())
            return;
        // In a linked worktree ".git" is a file and not a folder; exists() accepts both.
        if (!QFileInfo::exists(repository + QStringLiteral("/.git")))
            continue;
        // git config ends with a non-zero code when the key is not set, which becomes an empty
        // text here.
        auto setting = [&](const char* key) {
            const GitAnswer answer =
                git(repository, {QStringLiteral("config"), QString::fromLatin1(key)}, kShortGitMs);
            return answer.launched && answer.exitCode == 0 ? trimmedOutput(answer) : QString();
        };
        const QString email = setting("user.email");
        const QString name = setting("user.name");
        if (email.isEmpty() && name.isEmpty())
            continue;
        // Every commit of the week with its author, matched whole here: git's own author
        // filter matches any part of "Name <email>", so "Dan" would take Daniel's commits.
        const GitAnswer log = git(repository,
                                  {QStringLiteral("log"), QStringLiteral("--branches"), QStringLiteral("--no-merges"),
                                   QStringLiteral("--format=%H%x00%ae%x00%an"), QStringLiteral("--since=") + gitInstant(start),
                                   QStringLiteral("--until=") + gitInstant(upTo)},
                                  kLogGitMs);
        for (const QByteArray& line : log.output.split('\n')) {
            const QList<QByteArray> fields = line.split('\0');
            // The output ends in a line break, so the last split piece is empty and has one field.
            // A whole line has three, parted by zero bytes, which cannot occur in a name or
            // address.
            if (fields.size() != 3 || fields[0].isEmpty())
                continue;
            const QString authorEmail = QString::fromUtf8(fields[1]);
            const QString authorName = QString::fromUtf8(fields[2]);
            // Either match is enough: the address regardless of case, the name exactly. The checks
            // for empty settings keep an unset one from matching a commit whose field is empty.
            const bool mine = (!email.isEmpty() && authorEmail.compare(email, Qt::CaseInsensitive) == 0)
                              || (!name.isEmpty() && authorName == name);
            if (mine)
                hashes.insert(QString::fromLatin1(fields[0]));
        }
    }
    raw.commits = hashes.size();
}

// Runs one git command and waits for it, blocking the calling thread. Starting and finishing each
// get the full time limit, so a call can take somewhat over twice timeoutMs.
WeekCollector::GitAnswer WeekCollector::runGit(const QStringList& arguments, int timeoutMs)
{
    const QString path = ShellEnvironment::shared().loginPath();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("git"), path.split(u':', Qt::SkipEmptyParts));
    GitAnswer answer;
    if (program.isEmpty())
        return answer;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), path);
    // Git never asks anything of a terminal nobody watches.
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    process.setProcessEnvironment(environment);
    // With the null device as input, a command that reads gets the end of input at once instead of
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // Warnings on the error channel stay out of the output that the callers parse.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Through the guard: none of the repository's own programs runs.
    environment.insert(QStringLiteral("ORVANE_GIT_PROGRAM"), program);
    // QProcess holds its own copy of the environment, so the variable added since the first call
    // reaches the child only through this second one.
    process.setProcessEnvironment(environment);
    // After the script, bash takes "git" as $0 and the rest as $1 onwards. "$@" passes each
    // argument on as one word, so a folder name with spaces or quotes needs no escaping.
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), GitGuard::shellPrelude() + QStringLiteral("git \"$@\""), QStringLiteral("git")}
                      + arguments);
    if (!process.waitForStarted(timeoutMs))
        return answer;
    answer.launched = true;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        // What was written before the time limit is still handed back, with `launched` set.
        answer.output = process.readAllStandardOutput();
        return answer;
    }
    answer.output = process.readAllStandardOutput();
    // A crash has no meaningful exit code; -1 keeps it from passing the callers' test for 0.
    answer.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return answer;
}

namespace {

// One collection as a pool task. It shares ownership of the collector, which therefore lives until
// the task is done, but only watches the context, which may go away earlier. `done` is not called
// after a cancel or once the context is gone.
class WeekCollectionTask final : public QRunnable {
public:
    WeekCollectionTask(std::shared_ptr<WeekCollector> collector, Clock now, QObject* context,
                       std::function<void(WeekRaw)> done)
        : m_collector(std::move(collector))
        , m_now(std::move(now))
        , m_context(context)
        , m_done(std::move(done))
    {
    }

    void run() override
    {
        QThread::currentThread()->setPriority(QThread::LowPriority);
        // The clock is asked when the task runs, not when it was queued, so time spent waiting for
        // a free thread does not make the record's end stale.
        WeekRaw raw = m_collector->collect(m_now(), QTimeZone::systemTimeZone());
        QThread::currentThread()->setPriority(QThread::InheritPriority);
        if (m_collector->cancelled())
            return;
        QObject* context = m_context.data();
        if (!context)
            return;
        // The call is queued, so `done` runs from the event loop of the context's thread and may
        // touch that thread's objects. The context is checked once more when the call is
        // delivered.
        QMetaObject::invokeMethod(
            context, [context = m_context, done = std::move(m_done), raw = std::move(raw)]() mutable {
                if (context)
                    done(std::move(raw));
            },
            Qt::QueuedConnection);
    }

private:
    std::shared_ptr<WeekCollector> m_collector;
    Clock m_now;
    QPointer<QObject> m_context;
    std::function<void(WeekRaw)> m_done;
};

} // namespace

// Returns at once. The pool deletes the task after its run, as is the default for a QRunnable, so
// nobody else may keep or free it.
void collectWeekInBackground(std::shared_ptr<WeekCollector> collector, Clock now,
                             QObject* context, std::function<void(WeekRaw)> done)
{
    QThreadPool::globalInstance()->start(
        new WeekCollectionTask(std::move(collector), std::move(now), context, std::move(done)));
}

} // namespace orvane
