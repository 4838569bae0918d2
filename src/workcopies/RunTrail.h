#pragma once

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

class AppModel;

// Whether a task waits on the user, and the trail of what its worker did while nobody
// watched, posted once into the product's conversation. Main thread; the session log is read
// on the thread pool and its answer is dropped when this object is gone.
class RunTrail final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The task's product; the task's own product id when empty.
        std::function<std::optional<QUuid>(const BacklogTask&)> productForTask;
        // The engine instance on the task waits on a question of the user; none when empty.
        std::function<bool(const BacklogTask&)> hasPendingQuestion;
        // A foreman note in the product; appended as a foreman entry when empty.
        std::function<void(const QString& text, const QUuid& productID, const std::optional<QUuid>& taskID)> postForemanMessage;
        // Reads the session log; runs off the main thread. WorkerTrail::trail when empty.
        std::function<WorkerTrail::Trail(const BacklogTask&)> read;
        // A time of day in the interface language; TimeWords when empty.
        std::function<QString(const QDateTime&)> clock;
    };

    static constexpr qsizetype kLastSaidCharacters = 1500;

    RunTrail(AppModel& model, Hooks hooks, QObject* parent = nullptr);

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

    QPointer<AppModel> m_model;
    Hooks m_hooks;
    QSet<QUuid> m_reading;
};

} // namespace orvane
