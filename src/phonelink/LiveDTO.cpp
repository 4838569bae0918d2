/*
 * Carries the phone's live view to and from JSON and works out what a line of it shows once its
 * work has stopped. Running lines are sorted and cut to a limit. A line that left them is matched
 * by its id against callbacks that report the present chat phase or task state. Nothing here keeps
 * state: lines are taken by value and returned changed.
 */
#include "phonelink/LiveDTO.h"

#include "chat/phase/DirectChatPhase.h"
#include "model/common/UiText.h"
#include "model/work/TaskEnums.h"
#include "phone/LinkFields.h"

#include <QStringList>

#include <algorithm>

namespace orvane {

QList<LiveLineDTO> LiveDTO::newestRunning(QList<LiveLineDTO> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const LiveLineDTO& a, const LiveLineDTO& b) {
        // A line with a start comes before one without, and two without compare as equal, which
        // keeps the order consistent and leaves their sequence to the stable sort. Starts of 100,
        // none and 300 come out as 300, 100, none.
        if (!a.sinceMs || !b.sinceMs)
            return a.sinceMs.has_value() && !b.sinceMs.has_value();
        return *a.sinceMs > *b.sinceMs;
    });
    if (lines.size() > kMaxRunning)
        lines.resize(kMaxRunning);
    return lines;
}

LiveLineDTO LiveDTO::endedLine(LiveLineDTO line, const LiveOutcomeLookup& now)
{
    // Set before the id is examined, so each early return below hands back "stopped" without the
    // label the line had while running.
    line.outcome = QStringLiteral("stopped");
    line.label.reset();
    // An id such as "task:a:b" splits into three parts and goes no further.
    const QStringList parts = line.id.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return line;
    // Only the bare canonical form: QUuid would also take braces.
    const QUuid id = parts[1].size() == 36 ? QUuid::fromString(parts[1]) : QUuid();
    if (id.isNull())
        return line;
    if (parts[0] == QLatin1String("chat")) {
        const DirectChatPhase phase = now.chatPhase(id);
        // The label follows the phase in each case, while a phase that matches no branch below
        // keeps the outcome "stopped".
        line.label = now.phaseTitle(phase);
        if (phase.kind == DirectChatPhase::Kind::Ready)
            line.outcome = QStringLiteral("done");
        else if (phase.kind == DirectChatPhase::Kind::Failed)
            line.outcome = QStringLiteral("failed");
        else if (phase.wantsAttention())
            line.outcome = QStringLiteral("attention");
        return line;
    }
    const std::optional<TaskState> state = now.taskState(id);
    if (!state)
        return line;
    line.label = localizedLabel(*state);
    switch (*state) {
    case TaskState::NeedsClarification:
    case TaskState::Blocked: line.outcome = QStringLiteral("attention"); break;
    case TaskState::Review:
        line.outcome = QStringLiteral("done");
        line.label = uiText("Report ready");
        break;
    case TaskState::Approved:
    case TaskState::Merged:
    case TaskState::Closed: line.outcome = QStringLiteral("done"); break;
    case TaskState::Failed: line.outcome = QStringLiteral("failed"); break;
    // Other states stay "stopped" but keep the state's own label.
    default: break;
    }
    return line;
}

std::optional<LiveLineDTO> LiveLineDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    LiveLineDTO line;
    line.id = f.text("id");
    line.productID = f.text("productID");
    line.chatID = f.optionalText("chatID");
    line.title = f.text("title");
    line.product = f.text("product");
    line.sinceMs = f.optionalInteger("sinceMs");
    line.outcome = f.optionalText("outcome");
    line.label = f.optionalText("label");
    // Asked once after the last read, so one bad field drops the whole line.
    if (!f.ok())
        return std::nullopt;
    return line;
}

QJsonObject LiveLineDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("productID"), productID},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("product"), product}};
    LinkFields::put(o, "chatID", chatID);
    LinkFields::put(o, "sinceMs", sinceMs);
    LinkFields::put(o, "outcome", outcome);
    LinkFields::put(o, "label", label);
    return o;
}

std::optional<LiveDTO> LiveDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // Braces evaluate from left to right, and the values must stand in the order of the members.
    LiveDTO live{f.records<LiveLineDTO>("running"), f.records<LiveLineDTO>("ended"), f.flag("over")};
    if (!f.ok())
        return std::nullopt;
    return live;
}

QJsonObject LiveDTO::toJson() const
{
    return {{QStringLiteral("running"), LinkFields::arrayOf(running)},
            {QStringLiteral("ended"), LinkFields::arrayOf(ended)},
            {QStringLiteral("over"), over}};
}

} // namespace orvane
