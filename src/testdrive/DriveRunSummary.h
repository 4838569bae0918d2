#pragma once

#include "model/run/RunGraph.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ConversationStore;
class EnginePipelines;

// The "run" probe's line on the pipeline run of the chat the window shows: the binding's
// folder, how many events the engine logged, how many messages the user wrote, which of them
// the events name last, and the run's document and overall state once it is read again.
// Main thread; it waits on the engine's executor and on the run's reload, without a limit.
class DriveRunSummary final {
public:
    struct Needs {
        // The product the window shows; none on any other screen.
        std::optional<QUuid> shownProduct;
        const ConversationStore& conversations;
        const EnginePipelines& engine;
        // Reads the chat's run again from the engine; `done` once it is stored.
        std::function<void(const QUuid& chatID, QObject* context, std::function<void()> done)> reloadRun;
        // The chat's run as last read; none when it has none.
        std::function<std::optional<ChatRun>(const QUuid& chatID)> run;
    };

    // Hands the line to `done`; nothing once `context` is gone.
    static void summary(Needs needs, QObject* context, std::function<void(const QString&)> done);

    // The overall state as its case name, a case's values in parentheses as a script reads
    // them: returned(round: 2, max: 3), finished("passed"), failed(Optional("x")), failed(nil).
    [[nodiscard]] static QString overallText(const RunOverall& overall);
};

} // namespace orvane
