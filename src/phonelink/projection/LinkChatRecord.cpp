/*
 * Cuts a chat's entries into spans and assembles the JSON a phone gets for the chat. The span
 * functions work on counts and positions alone. header() turns the facts into fields and buttons,
 * entering handlers and report targets in the projection as it goes, and chat() then adds the ids
 * and the entries to that header. No state is held between calls.
 */
#include "phonelink/projection/LinkChatRecord.h"

#include "model/common/UiText.h"
#include "phone/ActionDTO.h"

#include <algorithm>

namespace orvane {

namespace {

QString chatRecordID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Sets only the common fields. A caller that needs `confirm` or `target` sets it on the result
// before turning it into JSON.
ActionDTO chatButton(const QString& id, const QString& label, const char* style, const char* kind = "invoke")
{
    ActionDTO action;
    action.id = id;
    action.label = label;
    action.style = QString::fromLatin1(style);
    action.kind = QString::fromLatin1(kind);
    return action;
}

} // namespace

// For 75 entries this gives [15, 75) with earlier ones; for 60 or fewer it starts at 0 and has
// none.
LinkChatRecord::Span LinkChatRecord::newest(qsizetype count)
{
    const qsizetype start = std::max<qsizetype>(0, count - kEntries);
    return Span{start, count, start > 0};
}

// A limit of 0 or below becomes 1, and 500 becomes 200.
qint64 LinkChatRecord::pageSize(std::optional<qint64> limit)
{
    return std::clamp(limit.value_or(kPageDefault), kPageMin, kPageMax);
}

LinkChatRecord::Span LinkChatRecord::page(qsizetype count, std::optional<qsizetype> before, std::optional<qint64> limit)
{
    // An entry the chat no longer shows counts as none: the page is the newest one.
    const qsizetype end = before && *before >= 0 && *before < count ? *before : count;
    // May be negative, which is why it is signed and clamped only below. With 100 entries, before
    // 50 and limit 20 it is 30, giving [30, 50) with earlier entries; with before 10 and limit 40
    // it is -30, giving [0, 10) with none. A `before` of 0 yields an empty page.
    const qint64 rawStart = qint64(end) - pageSize(limit);
    return Span{qsizetype(std::max<qint64>(0, rawStart)), end, rawStart > 0};
}

// The index counts from 0 in stored order, so the id of a report does not shift when another is
// added after it. The button that makes a report uses the same prefix and chat but has no index at
// its end.
QString LinkChatRecord::reportID(const QUuid& chatID, qsizetype index)
{
    return QStringLiteral("chatReport:") + chatRecordID(chatID) + QLatin1Char(':') + QString::number(index);
}

QJsonObject LinkChatRecord::header(const LinkChatHeaderFacts& facts, LinkChatActions& actions, LinkProjection& into)
{
    const QString chat = chatRecordID(facts.chatID);
    QJsonArray buttons;
    // Turns the action into JSON at once, so everything on it must be set before this is called.
    // The order of the calls is the order of the buttons.
    const auto add = [&](const ActionDTO& action, LinkProjection::Handler handler) {
        into.offer(action, std::move(handler));
        buttons.append(action.toJson());
    };
    if (facts.busy && !facts.archived)
        add(chatButton(QStringLiteral("stop:") + chat, uiText("Stop"), "secondary"), actions.stop(facts.chatID));
    // An archived chat gets none of the buttons that change something, whatever its outcomes say.
    if (!facts.archived) {
        for (const OutcomeAction& outcome : facts.outcomes) {
            switch (outcome.kind) {
            case OutcomeAction::Kind::Merge:
                add(chatButton(QStringLiteral("resolveMerge:") + chat, uiText("Merge into %@", {outcome.payload}),
                               "primary"),
                    actions.merge(facts.chatID));
                break;
            case OutcomeAction::Kind::MarkDone:
                add(chatButton(QStringLiteral("resolveDone:") + chat, uiText("Done"), "primary"),
                    actions.markDone(facts.chatID));
                break;
            case OutcomeAction::Kind::Discard: {
                ActionDTO discard = chatButton(QStringLiteral("resolveDiscard:") + chat, uiText("Discard changes"),
                                               "destructive");
                // Set before add(), or the phone would get the button without its question.
                discard.confirm = uiText("Throw these changes away?");
                add(discard, actions.discard(facts.chatID));
                break;
            }
            case OutcomeAction::Kind::MarkReviewed:
                add(chatButton(QStringLiteral("resolveReviewed:") + chat, uiText("Mark reviewed"), "secondary"),
                    actions.markReviewed(facts.chatID));
                break;
            // Reports have buttons of their own below.
            case OutcomeAction::Kind::CreateReport:
            case OutcomeAction::Kind::OpenReport:
            case OutcomeAction::Kind::WritingReport: break;
            }
        }
        if (facts.reportStale)
            add(chatButton(QStringLiteral("chatReport:") + chat, uiText("Make a report"), "secondary"),
                actions.makeReport(facts.chatID));
    }
    // Every report stays readable, also in an archived chat; the newest first.
    for (qsizetype n = facts.reports.size() - 1; n >= 0; --n) {
        const LinkChatHeaderFacts::Report& report = facts.reports.at(n);
        // The loop runs backwards but the id keeps the stored position: three reports are listed
        // as 2, 1, 0.
        const QString id = reportID(facts.chatID, n);
        // Reports are entered as targets instead of being offered with a handler, and the button's
        // `target` names the entry. Without questions the chat's title serves as the report's.
        into.reports.insert(id, LinkReportTarget{std::nullopt, report.path, report.questions.value_or(facts.title),
                                                 std::nullopt, std::nullopt});
        ActionDTO open = chatButton(id, report.questions ? uiText("Open the questions") : uiText("Open the report"),
                                    "secondary", "report");
        open.target = id;
        buttons.append(open.toJson());
    }

    QJsonObject record{{QStringLiteral("title"), facts.title},
                       {QStringLiteral("archived"), facts.archived},
                       {QStringLiteral("status"), facts.status.toJson()},
                       {QStringLiteral("queueCount"), facts.queueCount},
                       {QStringLiteral("busy"), facts.busy},
                       {QStringLiteral("hasEarlier"), facts.hasEarlier},
                       {QStringLiteral("actions"), buttons},
                       {QStringLiteral("composer"), facts.composer.toJson()}};
    // What the chat does now is told only while it works.
    if (facts.status.active) {
        if (facts.activity)
            record.insert(QStringLiteral("activity"), *facts.activity);
        if (facts.degradation)
            record.insert(QStringLiteral("degradation"), *facts.degradation);
    }
    // The closure is left out for an archived chat, and its button appears only when there is an
    // automation to start again.
    if (!facts.archived && facts.closure) {
        QJsonObject closed{{QStringLiteral("message"), facts.closure->message},
                           {QStringLiteral("passing"), facts.closure->passing}};
        if (facts.closure->startAgain) {
            const ActionDTO run = chatButton(QStringLiteral("closedRun:") + chat, uiText("Run now"), "primary");
            // The button's id holds just the chat, so the automation to run travels inside the
            // handler.
            into.offer(run, actions.runAgain(facts.chatID, *facts.closure->startAgain));
            closed.insert(QStringLiteral("action"), run.toJson());
        }
        record.insert(QStringLiteral("closed"), closed);
    }
    return record;
}

QJsonObject LinkChatRecord::chat(const QUuid& chatID, const QUuid& productID, const QJsonObject& header,
                                 const QJsonArray& entries)
{
    // Works on a copy. The three keys added are not among those header() writes, so no field of it
    // is replaced.
    QJsonObject record = header;
    record.insert(QStringLiteral("id"), chatRecordID(chatID));
    record.insert(QStringLiteral("productID"), chatRecordID(productID));
    record.insert(QStringLiteral("entries"), entries);
    return record;
}

} // namespace orvane
