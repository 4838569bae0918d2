#include "agents/ChatTranscriptFeed.h"

#include "TranscriptLines.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {
namespace {

using namespace transcript;
using Feed = ChatTranscriptFeed;

const QDateTime kNow = at("2025-06-01T12:00:00.000Z");

struct TurnView {
    QString key;
    QDateTime at;
    std::optional<QDateTime> finishedAt;
    QString text;
    bool finished = false;
    bool operator==(const TurnView&) const = default;
};

void PrintTo(const TurnView& t, std::ostream* os)
{
    *os << t.key.toStdString() << " at " << t.at.toString(Qt::ISODateWithMs).toStdString() << " finished "
        << t.finished << " " << (t.finishedAt ? t.finishedAt->toString(Qt::ISODateWithMs).toStdString() : "-")
        << " \"" << t.text.toStdString() << "\"";
}

std::vector<TurnView> turnsOf(const Feed::Reading& reading)
{
    std::vector<TurnView> out;
    for (std::size_t i = 0; i < reading.turnCount(); ++i) {
        const Feed::Turn& t = reading.turn(i);
        out.push_back({t.key(), t.at, t.finishedAt, TurnReducer::displayBlocks(t.reducer), t.reducer.isFinished()});
    }
    return out;
}

Feed::Reading ingested(const QStringList& lines, bool* changed = nullptr,
                       const std::vector<QDateTime>& screenAnswers = {})
{
    Feed::Reading reading;
    reading.screenAnswers = screenAnswers;
    bool flag = false;
    Feed::ingest(lines, reading, flag, kNow);
    if (changed)
        *changed = flag;
    return reading;
}

// ---- line rules -----------------------------------------------------------------------------

struct PromptCase {
    const char* name;
    QString line;
    std::optional<QString> key;
};

// The agent can put a pipe where its transcript lies: reading it finds nothing and never waits.
TEST(TranscriptReadingTest, APipeForTheTranscriptIsNeverWaitedOn)
{
    const QString pipe = makeTempDir(QStringLiteral("transcript-pipe")) + QStringLiteral("/session.jsonl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    bool changed = true;
    EXPECT_TRUE(returnsWithoutWaitingOn(pipe, [&] { changed = Feed::read({}, pipe, kNow).second; }));
    EXPECT_FALSE(changed);
}

TEST(TranscriptReadingTest, WhichUserLinesArePrompts)
{
    const QString t = QStringLiteral("2025-06-01T10:00:00Z");
    const auto withContent = [&](const QJsonValue& content) {
        return jsonLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                                    {QStringLiteral("uuid"), QStringLiteral("u")},
                                    {QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), content}}}});
    };
    const std::vector<PromptCase> cases{
        {"typed text", prompt(QStringLiteral("u"), QStringLiteral("hi"), t), QStringLiteral("u")},
        {"meta", prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("isMeta"), true}}), std::nullopt},
        {"meta not a flag", prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("isMeta"), 1}}),
         QStringLiteral("u")},
        {"sidechain", prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("isSidechain"), true}}),
         std::nullopt},
        {"interruption marker", prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("interruptedMessageId"), QJsonValue()}}),
         std::nullopt},
        {"any prompt source", prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("promptSource"), QStringLiteral("sdk")}}),
         QStringLiteral("u")},
        {"compaction summary", prompt(QStringLiteral("u"), QStringLiteral("This session is being continued"), t,
                                      {{QStringLiteral("isCompactSummary"), true}}),
         std::nullopt},
        {"typed", prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("promptSource"), QStringLiteral("typed")}}),
         QStringLiteral("u")},
        {"origin of an agent",
         prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("origin"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("agent")}}}}),
         std::nullopt},
        {"origin without a kind",
         prompt(QStringLiteral("u"), QStringLiteral("hi"), t, {{QStringLiteral("origin"), QJsonObject{{QStringLiteral("kind"), 2}}}}),
         QStringLiteral("u")},
        {"system reminder only", prompt(QStringLiteral("u"), QStringLiteral("  <system-reminder>x"), t), std::nullopt},
        {"task notification", prompt(QStringLiteral("u"), QStringLiteral("<task-notification>"), t), std::nullopt},
        {"local command output", prompt(QStringLiteral("u"), QStringLiteral("<local-command-stdout>ok"), t), std::nullopt},
        {"interrupted text", prompt(QStringLiteral("u"), QStringLiteral("[Request interrupted by user for tool use]"), t),
         std::nullopt},
        {"blank", prompt(QStringLiteral("u"), QStringLiteral(" \n "), t), std::nullopt},
        {"reminder and a plain text",
         withContent(QJsonArray{textItem(QStringLiteral("<system-reminder>r")), QJsonObject{{QStringLiteral("type"), QStringLiteral("image")}},
                                textItem(QStringLiteral("look at this"))}),
         QStringLiteral("u")},
        {"tool results only",
         withContent(QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                                            {QStringLiteral("tool_use_id"), QStringLiteral("t")},
                                            {QStringLiteral("content"), QStringLiteral("text")}}}),
         std::nullopt},
        {"assistant", say(QStringLiteral("m"), QStringLiteral("hi"), t), std::nullopt},
        {"no uuid", prompt(QString(), QStringLiteral("hi"), t), t + QStringLiteral(":sess-1")},
        {"no uuid, no time, no session",
         jsonLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                              {QStringLiteral("uuid"), QString()},
                              {QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), QStringLiteral("hi")}}}}),
         QStringLiteral("unknown:session")},
    };
    for (const PromptCase& c : cases) {
        const auto start = Feed::promptStart(object(c.line), kNow);
        EXPECT_EQ(start ? std::optional(start->first) : std::nullopt, c.key) << c.name;
    }
}

TEST(TranscriptReadingTest, LineTimes)
{
    const auto timeOf = [](const char* stamp) {
        return Feed::lineTime(QJsonObject{{QStringLiteral("timestamp"), QString::fromLatin1(stamp)}});
    };
    EXPECT_EQ(timeOf("2025-06-01T10:00:05.250Z"), at("2025-06-01T10:00:05.250Z"));
    EXPECT_EQ(timeOf("2025-06-01T10:00:05Z"), at("2025-06-01T10:00:05.000Z"));
    EXPECT_EQ(timeOf("2025-06-01T10:00:05.250123Z"), at("2025-06-01T10:00:05.250Z"));
    EXPECT_EQ(timeOf("2025-06-01T12:00:05+02:00"), at("2025-06-01T10:00:05.000Z"));
    EXPECT_EQ(timeOf("2025-06-01 10:00:05"), std::nullopt);
    EXPECT_EQ(timeOf("2025-06-01T10:00:05"), std::nullopt);
    EXPECT_EQ(Feed::lineTime(QJsonObject{{QStringLiteral("timestamp"), 5}}), std::nullopt);
    // A prompt without a readable time takes the current time.
    const auto start = Feed::promptStart(object(prompt(QStringLiteral("u"), QStringLiteral("hi"), QStringLiteral("soon"))), kNow);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->second, kNow);
}

TEST(TranscriptReadingTest, InterruptionsAndNonHumanLines)
{
    const QString t = QStringLiteral("2025-06-01T10:00:00Z");
    EXPECT_TRUE(Feed::isInterruption(object(prompt(QStringLiteral("u"), QStringLiteral("[Request interrupted by user]"), t))));
    EXPECT_TRUE(Feed::isInterruption(object(jsonLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                                                                 {QStringLiteral("interruptedMessageId"), 3}}))));
    EXPECT_FALSE(Feed::isInterruption(object(prompt(QStringLiteral("u"), QStringLiteral(" [Request interrupted"), t))));

    EXPECT_TRUE(Feed::isNonHumanUserLine(object(prompt(QStringLiteral("u"), QStringLiteral("x"), t, {{QStringLiteral("isMeta"), true}}))));
    EXPECT_TRUE(Feed::isNonHumanUserLine(object(prompt(QStringLiteral("u"), QStringLiteral("x"), t,
                                                       {{QStringLiteral("origin"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("task")}}}}))));
    EXPECT_FALSE(Feed::isNonHumanUserLine(object(prompt(QStringLiteral("u"), QStringLiteral("x"), t,
                                                        {{QStringLiteral("origin"), QStringLiteral("task")}}))));
    EXPECT_FALSE(Feed::isNonHumanUserLine(object(prompt(QStringLiteral("u"), QStringLiteral("x"), t))));
    // A line with a tool result is the agent's own work, never a non-human prompt.
    QJsonObject withResult = object(toolResult(QStringLiteral("t"), QStringLiteral("o"), t));
    withResult.insert(QStringLiteral("isMeta"), true);
    EXPECT_FALSE(Feed::isNonHumanUserLine(withResult));
}

// ---- folding lines into turns ---------------------------------------------------------------

TEST(TranscriptReadingTest, ARecordedSessionFoldsIntoSegments)
{
    QFile file(agentFixture("transcript-session.jsonl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line));
    }
    bool changed = false;
    const Feed::Reading reading = ingested(lines, &changed);
    EXPECT_TRUE(changed);

    const QString p3 = QStringLiteral("2025-06-01T10:07:00.000Z:sess-1");
    const std::vector<TurnView> expected{
        {QStringLiteral("p1"), at("2025-06-01T10:00:00.000Z"), at("2025-06-01T10:00:20.000Z"),
         QStringLiteral("Looking at the login form.\n\nFixed: the token was read before it was set."), true},
        {QStringLiteral("p1#1"), at("2025-06-01T10:00:30.000Z"), at("2025-06-01T10:00:30.000Z"),
         QStringLiteral("Also added a test."), true},
        // Segments without an end mark end where the next begins, and at an interruption.
        {QStringLiteral("p2"), at("2025-06-01T10:05:00.000Z"), at("2025-06-01T10:06:00.000Z"), QString(), true},
        {QStringLiteral("p2#1"), at("2025-06-01T10:06:02.000Z"), at("2025-06-01T10:06:10.000Z"),
         QStringLiteral("Going with Postgres."), true},
        {p3, at("2025-06-01T10:07:00.000Z"), at("2025-06-01T10:07:05.000Z"), QStringLiteral("Stopped."), true},
    };
    EXPECT_EQ(turnsOf(reading), expected);

    // The question's tool call was answered inside its own segment.
    const auto& askBlocks = reading.turn(2).reducer.blocks();
    ASSERT_EQ(askBlocks.size(), 1u);
    EXPECT_EQ(askBlocks.front().activity->status, BlockActivity::Status::Done);
    EXPECT_TRUE(reading.pendingAsks.isEmpty());
    EXPECT_EQ(reading.current, std::optional<std::size_t>(4));
    // The last answer ended: whatever the agent does next is a segment of its own.
    EXPECT_TRUE(reading.split);
}

TEST(TranscriptReadingTest, ARepeatedPromptMakesItsTurnCurrentAgain)
{
    const QString t1 = QStringLiteral("2025-06-01T10:00:00Z");
    const Feed::Reading reading = ingested({
        prompt(QStringLiteral("p1"), QStringLiteral("one"), t1),
        say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:01Z"), QStringLiteral("end_turn")),
        prompt(QStringLiteral("p2"), QStringLiteral("two"), QStringLiteral("2025-06-01T10:01:00Z")),
        prompt(QStringLiteral("p1"), QStringLiteral("one"), t1),
        say(QStringLiteral("m3"), QStringLiteral("more for one"), QStringLiteral("2025-06-01T10:02:00Z")),
    });
    ASSERT_EQ(reading.turnCount(), 2u);
    EXPECT_EQ(reading.current, std::optional<std::size_t>(0));
    // The repeated prompt cleared the split the end of the answer had set.
    EXPECT_EQ(TurnReducer::displayBlocks(reading.turn(0).reducer), QStringLiteral("a\n\nmore for one"));
}

TEST(TranscriptReadingTest, OnlyAnAnsweredQuestionOfThisSessionSplits)
{
    const QStringList before{
        say(QStringLiteral("m0"), QStringLiteral("before any prompt"), QStringLiteral("2025-06-01T09:00:00Z")),
        assistant(QStringLiteral("m0"), QJsonArray{toolUseItem(QStringLiteral("early"), QStringLiteral("AskUserQuestion"))},
                  QStringLiteral("2025-06-01T09:00:01Z")),
        prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
        assistant(QStringLiteral("m1"), QJsonArray{toolUseItem(QStringLiteral("ask"), QStringLiteral("AskUserQuestion"))},
                  QStringLiteral("2025-06-01T10:00:01Z")),
    };
    // A result for an id nobody asked for keeps the segment.
    Feed::Reading reading = ingested(before + QStringList{
        toolResult(QStringLiteral("other"), QStringLiteral("x"), QStringLiteral("2025-06-01T10:00:02Z")),
        say(QStringLiteral("m2"), QStringLiteral("same segment"), QStringLiteral("2025-06-01T10:00:03Z"))});
    EXPECT_EQ(reading.turnCount(), 1u);
    EXPECT_EQ(reading.pendingAsks, (QSet<QString>{QStringLiteral("early"), QStringLiteral("ask")}));

    reading = ingested(before + QStringList{
        toolResult(QStringLiteral("ask"), QStringLiteral("Yes"), QStringLiteral("2025-06-01T10:00:02Z")),
        say(QStringLiteral("m2"), QStringLiteral("next segment"), QStringLiteral("2025-06-01T10:00:03Z"))});
    ASSERT_EQ(reading.turnCount(), 2u);
    EXPECT_EQ(reading.turn(1).key(), QStringLiteral("p1#1"));
    EXPECT_EQ(reading.pendingAsks, QSet<QString>{QStringLiteral("early")});
    // Lines before the first prompt gave no blocks anywhere.
    EXPECT_EQ(TurnReducer::displayBlocks(reading.turn(0).reducer), QString());
}

TEST(TranscriptReadingTest, AScreenAnswerBetweenWorkLinesSplits)
{
    const QStringList lines{
        prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
        say(QStringLiteral("m1"), QStringLiteral("working"), QStringLiteral("2025-06-01T10:00:10Z")),
        say(QStringLiteral("m2"), QStringLiteral("after the screen"), QStringLiteral("2025-06-01T10:00:30Z")),
    };
    const Feed::Reading answeredBetween = ingested(lines, nullptr, {at("2025-06-01T10:00:20.000Z")});
    ASSERT_EQ(answeredBetween.turnCount(), 2u);
    EXPECT_EQ(answeredBetween.turn(1).at, at("2025-06-01T10:00:30.000Z"));

    const Feed::Reading answeredBefore = ingested(lines, nullptr, {at("2025-06-01T09:59:00.000Z")});
    EXPECT_EQ(answeredBefore.turnCount(), 1u);
    // An answer at the time of the line itself counts as in between.
    EXPECT_EQ(ingested(lines, nullptr, {at("2025-06-01T10:00:30.000Z")}).turnCount(), 2u);
}

TEST(TranscriptReadingTest, NonHumanLinesSplitOnlyAfterAFinishedAnswer)
{
    const QString reminder = prompt(QStringLiteral("r"), QStringLiteral("<system-reminder>x"),
                                    QStringLiteral("2025-06-01T10:00:02Z"), {{QStringLiteral("isMeta"), true}});
    const QString start = prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z"));
    const QString next = say(QStringLiteral("m2"), QStringLiteral("next"), QStringLiteral("2025-06-01T10:00:03Z"));

    EXPECT_EQ(ingested({start, say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:01Z")),
                        reminder, next})
                  .turnCount(),
              1u);
    // A result line finishes the answer without "end_turn"; the reminder then splits.
    const QString result = jsonLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("result")},
                                                {QStringLiteral("subtype"), QStringLiteral("success")}});
    const Feed::Reading reading = ingested({start, say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:01Z")),
                                            result, reminder, next});
    ASSERT_EQ(reading.turnCount(), 2u);
    // The result line had no time: the finish takes the turn's start.
    EXPECT_EQ(reading.turn(0).finishedAt, at("2025-06-01T10:00:00.000Z"));
}

TEST(TranscriptReadingTest, ASegmentWithoutATimeStartsWhereThePreviousEnded)
{
    const Feed::Reading reading = ingested({
        prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
        say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:05Z"), QStringLiteral("end_turn")),
        say(QStringLiteral("m2"), QStringLiteral("b"), QString()),
    });
    ASSERT_EQ(reading.turnCount(), 2u);
    EXPECT_EQ(reading.turn(1).at, at("2025-06-01T10:00:05.000Z"));
}

// ---- reading the file -----------------------------------------------------------------------

class TranscriptFileTest : public ::testing::Test {
protected:
    void SetUp() override { path = makeTempDir(QStringLiteral("transcript")) + QStringLiteral("/sess-1.jsonl"); }

    void append(const QString& text) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(text.toUtf8());
    }

    std::pair<Feed::Reading, bool> readAgain(Feed::Reading reading) const
    {
        return Feed::read(std::move(reading), path, kNow);
    }

    QString path;
};

TEST_F(TranscriptFileTest, FollowsAFileThatGrowsWhileItIsRead)
{
    auto [reading, changed] = readAgain({});
    EXPECT_FALSE(changed);
    EXPECT_EQ(reading.turnCount(), 0u);

    writeFile(path, QByteArray());
    std::tie(reading, changed) = readAgain(reading);
    EXPECT_FALSE(changed);
    EXPECT_EQ(reading.offset, 0u);

    const QString first = prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")) + QLatin1Char('\n');
    const QString answer = say(QStringLiteral("m1"), QStringLiteral("Готово"), QStringLiteral("2025-06-01T10:00:01Z"));
    append(first);
    // The answer arrives cut in the middle of a multi-byte character; nothing of it is
    // read until its line feed arrives, however many reads pass.
    const QByteArray bytes = answer.toUtf8();
    const qsizetype cut = bytes.indexOf("Готово") + 1;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes.left(cut));
    file.close();
    for (int i = 0; i < 3; ++i) {
        std::tie(reading, changed) = readAgain(reading);
        EXPECT_FALSE(changed);
        EXPECT_EQ(reading.turnCount(), 1u);
    }
    EXPECT_EQ(reading.offset, quint64(first.toUtf8().size() + cut));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes.mid(cut) + "\n");
    file.close();
    std::tie(reading, changed) = readAgain(reading);
    EXPECT_TRUE(changed);
    EXPECT_EQ(TurnReducer::displayBlocks(reading.turn(0).reducer), QStringLiteral("Готово"));
}

TEST_F(TranscriptFileTest, OnlyAShorterFileStartsAfresh)
{
    const QString p1 = prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")) + QLatin1Char('\n');
    const QString a1 = say(QStringLiteral("m1"), QStringLiteral("first"), QStringLiteral("2025-06-01T10:00:01Z"), QStringLiteral("end_turn")) + QLatin1Char('\n');
    const QString a2 = say(QStringLiteral("m2"), QStringLiteral("second"), QStringLiteral("2025-06-01T10:00:02Z")) + QLatin1Char('\n');
    writeFile(path, (p1 + a1 + a2).toUtf8());
    Feed::Reading reading;
    reading.screenAnswers = {at("2020-01-01T00:00:00.000Z")};
    reading = readAgain(reading).first;
    ASSERT_EQ(reading.turnCount(), 2u);

    // Rewritten shorter: read again from the first byte, under the same keys.
    writeFile(path, (p1 + a1).toUtf8());
    auto [again, changed] = readAgain(reading);
    EXPECT_TRUE(changed);
    ASSERT_EQ(again.turnCount(), 1u);
    EXPECT_EQ(again.turn(0).key(), QStringLiteral("p1"));
    EXPECT_EQ(again.offset, quint64((p1 + a1).toUtf8().size()));
    EXPECT_EQ(again.screenAnswers, reading.screenAnswers);

    // Replaced by another file at least as long: read on from the offset.
    const QString other = prompt(QStringLiteral("x1"), QStringLiteral("other"), QStringLiteral("2025-06-01T11:00:00Z")) + QLatin1Char('\n');
    QByteArray replacement = QByteArray(qsizetype(again.offset), ' ');
    replacement += other.toUtf8();
    const QString tmp = path + QStringLiteral(".new");
    writeFile(tmp, replacement);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(tmp, path));
    const Feed::Reading onward = readAgain(again).first;
    ASSERT_EQ(onward.turnCount(), 2u);
    EXPECT_EQ(onward.turn(1).key(), QStringLiteral("x1"));

    // A missing file changes nothing.
    ASSERT_TRUE(QFile::remove(path));
    auto [kept, keptChanged] = readAgain(onward);
    EXPECT_FALSE(keptChanged);
    EXPECT_EQ(kept.offset, onward.offset);
    EXPECT_EQ(kept.turnCount(), 2u);
}

// A copy of a reading shares its turns until one side changes them.
TEST_F(TranscriptFileTest, ACopiedReadingLeavesTheOriginalAlone)
{
    writeFile(path, (prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")) + QLatin1Char('\n')
                     + say(QStringLiteral("m1"), QStringLiteral("one"), QStringLiteral("2025-06-01T10:00:01Z")) + QLatin1Char('\n'))
                        .toUtf8());
    const Feed::Reading original = readAgain({}).first;
    append(say(QStringLiteral("m1"), QStringLiteral("two"), QStringLiteral("2025-06-01T10:00:02Z")) + QLatin1Char('\n'));
    const Feed::Reading later = readAgain(original).first;
    EXPECT_EQ(TurnReducer::displayBlocks(original.turn(0).reducer), QStringLiteral("one"));
    EXPECT_EQ(TurnReducer::displayBlocks(later.turn(0).reducer), QStringLiteral("one\n\ntwo"));
    EXPECT_NE(original.turn(0).revision, later.turn(0).revision);
}

} // namespace
} // namespace orvane::test
