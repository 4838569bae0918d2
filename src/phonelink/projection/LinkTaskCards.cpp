/*
 * Translates the computer's task buttons into the phone's wire form, for task cards and for the
 * report of a finished task. The action id decides the kind: a report opens through the report
 * table, a compose button collects text on the phone, and an invoke button needs a handler. Cards
 * enter their own table rows, while final actions leave that to the caller's callback. The two use
 * different id prefixes, so their entries can share one projection.
 */
#include "phonelink/projection/LinkTaskCards.h"

#include "phonelink/HomeDTO.h"

#include <QJsonArray>

namespace orvane {

namespace {

QString upperID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

ActionInputDTO composerInput(const QString& label)
{
    ActionInputDTO input;
    input.placeholder = label;
    // Marks the text as required, as these buttons exist to send what the user writes.
    input.required = true;
    return input;
}

} // namespace

QString LinkTaskCards::cardActionID(const QString& actionID, const QUuid& taskID)
{
    // The action "start" gives "card.start:" followed by the task's id; the same action on a
    // report would begin "report.start:", so neither overwrites the other's handler.
    return QStringLiteral("card.") + actionID + QLatin1Char(':') + upperID(taskID);
}

QString LinkTaskCards::finalActionID(const QString& actionID, const QUuid& taskID)
{
    return QStringLiteral("report.") + actionID + QLatin1Char(':') + upperID(taskID);
}

QString LinkTaskCards::style(LinkTaskAction::Emphasis emphasis)
{
    switch (emphasis) {
    case LinkTaskAction::Emphasis::Primary:
        return QStringLiteral("primary");
    case LinkTaskAction::Emphasis::Danger:
        return QStringLiteral("destructive");
    // Quiet has no wire style of its own and is sent as secondary.
    case LinkTaskAction::Emphasis::Secondary:
    case LinkTaskAction::Emphasis::Quiet:
        break;
    }
    return QStringLiteral("secondary");
}

QJsonObject LinkTaskCards::card(const LinkTaskFacts& facts, bool archived, LinkProjection& into, const Invoke& invoke)
{
    const BacklogTask& task = facts.task;
    QJsonArray actions;
    // An archived chat's card still carries its title, status and an empty actions array, so the
    // record keeps its shape.
    if (!archived) {
        for (const LinkTaskAction& action : facts.actions) {
            // The trail and the folder are read on this computer.
            if (action.id == QLatin1String("trail") || action.id == QLatin1String("open"))
                continue;
            ActionDTO dto;
            dto.id = cardActionID(action.id, task.id);
            dto.label = action.label;
            dto.style = style(action.emphasis);
            dto.disabledReason = action.disabledReason;
            if (action.id == QLatin1String("report") || action.id == QLatin1String("read")) {
                dto.kind = QStringLiteral("report");
                // The button's own id serves as the target and as the key in the report table, so
                // the two must stay equal. No handler is entered, since opening a report is a
                // lookup.
                dto.target = dto.id;
                into.reports.insert(dto.id,
                                    LinkReportTarget {task, std::nullopt, task.title, std::nullopt, std::nullopt});
            } else if (action.id == QLatin1String("changes") || action.id == QLatin1String("instruct")
                       || action.id == QLatin1String("followup")) {
                // The phone's composer collects the text and sends it as a message of
                // its own.
                dto.kind = QStringLiteral("compose");
                dto.input = composerInput(action.label);
            } else {
                dto.kind = QStringLiteral("invoke");
                // The label doubles as the confirmation text, and only for the Danger emphasis;
                // other invoke buttons run without asking.
                if (action.emphasis == LinkTaskAction::Emphasis::Danger)
                    dto.confirm = action.label;
                // The caller is asked for a handler even when the button is disabled; offer then
                // discards it. Without a caller function the button is still listed, but has no
                // entry.
                if (invoke)
                    into.offer(dto, invoke(action));
            }
            actions.append(dto.toJson());
        }
    }
    QJsonObject record {{QStringLiteral("id"), upperID(task.id)}, {QStringLiteral("title"), task.title}};
    // The key is left out altogether when there is no subtitle, rather than sent as null.
    if (facts.subtitle)
        record.insert(QStringLiteral("subtitle"), *facts.subtitle);
    record.insert(QStringLiteral("status"), StatusDTO::ofWork(facts.state).toJson());
    record.insert(QStringLiteral("actions"), actions);
    return record;
}

QList<ActionDTO> LinkTaskCards::finalActions(const QUuid& taskID, const std::vector<LinkTaskAction>& actions,
                                             const Enter& enter)
{
    QList<ActionDTO> out;
    for (const LinkTaskAction& action : actions) {
        if (action.id == QLatin1String("open"))
            continue;
        ActionDTO dto;
        dto.id = finalActionID(action.id, taskID);
        dto.label = action.label;
        dto.style = style(action.emphasis);
        // Compose buttons never reach the callback, because their text comes back as a message and
        // not as an invoke.
        if (action.id == QLatin1String("changes") || action.id == QLatin1String("followup")) {
            dto.kind = QStringLiteral("compose");
            dto.input = composerInput(action.label);
        } else if (action.id == QLatin1String("unavailable")) {
            // This kind only carries the reason to the phone; the callback is not called, so no
            // handler stands behind it.
            dto.kind = QStringLiteral("mac");
            dto.disabledReason = action.disabledReason;
        } else {
            dto.kind = QStringLiteral("invoke");
            // Confirmation goes by id here, not by emphasis as on the cards: "merge" and "pr" ask
            // first whatever their style.
            if (action.id == QLatin1String("merge") || action.id == QLatin1String("pr"))
                dto.confirm = action.label;
            dto.disabledReason = action.disabledReason;
            // A button the computer shows disabled gets no handler: invoking it
            // anyway is stale.
            if (!dto.disabledReason && enter)
                enter(dto.id, action);
        }
        out.append(dto);
    }
    return out;
}

} // namespace orvane
