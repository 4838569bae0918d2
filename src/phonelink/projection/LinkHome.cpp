/*
 * Assembles the phone's home record from parts gathered elsewhere and holds the conversions those
 * parts share, such as id text and millisecond times. Lists are sorted before the summary is taken
 * from them. Building the finished list also fills the projection's report table, so the record
 * and the table have to come from the same pass.
 */
#include "phonelink/projection/LinkHome.h"

#include "model/chat/Chat.h"
#include "model/snapshot/EngineInstance.h"
#include "phonelink/projection/LinkProjection.h"
#include "phonelink/projection/LinkRunning.h"

namespace orvane {

HomeDTO LinkHome::assemble(Parts parts)
{
    HomeDTO home;
    home.desktop = std::move(parts.desktop);
    home.products = std::move(parts.products);
    home.attention = AttentionDTO::newestFirst(std::move(parts.attention));
    home.composer = std::move(parts.composer);
    home.readiness = std::move(parts.readiness);
    home.finished = FinishedDTO::newestFirst(std::move(parts.finished));
    // Must follow the two sorted assignments: it reads the lists from `home`, since those in
    // `parts` have already been moved away.
    home.summary = SummaryDTO::of(parts.working, home.attention, home.finished);
    home.limits = std::move(parts.limits);
    home.week = std::move(parts.week);
    return home;
}

QString LinkHome::idText(const QUuid& id)
{
    // The upper-case form without braces is part of the wire contract: tables are looked up by
    // exact text, so an id spelled in lower case would miss its entry.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

qint64 LinkHome::ms(const QDateTime& at)
{
    return at.toMSecsSinceEpoch();
}

ChatSummaryDTO LinkHome::chatSummary(const Chat& chat, StatusDTO status, std::optional<QString> automation)
{
    ChatSummaryDTO out;
    out.id = idText(chat.id);
    out.productID = idText(chat.productID);
    out.title = chat.title;
    out.pinned = chat.pinned;
    out.archived = chat.archived;
    out.createdAtMs = ms(chat.createdAt);
    out.updatedAtMs = ms(chat.updatedAt);
    out.status = std::move(status);
    out.automation = std::move(automation);
    return out;
}

qint64 LinkHome::working(const std::vector<SupervisorInstance>& instances, qint64 codexTurns, const QDateTime& now)
{
    // Turns are added on top without matching them to instances: 2 turns and 3 instances of which
    // 1 is working give 3.
    qint64 count = codexTurns;
    for (const SupervisorInstance& instance : instances) {
        if (LinkRunning::instanceWorking(instance, now))
            ++count;
    }
    return count;
}

QList<FinishedDTO> LinkHome::finished(const QList<ReviewTask>& tasks, LinkProjection& into)
{
    QList<FinishedDTO> out;
    for (const ReviewTask& t : tasks) {
        const QString taskID = idText(t.task.id);
        FinishedDTO item = FinishedDTO::of(taskID, idText(t.productID),
                                           t.task.chatID ? std::optional<QString>(idText(*t.task.chatID)) : std::nullopt,
                                           t.task.title, ms(t.task.updatedAt));
        // The target goes in under the very id the item carries, and before the item is moved into
        // the list, after which its report could no longer be read. The table keeps its own copy
        // of the task.
        if (item.report)
            into.reports.insert(item.report->id, LinkReportTarget{t.task, std::nullopt, t.task.title, std::nullopt,
                                                                  std::nullopt});
        out.append(std::move(item));
    }
    return FinishedDTO::newestFirst(std::move(out));
}

} // namespace orvane
