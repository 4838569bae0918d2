#pragma once

#include "model/snapshot/CapacitySnapshot.h"
#include "week/WeekNowLine.h"
#include "week/WeekRaw.h"
#include "week/WeekSnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;

namespace orvane {

class WeekCollector;

// What the week step reads of the running application, and what it asks of it. Main thread.
class WeekStepNeighbours {
public:
    virtual ~WeekStepNeighbours() = default;

    // The settings' weekly statistics switch.
    [[nodiscard]] virtual bool weeklyStats() const = 0;
    // Both agents' usage from the latest engine refresh.
    [[nodiscard]] virtual CapacitySnapshot capacity() const = 0;
    // The work running now, in the application's order.
    [[nodiscard]] virtual std::vector<WeekNowLine> runningWork() const { return {}; }
    // The titles of the chats waiting for the user, products in display order, chats in the
    // store's order.
    [[nodiscard]] virtual QStringList waitingChats() const { return {}; }
    // "en", "uk" or "ru".
    [[nodiscard]] virtual QString languageCode() const { return QStringLiteral("en"); }
    [[nodiscard]] virtual QDateTime now() const = 0;
    // The week widgets read the week file again.
    virtual void reloadWidgets() {}
    // A collection ended and was stored: the usage check.
    virtual void collected(const QDateTime& now) { (void)now; }
};

// Writes week files one after the other in the background, the newest snapshot last: a write
// asked for while another is under way replaces any still waiting, so an older snapshot
// never lands after a newer one.
class WeekFileWriter final : public QObject {
    Q_OBJECT

public:
    explicit WeekFileWriter(QString path, QObject* parent = nullptr);
    ~WeekFileWriter() override;

    // `written` runs on this object's thread after the write, whatever its outcome.
    void write(const WeekSnapshot& snapshot, std::function<void()> written = {});
    [[nodiscard]] const QString& path() const { return m_path; }
    // Writes waiting or under way have ended.
    void waitForDone();

    // The whole file in one atomic step, its folder made first; false when it could not be written.
    static bool writeFile(const QString& path, const QByteArray& bytes);

private:
    void drain();

    QString m_path;
    std::unique_ptr<QThreadPool> m_pool;
    std::mutex m_lock;
    std::optional<QByteArray> m_pending;
    std::vector<std::function<void()>> m_afterPending;
};

// Keeps the week statistics current while the application runs: collects a fresh raw week
// when the last one is 600 s old, presents the cached one at every tick, stores the newest
// snapshot and writes it for the widgets, and decides when the widgets reload. Main thread;
// the collection and the write run in the background.
class WeekStep final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kCollectEverySeconds = 600;
    static constexpr qint64 kRewriteSameAfterSeconds = 3600;
    static constexpr qint64 kReloadEverySeconds = 900;

    // Runs one collection and hands its record back on the main thread.
    using Collect = std::function<void(QObject* context, std::function<void(WeekRaw)> done)>;

    // `collect` is the collector's own background collection when empty. `neighbours`
    // outlives the step.
    WeekStep(WeekStepNeighbours& neighbours, std::shared_ptr<WeekCollector> collector,
             std::unique_ptr<WeekFileWriter> writer, Collect collect = {}, QObject* parent = nullptr);
    ~WeekStep() override;

    // The main loop's step: collects when due, presents otherwise.
    void tick(const QDateTime& now);
    // Starts a collection unless one is under way.
    void collect();
    // Presents the cached record for `now`, stores the snapshot and writes it.
    void present(const QDateTime& now);
    // The weekly statistics switch was flipped: the record is dropped and collected again.
    void switchFlipped();
    // The collection under way, if any, stores nothing; later ticks start new ones.
    void stop();

    // Running work first, then the waiting chats not already running under the same title.
    [[nodiscard]] static std::vector<WeekNowLine> nowLines(std::vector<WeekNowLine> running, const QStringList& waiting);
    // Whether a newly stored snapshot reloads the widgets.
    [[nodiscard]] static bool reloadsWidgets(const std::optional<WeekSnapshot>& old, const WeekSnapshot& fresh,
                                             const std::optional<QDateTime>& reloadedAt, const QDateTime& now);

    [[nodiscard]] const std::optional<WeekRaw>& raw() const { return m_raw; }
    [[nodiscard]] const std::optional<QDateTime>& collectedAt() const { return m_collectedAt; }
    [[nodiscard]] const std::optional<WeekSnapshot>& week() const { return m_week; }
    [[nodiscard]] const std::optional<QDateTime>& widgetsReloadedAt() const { return m_reloadedAt; }
    [[nodiscard]] bool collecting() const { return m_collecting; }
    [[nodiscard]] WeekFileWriter& writer() const { return *m_writer; }
    [[nodiscard]] const std::shared_ptr<WeekCollector>& collector() const { return m_collector; }

signals:
    void weekChanged();

private:
    void finished(quint64 generation, bool wasOn, WeekRaw raw);

    WeekStepNeighbours& m_neighbours;
    std::shared_ptr<WeekCollector> m_collector;
    std::unique_ptr<WeekFileWriter> m_writer;
    Collect m_collect;
    std::optional<WeekRaw> m_raw;
    std::optional<QDateTime> m_collectedAt;
    std::optional<WeekSnapshot> m_week;
    std::optional<QDateTime> m_reloadedAt;
    bool m_collecting = false;
    // A stopped collection's record is recognised by its older generation.
    quint64 m_generation = 0;
    // Moves with every record stored, so the faces worded from a record are worded once.
    quint64 m_rawVersion = 0;
    struct WordedFaces {
        quint64 rawVersion = 0;
        qint64 today = 0;
        bool off = false;
        QString language;
        QByteArray zone;
        WeekSnapshot snapshot;
    };
    std::optional<WordedFaces> m_worded;
};

} // namespace orvane
