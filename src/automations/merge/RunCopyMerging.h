#pragma once

#include "automations/AutomationSteps.h"
#include "automations/closing/AfterRunNeighbours.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AutomationStore;
class ConversationStore;
class RunCopyClosing;

// Everything that makes a run's changes count as merged: the user's merge (git's own, or
// handed back to the copy's chat when git cannot), the settling of a handed-back merge once
// the chat is quiet, and a merge the user made outside the application. Also the tick's
// keeping of chats linked to their copies. Main thread; git runs off it.
class RunCopyMerging final : public QObject, public CopyHandoffSteps {
    Q_OBJECT

public:
    using Answer = std::function<void(std::optional<QString>)>;
    // What to record once a copy's work reached its base.
    using Merged = std::function<void()>;

    // A waiting run is looked at for an outside merge by the tick at most this often.
    static constexpr qint64 kOutsideMergeEverySeconds = 60;

    RunCopyMerging(AutomationStore& store, ConversationStore& conversations, std::shared_ptr<RunCopyClosing> closing,
                   AfterRunNeighbours neighbours, QObject* parent = nullptr);

    // The tick's steps.
    void syncChatCopy(const QUuid& chatID, const std::optional<QUuid>& runID, const WorkCopy& copy) override;
    // Throttled per run: the tick looks at an unchanged waiting run again only after a minute.
    void noticeOutsideMerge(const QUuid& runID, std::function<void()> done) override;
    void settleHandedMerge(const QUuid& copyID, std::function<void()> done) override;

    void mergeRunCopy(const QUuid& runID, Answer done);
    // Under the copy's busy mark; `merged` runs once the work reached the base (also when
    // there was nothing to merge).
    void mergeCopy(const WorkCopy& copy, const QString& label, Merged merged, Answer done);
    // Asks the copy's chat to finish the merge; none when the chat got the request.
    void handBackMerge(const WorkCopy& copy, Answer done);
    // Unthrottled: true when the run was found merged outside and recorded so.
    void noticeOutsideMergeNow(const QUuid& runID, std::function<void(bool)> done);

    [[nodiscard]] QString mergeMessage(const AutomationRun& run) const;
    [[nodiscard]] std::optional<QUuid> chatForCopy(const WorkCopy& copy) const;
    void recordRunMerged(const QUuid& runID, const QString& baseRef);

private:
    enum class Attempt { Merged, Handed, Text };
    void performCopyMerge(const WorkCopy& copy, const QString& label, Merged merged,
                          std::function<void(Attempt, std::optional<QString>)> done);
    void afterMerge(const WorkCopy& copy, std::function<void()> done);

    AutomationStore& m_store;
    ConversationStore& m_conversations;
    std::shared_ptr<RunCopyClosing> m_closing;
    AfterRunNeighbours m_n;
    // When the tick last looked at a run, and what it looked at then.
    struct Looked {
        QDateTime at;
        QByteArray facts;
    };
    QHash<QUuid, Looked> m_looked;
};

// The hand-off step the area's tick calls.
[[nodiscard]] std::shared_ptr<RunCopyMerging> makeCopyHandoffSteps(AutomationStore& store,
                                                                   ConversationStore& conversations,
                                                                   std::shared_ptr<RunCopyClosing> closing,
                                                                   AfterRunNeighbours neighbours);

} // namespace orvane
