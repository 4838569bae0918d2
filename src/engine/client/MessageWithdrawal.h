#pragma once

#include "engine/files/SupervisorPaths.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QObject;

namespace orvane {

class SupervisorClient;

// Takes back a message the user sent to a worker while it still waits in the engine's
// delivery queue.
//
// The engine's own script "bin/worker-withdraw.sh" does it when the engine has one; only an
// engine without the script has its undelivered files edited here. Such an edit holds the
// same lock the engine takes around these files (an exclusive flock on the file's path plus
// ".lock"), so a line the engine appends meanwhile is never lost. A script that fails or
// runs out of time gives `Failed`: editing then could race the script still at work.
class MessageWithdrawal final {
public:
    struct Withdrawn {
        bool operator==(const Withdrawn&) const = default;
    };
    struct AlreadyDelivered {
        bool operator==(const AlreadyDelivered&) const = default;
    };
    struct Failed {
        QString error;
        bool operator==(const Failed&) const = default;
    };
    using Outcome = std::variant<Withdrawn, AlreadyDelivered, Failed>;

    // With the client's state folder and the engine folder found now. Call on the main
    // thread; `done` runs on `context`'s thread.
    static void withdraw(const QUuid& messageID, const QString& projectPath, const SupervisorClient& client,
                         QObject* context, std::function<void(const Outcome&)> done);

    // The whole operation on the calling thread (never the main thread): the engine's script
    // when `engineRoot` has one, else the files of `paths`.
    [[nodiscard]] static Outcome withdrawNow(const QUuid& messageID, const QString& projectPath, const SupervisorPaths& paths,
                                             const std::optional<QString>& engineRoot);

    // The text without the first line whose "id" is the message's (any letter case), blank
    // lines dropped, ending in one line feed ("" when no line is left); none when no line
    // names the message.
    [[nodiscard]] static std::optional<QString> removeUndeliveredLine(const QUuid& messageID, const QString& text);

    // How long the file edit waits for the engine to release an undelivered file.
    static constexpr std::chrono::seconds kLockWait{10};
};

} // namespace orvane
