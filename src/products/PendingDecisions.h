#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/Finding.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ChatModel;

// A stopped (blocked) task that waits for the director, with what it needs from them.
struct PendingDecision {
    QUuid id;
    QString title;
    // Empty when the task's product cannot be told.
    QString productName;
    QStringList needs;
    std::optional<QString> outcome;
    // The needs come from the engine's findings, the latest review or the task's blocker, not
    // the stock text: without one, the stop is the application's fault, not a question.
    bool hasRealReason = false;

    bool operator==(const PendingDecision&) const = default;
};

// Gathers the blocked tasks of every product with their needs, read from the engine's records.
class PendingDecisions final {
public:
    // What one blocked task brings, taken on the main thread.
    struct Source {
        QUuid id;
        QString title;
        QString productName;
        std::optional<QString> runID;
        // The engine instance of the task's folder, when it has one.
        std::optional<QString> instanceName;
        std::optional<QString> externalBlocker;
        std::optional<QString> lastOutcome;
    };
    // The engine's records the needs are read from; file reads, off the main thread.
    class Reads {
    public:
        virtual ~Reads() = default;
        [[nodiscard]] virtual std::vector<Finding> runFindings(const QString& runID) const = 0;
        [[nodiscard]] virtual std::optional<QString> reviewFindings(const QString& instanceName) const = 0;
    };

    // The blocked tasks of the list, in its order, with their product names. Main thread.
    [[nodiscard]] static std::vector<Source> sources(const ChatModel& model, const std::vector<BacklogTask>& tasks);
    // Each source's needs, from the first of findings, review, blocker and stock text that
    // gives something. Any thread.
    [[nodiscard]] static std::vector<PendingDecision> decide(const std::vector<Source>& sources, const Reads& reads);
    // The two together: the backlog taken once, the reads on the engine client's executor,
    // `done` on `context`'s thread. Never fails; nothing is delivered once `context` is gone.
    static void gather(ChatModel& model, QObject* context, std::function<void(const std::vector<PendingDecision>&)> done);

    // What the director is told when a run stopped without a reason the application can read.
    [[nodiscard]] static QString stockText();
};

} // namespace orvane
