/*
 * Checks how LiveDTO chooses the running lines to show and how it closes a line that has ended.
 * newestRunning sorts and cuts a list by start time. endedLine reads the line's key and asks a
 * LiveOutcomeLookup for the present state of the chat or task it names. Here that lookup is three
 * callbacks over two hash maps, which have to be refilled before each case. The last test fixes
 * the JSON of a line that is still running.
 */
#include "chat/phase/DirectChatPhase.h"
#include "model/work/TaskEnums.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LiveDTO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QUuid>

using namespace orvane;
using orvane::test::u;

namespace {

// The id doubles as the title, and there is no chat ID, outcome or label. The JSON expected in the
// last test repeats the key as title for this reason.
LiveLineDTO liveLine(const QString& id, std::optional<qint64> sinceMs)
{
    return {id, u("P1"), {}, id, u("Orvane"), sinceMs, {}, {}};
}

// Reduces lines to their ids in list order, so one comparison checks both which lines were kept
// and how they were sorted.
QStringList liveIDs(const QList<LiveLineDTO>& lines)
{
    QStringList ids;
    for (const LiveLineDTO& line : lines)
        ids.append(line.id);
    return ids;
}

// Both ids are upper case and without braces, the form the keys are written in. The maps are keyed
// by the parsed QUuid, so the case of the letters doesn't matter for finding an entry.
const QString kLiveChat = u("0B5E2C1A-7D4F-4E3B-9A61-2F8C0D9E1A37");
const QString kLiveTask = u("6C1D9E2F-3A4B-4C5D-8E7F-9A0B1C2D3E4F");

} // namespace

// Sorting has to come before the cut. In the third case the first six lines as given are x, a, b,
// c, d and e, so an early cut would keep x, which has no known start, and lose f, which started
// last. Lines without a start keep their order among themselves, so x stays ahead of y.
TEST(LinkLiveLines, RunningKeepsTheSixLatestStartsWithUnknownStartsLast)
{
    const struct {
        QList<LiveLineDTO> lines;
        QStringList expected;
    } cases[] = {
        // Eight running: the six that started last, latest first.
        {{liveLine(u("c"), 3), liveLine(u("h"), 8), liveLine(u("a"), 1), liveLine(u("f"), 6), liveLine(u("b"), 2),
          liveLine(u("g"), 7), liveLine(u("d"), 4), liveLine(u("e"), 5)},
         {u("h"), u("g"), u("f"), u("e"), u("d"), u("c")}},
        // Lines without a start come after every line with one, in the order they came.
        {{liveLine(u("x"), {}), liveLine(u("a"), 1), liveLine(u("y"), {}), liveLine(u("b"), 2)},
         {u("b"), u("a"), u("x"), u("y")}},
        // The cap drops unknown starts first.
        {{liveLine(u("x"), {}), liveLine(u("a"), 1), liveLine(u("b"), 2), liveLine(u("c"), 3), liveLine(u("d"), 4),
          liveLine(u("e"), 5), liveLine(u("f"), 6)},
         {u("f"), u("e"), u("d"), u("c"), u("b"), u("a")}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(liveIDs(LiveDTO::newestRunning(c.lines)), c.expected) << c.expected.join(u(",")).toStdString();
}

TEST(LinkLiveLines, AnEndedLineIsJudgedByWhatItsKeyNamesNow)
{
    QHash<QUuid, DirectChatPhase> phases;
    QHash<QUuid, TaskState> tasks;
    // The callbacks hold the maps by reference, so this one lookup sees whatever each case puts in
    // them. The two kinds differ when an id is missing: a chat still gets a phase, New, and with
    // it a label, while a task gives nothing and leaves the label empty.
    const LiveOutcomeLookup now{
        [&](const QUuid& id) { return phases.value(id, DirectChatPhase::of(DirectChatPhase::Kind::New)); },
        [](const DirectChatPhase& phase) { return u("phase %1").arg(static_cast<int>(phase.kind)); },
        [&](const QUuid& id) -> std::optional<TaskState> {
            // value() would return a default TaskState for a missing id, and a deleted task would
            // then pass for one in that state.
            if (!tasks.contains(id))
                return std::nullopt;
            return tasks.value(id);
        },
    };
    using K = DirectChatPhase::Kind;
    // Builds the same text as the lookup's title callback. The number of the phase is part of it,
    // so a label taken from the wrong phase fails the comparison.
    const auto title = [](K kind) { return u("phase %1").arg(static_cast<int>(kind)); };
    // States that are neither finished, failed nor waiting for the user end as stopped, such as a
    // task still Executing. A key has to be exactly a kind, a colon and a bare UUID.
    // QUuid::fromString also accepts braces, so parsing alone isn't enough to refuse the two
    // braced keys.
    const struct {
        QString key;
        std::optional<DirectChatPhase> phase;
        std::optional<TaskState> task;
        const char* outcome;
        std::optional<QString> label;
    } cases[] = {
        {u("chat:") + kLiveChat, DirectChatPhase::of(K::Ready), {}, "done", title(K::Ready)},
        // Failed also wants the user, but its own outcome comes first.
        {u("chat:") + kLiveChat, DirectChatPhase::failed(u("boom")), {}, "failed", title(K::Failed)},
        {u("chat:") + kLiveChat, DirectChatPhase::of(K::NeedsReview), {}, "attention", title(K::NeedsReview)},
        {u("chat:") + kLiveChat, DirectChatPhase::of(K::Stopped), {}, "stopped", title(K::Stopped)},
        // A chat that is gone is judged by the phase computed for its id all the same.
        {u("chat:") + kLiveChat, {}, {}, "stopped", title(K::New)},
        {u("task:") + kLiveTask, {}, TaskState::Review, "done", u("Report ready")},
        {u("task:") + kLiveTask, {}, TaskState::Merged, "done", u("Merged")},
        {u("task:") + kLiveTask, {}, TaskState::Blocked, "attention", u("Blocked")},
        {u("task:") + kLiveTask, {}, TaskState::NeedsClarification, "attention",
         QString::fromLatin1(englishLabel(TaskState::NeedsClarification))},
        {u("task:") + kLiveTask, {}, TaskState::Failed, "failed", QString::fromLatin1(englishLabel(TaskState::Failed))},
        {u("task:") + kLiveTask, {}, TaskState::Executing, "stopped",
         QString::fromLatin1(englishLabel(TaskState::Executing))},
        // Any other kind names a task by the same id.
        {u("run:") + kLiveTask, {}, TaskState::Closed, "done", QString::fromLatin1(englishLabel(TaskState::Closed))},
        // A task deleted before its line ended.
        {u("task:") + kLiveTask, {}, {}, "stopped", {}},
        // Keys that are not a kind and a UUID.
        {u("chat"), DirectChatPhase::of(K::Ready), {}, "stopped", {}},
        {u("chat:") + kLiveChat + u(":x"), DirectChatPhase::of(K::Ready), {}, "stopped", {}},
        {u("chat:not-a-uuid"), DirectChatPhase::of(K::Ready), {}, "stopped", {}},
        {u("chat:{") + kLiveChat + u("}"), DirectChatPhase::of(K::Ready), {}, "stopped", {}},
        {u("task:{") + kLiveTask + u("}"), {}, TaskState::Review, "stopped", {}},
    };
    for (const auto& c : cases) {
        // Without this an earlier entry would answer for a later case. The row for a chat that is
        // gone follows the Stopped row with the same id, and would find Stopped where it expects
        // New.
        phases.clear();
        tasks.clear();
        if (c.phase)
            phases.insert(QUuid::fromString(kLiveChat), *c.phase);
        if (c.task)
            tasks.insert(QUuid::fromString(kLiveTask), *c.task);
        LiveLineDTO running = liveLine(c.key, 5);
        // Rows that expect no label prove with this that endedLine clears an old one and doesn't
        // merely leave the field alone.
        running.label = u("left over");
        const LiveLineDTO line = LiveDTO::endedLine(running, now);
        EXPECT_EQ(line.outcome, u(c.outcome)) << c.key.toStdString();
        EXPECT_EQ(line.label, c.label) << c.key.toStdString();
        // The start time has to survive the change from running to ended.
        EXPECT_EQ(line.sinceMs, 5) << c.key.toStdString();
    }
}

TEST(LinkLiveLines, ARunningLineWritesNoOutcomeOrLabel)
{
    // With no start given, sinceMs is left out as well, so only the four members that have a value
    // remain.
    const LiveLineDTO running = liveLine(u("chat:") + kLiveChat, {});
    EXPECT_EQ(LinkEnvelope::encode(running.toJson()).toStdString(),
              "{\"id\":\"chat:" + kLiveChat.toStdString() +
                  "\",\"product\":\"Orvane\",\"productID\":\"P1\",\"title\":\"chat:" + kLiveChat.toStdString() + "\"}");
}
