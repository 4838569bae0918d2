#pragma once

#include "engine/files/ChatReportRequest.h"
#include "engine/process/ProcessRunner.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

namespace orvane {

class ClientCore;

// One report-only turn under way: the request file (its "artifacts" folder left out of Git's
// view in the project's repository), the delivery run, then one look a round
// until the worker's page appears, the engine lists the message as failed, or the wait runs
// out. It lives on the caller's thread as a child of the caller's context, delivers exactly
// one result, and deletes itself afterwards; nothing is delivered when the context goes first.
class ChatReportTurn final : public QObject {
public:
    using Result = std::expected<QString, ChatReportFailure>;

    struct Arguments {
        QString projectPath;
        // The engine folder whose report directive the request is built from.
        QString engineFolder;
        QString claudeSessionID;
        std::optional<QString> branch;
        std::optional<QString> runID;
        // "English", "Ukrainian" or "Russian".
        QString language;
        QString chatTitle;
        QString firstMessage;
        // Rounds allowed after the message left the engine's queue (chat sessions pass 1,200).
        double deliveredLimit = 1200;
        // The request's id, which the caller keeps to wait for it again; a new one when none.
        QUuid requestID;
        // New: the request is prepared and delivered. Delivered: it was, before the application
        // last quit; it is only waited for, and a request whose file is gone ends at once.
        enum class Stage { New, Delivered };
        Stage stage = Stage::New;
    };

    static constexpr double kDeliveryLimit = 660;

    ChatReportTurn(const ClientCore& client, Arguments arguments, std::chrono::milliseconds round, QObject* context,
                   std::function<void(const Result&)> done);

    void start();
    // Ends the wait at its next round with "timed out"; a sleeping round looks at once.
    void cancel();

    // The delivery script's run, as a worker message is sent: the relay message, the request's
    // id as message id, the plain pipeline, resumption allowed, screen answers waited for.
    [[nodiscard]] static RunRequest deliveryRequest(const QString& script, const ChatReportRequest& request,
                                                    const Arguments& arguments);

private:
    void deliver();
    void look();
    void finish(const Result& result);

    const ClientCore& m_client;
    Arguments m_arguments;
    std::chrono::milliseconds m_round;
    std::function<void(const Result&)> m_done;
    std::optional<ChatReportRequest> m_request;
    ChatReportWait m_wait;
    QTimer m_sleep;
    bool m_cancelled = false;
    bool m_finished = false;
};

} // namespace orvane
