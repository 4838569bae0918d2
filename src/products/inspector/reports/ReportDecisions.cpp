/*
 * Finds out, without blocking the main thread, what the JSON files beside a report say, and
 * remembers it. look() hands each decisions path to start(), which runs lookAt() on a small
 * private pool; finished() then stores the result on the object's own thread and signals a changed
 * answer. The cache, the set of running looks and the set of looks to repeat share the decisions
 * path as key. They are touched only on the object's thread, so they need no lock; workers get
 * copies.
 */
#include "products/inspector/reports/ReportDecisions.h"

#include "base/BoundedFile.h"
#include "decisions/DecisionFiles.h"
#include "model/work/ReportManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

namespace orvane {

namespace {

// The looks' own threads, never the shared pool: a look stuck on a slow mount holds one of
// these and nothing else. Never destroyed, so closing the application does not wait for it.
QThreadPool& lookPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // At most two looks run at once over all reports; further ones wait in the pool's queue.
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

qint64 nanoseconds(const struct timespec& t)
{
    // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The name itself, never what a link leads to: the reader refuses links.
ReportDecisions::Stamp stampOf(const QString& path)
{
    struct stat info{};
    // A failed lstat gives the default stamp. Two default stamps are equal, so a file that is
    // still missing counts as unchanged.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    ReportDecisions::Stamp s;
    s.exists = true;
    s.regular = S_ISREG(info.st_mode);
    s.size = info.st_size;
    s.modifiedNs = nanoseconds(info.st_mtim);
    // The change time also moves on a rename or when the modification time is set back, cases that
    // size and modification time alone can miss.
    s.changedNs = nanoseconds(info.st_ctim);
    s.device = info.st_dev;
    s.inode = info.st_ino;
    return s;
}

ReportDecisions::Looked lookAt(const QString& path, const QString& manifest, const std::optional<ReportDecisions::Entry>& before,
                               const ReportDecisions::Reader& reader)
{
    // Taken before the reads: a file that changes meanwhile looks changed at the next look.
    const ReportDecisions::Stamp stamp = stampOf(path);
    const ReportDecisions::Stamp manifestStamp = stampOf(manifest);
    ReportDecisions::Looked looked{{stamp, manifestStamp, {}}, false};
    // Nothing there, or no regular file: nothing to read.
    if (before && before->stamp == stamp) {
        // Copies the whole earlier answer, its report title included; the manifest step below then
        // settles that title anew.
        looked.entry.answer = before->answer;
    } else if (stamp.regular) {
        looked.entry.answer = reader(path);
        looked.read = true;
    }
    // The manifest is judged by its own stamp, so a change to one file does not cause the other to
    // be read again. Both branches assign the title, replacing whatever the step above left in it.
    if (before && before->manifest == manifestStamp) {
        looked.entry.answer.reportTitle = before->answer.reportTitle;
    } else {
        looked.entry.answer.reportTitle =
            manifestStamp.regular ? ReportDecisions::readReportTitle(manifest) : std::nullopt;
        looked.read = looked.read || manifestStamp.regular;
    }
    return looked;
}

} // namespace

// An empty reader selects readDecisions, so lookAt() can call m_reader without a check.
ReportDecisions::ReportDecisions(QObject* parent, Reader reader)
    : QObject(parent)
    , m_reader(reader ? std::move(reader) : Reader(&ReportDecisions::readDecisions))
{
}

ReportDecisions::~ReportDecisions() = default;

QString ReportDecisions::decisionsPath(const QString& reportPath)
{
    return DecisionFiles::besideReport(reportPath);
}

QString ReportDecisions::manifestPath(const QString& reportPath)
{
    return QFileInfo(reportPath).dir().filePath(QStringLiteral("report.json"));
}

std::optional<QString> ReportDecisions::readReportTitle(const QString& manifestPath)
{
    const auto bytes = BoundedFile::read(manifestPath, DecisionFiles::kMaxBytes);
    if (!bytes)
        return std::nullopt;
    const std::optional<ReportManifest> manifest = ReportManifest::decode(*bytes);
    if (!manifest || !manifest->title)
        return std::nullopt;
    // simplified() also folds inner white space, so a title broken over two lines becomes one. A
    // title of white space alone counts as none.
    const QString title = manifest->title->simplified();
    return title.isEmpty() ? std::nullopt : std::optional<QString>(title);
}

ReportDecisions::Answer ReportDecisions::readDecisions(const QString& decisionsPath)
{
    // Bounded, regular files only, never through a link (DecisionFiles); a file that breaks
    // the rules of a decision set holds no questions.
    const auto bytes = BoundedFile::read(decisionsPath, DecisionFiles::kMaxBytes);
    if (!bytes)
        return {};
    const auto set = DecisionSet::parse(*bytes);
    if (!set)
        return {};
    return {true, set->title, std::nullopt};
}

// While a new look is running this still returns the previous answer, since the entry is replaced
// only in finished().
std::optional<ReportDecisions::Answer> ReportDecisions::known(const QString& reportPath) const
{
    const auto entry = m_cache.constFind(decisionsPath(reportPath));
    if (entry == m_cache.constEnd())
        return std::nullopt;
    return entry->answer;
}

void ReportDecisions::look(const QStringList& reportPaths)
{
    for (const QString& report : reportPaths) {
        const QString path = decisionsPath(report);
        // Requests made during a running look collapse into one repeat, because m_again is a set.
        // A path listed twice in one call is likewise started once and repeated once.
        if (m_inFlight.contains(path))
            m_again.insert(path);
        else
            start(path);
    }
}

// The path must not be in flight already; look() and finished() both make sure of that before
// calling.
void ReportDecisions::start(const QString& path)
{
    m_inFlight.insert(path);
    std::optional<Entry> before;
    if (const auto entry = m_cache.constFind(path); entry != m_cache.constEnd())
        before = *entry;
    auto* watcher = new QFutureWatcher<Looked>(this);
    // Connected before setFuture(), so that even a look that ends at once is reported.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        // Deletion is deferred because this runs inside the watcher's own signal, and its result
        // is still read on the next line.
        watcher->deleteLater();
        finished(path, watcher->result());
    });
    // Captures values and not this, so a look that outlasts the object touches none of its
    // members.
    watcher->setFuture(QtConcurrent::run(&lookPool(), [path, before, reader = m_reader] {
        return lookAt(path, QFileInfo(path).dir().filePath(QStringLiteral("report.json")), before, reader);
    }));
}

void ReportDecisions::finished(const QString& path, const Looked& looked)
{
    m_inFlight.remove(path);
    if (looked.read)
        ++m_reads;
    const auto entry = m_cache.constFind(path);
    // Worked out before the insert, which overwrites the old answer. A first look counts as
    // changed even when it found nothing, because known() goes from none to an answer.
    const bool changed = entry == m_cache.constEnd() || entry->answer != looked.entry.answer;
    m_cache.insert(path, looked.entry);
    // Comes after the insert, so the repeated look compares against the stamps just stored, and
    // after the removal from m_inFlight, which start() fills again.
    if (m_again.remove(path))
        start(path);
    // Emitted last, so a slot that calls known() or look() meets settled state.
    if (changed)
        emit answered();
}

} // namespace orvane
