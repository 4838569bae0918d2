#pragma once

#include "chat/gates/HoldRecords.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/projection/LinkProjection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

struct PreflightCheck;

// What waits for the user on the home screen, and the readiness checks with what the phone
// may do about them. Rules over values the caller read off the model. Main thread (the
// handlers run there).
class LinkAttention final {
public:
    // A later finding of one chat, asked only while nothing was found for it yet.
    using Finding = std::function<std::optional<AttentionDTO>()>;

    // The items of one chat: its asks and its open question; only when there are neither,
    // the first of `fallbacks` (sign-in, decisions, phase) that finds something.
    [[nodiscard]] static QList<AttentionDTO> ofChat(QList<AttentionDTO> asks, std::optional<AttentionDTO> question,
                                                    const QList<Finding>& fallbacks);

    // A report's decisions wait while nothing was sent for the set's current revision.
    [[nodiscard]] static bool decisionsWait(const std::optional<QString>& lastSentRevision, const QString& setRevision);

    // The operations behind the fixes the phone may start itself.
    struct Fixes {
        std::function<void(const QStringList& folders)> trustFolders;
        std::function<void()> finishSetup;
        // Tells whether the engine installed.
        std::function<void(std::function<void(bool)> done)> installEngine;
    };

    // The button of a check that is not ready: an invoke for the fixes above ("readiness:"
    // and the check's id), a reminder to act at the computer for the rest, or none.
    [[nodiscard]] static std::optional<ActionDTO> readinessAction(const PreflightCheck& check);
    // The checks in their order, each invokable fix entered in `into` with its handler. The
    // handler keeps the folders the check named when it was shown, and answers "stale" once
    // `owner` is gone.
    [[nodiscard]] static QList<ReadinessDTO> readiness(const QList<PreflightCheck>& checks, LinkProjection& into,
                                                       QPointer<QObject> owner, const Fixes& fixes);
    // A task that did not start because its folder has uncommitted changes, with its answers:
    // start and leave them, commit them first (the phone's input carries the message), start
    // once the folder is clean, or not now. `productID` is empty for a task of no product.
    struct DirtyTaskAnswers {
        LinkProjection::Handler leave;
        LinkProjection::Handler commit;
        LinkProjection::Handler wait;
        LinkProjection::Handler no;
    };
    [[nodiscard]] static AttentionDTO dirtyTask(const DirtyTreeAsk& ask, const QString& productID,
                                                const DirtyTaskAnswers& answers, LinkProjection& into);

    // A task that did not start because its project brings tool servers Claude would ask about:
    // enable them and start, start without them, or not now.
    struct ToolServerTaskAnswers {
        LinkProjection::Handler enable;
        LinkProjection::Handler without;
        LinkProjection::Handler later;
    };
    [[nodiscard]] static AttentionDTO toolServerTask(const McpAsk& ask, const QString& productID,
                                                     const ToolServerTaskAnswers& answers, LinkProjection& into);
    // A task that did not start because its folder has no git: create git and start, or not now.
    struct GitTaskAnswers {
        LinkProjection::Handler create;
        LinkProjection::Handler no;
    };
    [[nodiscard]] static AttentionDTO gitTask(const GitConsentAsk& ask, const QString& productID,
                                              const GitTaskAnswers& answers, LinkProjection& into);

    // The checks that stop all work, as attention items of the moment the checks last ran.
    [[nodiscard]] static QList<AttentionDTO> readinessProblems(const QList<ReadinessDTO>& readiness, qint64 atMs);
};

} // namespace orvane
