#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

namespace orvane {

// What the runs have in progress, as marks the operations set and read instead of locks: a
// second operation on a marked thing is refused or skipped, never queued. Each mark is set by
// the operation that starts the work and left on every path out through `removeBusyMark`
// (a `BusyMark` does it on destruction). Observable, so the interface can show what is busy.
// Main thread only.
class AutomationState final : public QObject {
    Q_OBJECT

public:
    enum class Mark {
        Preparing,      // run ids being prepared
        CopyOperation,  // work copy ids a copy operation works on
        MergingHanded,  // work copy ids whose handed-back merge is being settled
        ChatCopyMaking, // chat ids whose copy is being made
        HeldForReadiness, // run ids whose start the readiness checks hold back
    };

    using QObject::QObject;

    // False, and nothing changes, when `id` already carries the mark.
    [[nodiscard]] bool enterBusyMark(Mark mark, const QUuid& id);
    void removeBusyMark(Mark mark, const QUuid& id);
    // Entering hands out a token; leaving with it leaves only that entry, so a handle whose
    // mark was removed and taken by a newer operation does not clear the newer one.
    [[nodiscard]] quint64 enterBusyMarkToken(Mark mark, const QUuid& id);
    void removeBusyMark(Mark mark, const QUuid& id, quint64 token);
    [[nodiscard]] bool isMarked(Mark mark, const QUuid& id) const { return set(mark).contains(id); }
    [[nodiscard]] const QSet<QUuid>& marked(Mark mark) const { return set(mark); }

    [[nodiscard]] bool sweepingCopies() const { return m_sweeping; }
    // False when a pass already runs.
    [[nodiscard]] bool startSweeping();
    void endSweeping();

    // When the tick last started a copy sweep pass; absent after launch.
    [[nodiscard]] const std::optional<QDateTime>& lastCopySweep() const { return m_lastSweep; }
    void setLastCopySweep(const QDateTime& at);

signals:
    void busyMarksChanged(orvane::AutomationState::Mark mark);
    void sweepingCopiesChanged();
    void lastCopySweepChanged();

private:
    [[nodiscard]] const QSet<QUuid>& set(Mark mark) const;
    [[nodiscard]] QSet<QUuid>& set(Mark mark);

    QSet<QUuid> m_preparing;
    QSet<QUuid> m_copyOperations;
    QSet<QUuid> m_mergingHanded;
    QSet<QUuid> m_chatCopyMaking;
    QSet<QUuid> m_heldForReadiness;
    QHash<QPair<int, QUuid>, quint64> m_tokens;
    quint64 m_nextToken = 1;
    bool m_sweeping = false;
    std::optional<QDateTime> m_lastSweep;
};

// One busy mark held by an operation: entered when made (unless already set, then `held()` is
// false and the operation must give up), left when the last copy of the handle goes, so an
// operation that fails midway or is dropped still clears it. Share it into the callbacks of
// asynchronous work.
class BusyMark final {
public:
    BusyMark(AutomationState& state, AutomationState::Mark mark, const QUuid& id);
    ~BusyMark();
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

    [[nodiscard]] bool held() const { return m_token != 0; }
    // Leaves the mark now; the destructor then does nothing.
    void release();

private:
    QPointer<AutomationState> m_state;
    AutomationState::Mark m_mark;
    QUuid m_id;
    quint64 m_token = 0;
};

} // namespace orvane
