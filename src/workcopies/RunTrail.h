#pragma once

#include "base/Clock.h"
#include "agents/workers/WorkerTrail.h"
#include "model/chat/ConversationEntry.h"
#include "model/work/BacklogTask.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ConversationStore;

// What the trail asks of its neighbours; each has the answer the application gives today
// unless the wirer knows better. Main thread, except the reader it hands over.
class RunTrailNeighbours {
public:
    using TrailReader = std::function<WorkerTrail::Trail(const BacklogTask&)>;

    virtual ~RunTrailNeighbours() = default;

    // The task's product.
    [[nodiscard]] virtual std::optional<QUuid> productForTask(const BacklogTask& task) const { return task.productID; }
    // The engine instance on the task waits on a question of the user.
    [[nodiscard]] virtual bool hasPendingQuestion(const BacklogTask& task) const
    {
        (void)task;
        return false;
    }
    // A foreman note in the product: a foreman entry in the product's open chat.
    virtual void postForemanMessage(ConversationStore& conversations, const QDateTime& at, const QString& text,
                                    const QUuid& productID,
                                    const std::optional<QUuid>& taskID);
    // Reads the session log (WorkerTrail::trail). The reader runs on the thread pool, so it is
    // handed over as a value that needs nothing of this object.
    [[nodiscard]] virtual TrailReader trailReader() const;
    // A time of day in the interface language (TimeWords).
    [[nodiscard]] virtual QString timeOfDay(const QDateTime& at) const;
};

// Whether a task waits on the user, and the trail of what its worker did while nobody
// watched, posted once into the product's conversation. Main thread; the session log is read
// on the thread pool and its answer is dropped when this object is gone.
class RunTrail final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kLastSaidCharacters = 1500;

    // `neighbours` outlives the trail.
    // `clock` tells the time of the entries it posts; nothing is read once `conversations` is gone.
    RunTrail(ConversationStore& conversations, Clock clock, RunTrailNeighbours& neighbours, QObject* parent = nullptr);

    [[nodiscard]] bool taskNeedsYou(const BacklogTask& task) const;
    [[nodiscard]] bool hasTrailEntry(const QUuid& taskID) const;
    // Starts reading and returns at once; a second call while the first reads does nothing.
    void readTrail(const BacklogTask& task);
    [[nodiscard]] bool isReading(const QUuid& taskID) const { return m_reading.contains(taskID); }

    [[nodiscard]] static QString heading(int omitted);
    [[nodiscard]] static ConversationEntry trailEntry(const BacklogTask& task, const QUuid& productID,
                                                      const std::optional<QUuid>& chatID,
                                                      const WorkerTrail::Trail& trail, const QDateTime& now);
    // The note for a trail without steps.
    [[nodiscard]] static QString missText(const BacklogTask& task, const WorkerTrail::Trail& trail,
                                          const std::function<QString(const QDateTime&)>& clock);

private:
    void finish(const BacklogTask& task, const QUuid& productID, const WorkerTrail::Trail& trail);
    [[nodiscard]] std::optional<QUuid> productOf(const BacklogTask& task) const;
    void note(const QString& text, const QUuid& productID, const std::optional<QUuid>& taskID);

    QPointer<ConversationStore> m_conversations;
    Clock m_clock;
    RunTrailNeighbours& m_neighbours;
    QSet<QUuid> m_reading;
};

} // namespace orvane
