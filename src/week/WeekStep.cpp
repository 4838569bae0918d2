/*
 * Turns the cached raw week into the snapshot the widgets read, and gets it onto disk without
 * blocking the main thread. A tick either starts a collection or presents the cached record; an
 * ended collection passes through finished(), which stores the record and presents it at once.
 * Presenting rewords what changed, drops a result equal to the stored one unless that has aged,
 * and hands the rest to the writer. The writer shares one pending slot between the calling thread
 * and its pool thread, under a lock. Widgets are told to reload from the write's callback, so
 * after the write has been tried.
 */
#include "week/WeekStep.h"

#include "base/WholeFileWrite.h"
#include "model/common/Log.h"
#include "week/WeekCalendar.h"
#include "week/WeekCollector.h"
#include "week/WeekPresenter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimeZone>

namespace orvane {

WeekFileWriter::WeekFileWriter(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_pool(std::make_unique<QThreadPool>())
{
    // With one thread two drains never overlap, which keeps writes in the order they were queued.
    m_pool->setMaxThreadCount(1);
    m_pool->setThreadPriority(QThread::LowPriority);
}

WeekFileWriter::~WeekFileWriter()
{
    // A queued drain uses the members through `this`, so they must outlive it.
    m_pool->waitForDone();
}

bool WeekFileWriter::writeFile(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCCritical(lcLifecycle) << "week snapshot not written:" << "cannot make the folder" << folder;
        return false;
    }
    if (const auto failure = WholeFileWrite::writeFile(path, bytes, WholeFileWrite::Mode::Kept)) {
        qCCritical(lcLifecycle) << "week snapshot not written:" << failure->text;
        return false;
    }
    return true;
}

void WeekFileWriter::write(const WeekSnapshot& snapshot, std::function<void()> written)
{
    // A snapshot that cannot be encoded is not written; what follows the write still comes.
    const std::optional<QByteArray> bytes = snapshot.encoded();
    // A drain is queued only when the pending slot was empty. Three quick writes A, B, C before
    // the pool gets to run queue one drain, which writes C and runs the callbacks of all three.
    bool start = false;
    {
        const std::lock_guard lock(m_lock);
        if (bytes) {
            start = !m_pending.has_value();
            m_pending = *bytes;
        }
        if (written)
            m_afterPending.push_back(std::move(written));
        if (!bytes && !m_pending)
            start = true; // only the callbacks to hand back
    }
    if (start)
        m_pool->start([this] { drain(); });
}

void WeekFileWriter::drain()
{
    std::optional<QByteArray> bytes;
    std::vector<std::function<void()>> after;
    {
        const std::lock_guard lock(m_lock);
        // Both are taken under one lock, so each callback leaves with the bytes it waited for or
        // with newer ones. The slow disk write then happens with the lock free, and write() can
        // fill the slot again meanwhile.
        bytes.swap(m_pending);
        after.swap(m_afterPending);
    }
    if (bytes)
        (void)writeFile(m_path, *bytes);
    if (after.empty())
        return;
    QMetaObject::invokeMethod(
        this,
        [after = std::move(after)] {
            for (const auto& done : after)
                done();
        },
        Qt::QueuedConnection);
}

void WeekFileWriter::waitForDone()
{
    // The callbacks are posted to this object's event loop, so they may still be due when this
    // returns.
    m_pool->waitForDone();
}

WeekStep::WeekStep(WeekStepNeighbours& neighbours, std::shared_ptr<WeekCollector> collector,
                   std::unique_ptr<WeekFileWriter> writer, Collect collect, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
    , m_collector(std::move(collector))
    , m_writer(std::move(writer))
    , m_collect(std::move(collect))
{
    if (!m_collect) {
        m_collect = [this](QObject* context, std::function<void(WeekRaw)> done) {
            collectWeekInBackground(m_collector, [this] { return m_neighbours.now(); }, context, std::move(done));
        };
    }
}

WeekStep::~WeekStep()
{
    stop();
}

void WeekStep::tick(const QDateTime& now)
{
    if (!m_collectedAt) {
        collect();
        return;
    }
    const qint64 age = m_collectedAt->secsTo(now);
    // A collection time ahead of now means the clock went back: collect rather than wait
    // for the clock to catch up.
    if (age < 0 || age >= kCollectEverySeconds)
        collect();
    else
        present(now);
}

void WeekStep::collect()
{
    if (m_collecting)
        return;
    m_collecting = true;
    const bool on = m_neighbours.weeklyStats();
    const quint64 generation = m_generation;
    if (!on) {
        // Queued, so that finished() never runs inside collect(), and the switched-off path ends
        // the same way as a real collection.
        QMetaObject::invokeMethod(
            this, [this, generation] { finished(generation, false, {}); }, Qt::QueuedConnection);
        return;
    }
    QPointer<WeekStep> self(this);
    m_collect(this, [self, generation](WeekRaw raw) {
        if (self)
            self->finished(generation, true, std::move(raw));
    });
}

void WeekStep::finished(quint64 generation, bool wasOn, WeekRaw raw)
{
    // After stop() a late record carries the older number, say 0 against 1, and is dropped.
    // m_collecting is left alone here, as it may by now belong to a newer collection.
    if (generation != m_generation)
        return;
    const QDateTime now = m_neighbours.now();
    m_raw = wasOn ? std::move(raw) : WeekRaw::empty(now, QTimeZone::systemTimeZone());
    // Must move before present() below, or the faces worded from the previous record would be
    // reused.
    ++m_rawVersion;
    m_collectedAt = now;
    m_collecting = false;
    present(now);
    m_neighbours.collected(now);
}

void WeekStep::switchFlipped()
{
    m_collectedAt.reset();
    m_raw.reset();
    ++m_rawVersion;
    collect();
}

void WeekStep::stop()
{
    if (m_collecting) {
        ++m_generation;
        m_collecting = false;
    }
}

std::vector<WeekNowLine> WeekStep::nowLines(std::vector<WeekNowLine> running, const QStringList& waiting)
{
    // Holds the running names alone: two waiting chats with the same title both stay in the list.
    QSet<QString> names;
    for (const WeekNowLine& line : running)
        names.insert(line.name);
    for (const QString& title : waiting) {
        if (!names.contains(title))
            running.push_back(WeekNowLine{title, std::nullopt, true});
    }
    return running;
}

namespace {

// Compares one field position by position, so a changed order counts as a difference too.
template <class List, class Field>
bool weekSameFields(const List& a, const List& b, Field field)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (field(a[i]) != field(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool WeekStep::reloadsWidgets(const std::optional<WeekSnapshot>& old, const WeekSnapshot& fresh,
                              const std::optional<QDateTime>& reloadedAt, const QDateTime& now)
{
    if (!old || old->off != fresh.off)
        return true;
    if (!weekSameFields(old->now.runs, fresh.now.runs, [](const WeekRun& r) { return r.name; }))
        return true;
    if (!weekSameFields(old->limits.meters, fresh.limits.meters, [](const WeekMeter& m) { return m.severity; }))
        return true;
    // Other changes wait for the interval: after a reload at 12:00:00, a snapshot stored at
    // 12:14:59 (899 s) does not reload, one at 12:15:00 does.
    return !reloadedAt || reloadedAt->secsTo(now) >= kReloadEverySeconds;
}

void WeekStep::present(const QDateTime& now)
{
    if (!m_raw)
        return;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // When the collection ends, finished() calls present() again with the new week's record.
    if (WeekCalendar::isoWeek(now, zone) != m_raw->isoWeek) {
        // The week turned: nothing is shown for the old one.
        m_collectedAt.reset();
        collect();
        return;
    }
    const bool on = m_neighbours.weeklyStats();
    WeekPresenter presenter;
    presenter.raw = on ? *m_raw : WeekRaw::empty(now, zone);
    // The record may have been collected on an earlier day of the same week, so the day index is
    // worked out again for `now`.
    presenter.raw.today = WeekCalendar::todayIndex(now, presenter.raw.bounds);
    presenter.capacity = m_neighbours.capacity();
    presenter.running = on ? nowLines(m_neighbours.runningWork(), m_neighbours.waitingChats()) : std::vector<WeekNowLine>{};
    presenter.off = !on;
    presenter.now = now;
    const QString language = m_neighbours.languageCode();
    presenter.locale = QLocale(language);
    presenter.calendar = zone;
    // Only the limits and the work running now move between records; the rest is worded again
    // for a new record, day, switch, language or zone.
    WeekSnapshot fresh;
    if (m_worded && m_worded->rawVersion == m_rawVersion && m_worded->today == presenter.raw.today
        && m_worded->off == presenter.off && m_worded->language == language && m_worded->zone == zone.id()) {
        fresh = m_worded->snapshot;
        fresh.generatedMs = now.toMSecsSinceEpoch();
        fresh.limits = presenter.limitsFace();
        fresh.now = presenter.nowFace();
    } else {
        fresh = presenter.snapshot();
        m_worded = WordedFaces{m_rawVersion, presenter.raw.today, presenter.off, language, zone.id(), fresh};
    }

    // Returning here leaves m_week with its old generatedMs, so the age keeps growing from the
    // last stored snapshot and unchanged content is still written again after an hour.
    if (m_week && fresh.sameContent(*m_week)) {
        const qint64 age = QDateTime::fromMSecsSinceEpoch(m_week->generatedMs, QTimeZone::utc()).secsTo(now);
        if (age < kRewriteSameAfterSeconds)
            return;
    }
    // Decided before m_week is overwritten, since it compares against the previous snapshot.
    const bool reload = reloadsWidgets(m_week, fresh, m_reloadedAt, now);
    m_week = fresh;
    if (reload)
        m_reloadedAt = now;
    emit weekChanged();
    QPointer<WeekStep> self(this);
    m_writer->write(fresh, [self, reload] {
        if (self && reload)
            self->m_neighbours.reloadWidgets();
    });
}

} // namespace orvane
