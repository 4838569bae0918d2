#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>

namespace orvane {

// The tasks whose acceptance (a merge or a pull request) runs now. A second acceptance of the
// same task while one runs would race the first on the repository's index or open a second
// pull request, so it is not started. Main thread only.
class AcceptancesInFlight final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Ends the acceptance it was handed to; a second call does nothing.
    using Finished = std::function<void()>;

    [[nodiscard]] bool contains(const QUuid& taskID) const { return m_running.contains(taskID); }

    // Calls `start` with the call that ends the task's acceptance, unless one runs already;
    // false then, and `start` is not called.
    bool run(const QUuid& taskID, const std::function<void(Finished)>& start);

signals:
    // A task's acceptance began or ended.
    void changed(const QUuid& taskID);

private:
    QSet<QUuid> m_running;
    // Tells a finish of an earlier acceptance from one of the current one.
    QHash<QUuid, quint64> m_turns;
    quint64 m_nextTurn = 0;
};

} // namespace orvane
