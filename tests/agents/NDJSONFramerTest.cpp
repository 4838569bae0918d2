#include "agents/NDJSONFramer.h"

#include "AgentsTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines;
    for (const QByteArray& piece : bytes.split('\n')) {
        const QString line = QString::fromUtf8(piece).trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QStringList frameInChunks(const QByteArray& bytes, qsizetype chunkSize)
{
    NDJSONFramer framer;
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += chunkSize)
        lines += framer.feed(bytes.mid(at, chunkSize));
    lines += framer.finish();
    return lines;
}

// The undecoded lines, cut the same way.
QStringList frameBytesInChunks(const QByteArray& bytes, qsizetype chunkSize)
{
    NDJSONFramer framer;
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += chunkSize)
        framer.feedLines(bytes.mid(at, chunkSize), [&](QByteArrayView line) { lines << QString::fromUtf8(line); });
    lines += framer.finish();
    return lines;
}

// Any cut of the stream, through multi-byte characters included, gives the same lines.
TEST(NDJSONFramerTest, ChunkBoundariesDoNotChangeTheLines)
{
    const QByteArray stream = readFile(agentFixture("stream-turn.jsonl"));
    ASSERT_FALSE(stream.isEmpty());
    const QStringList expected = linesOf(stream);
    ASSERT_EQ(expected.size(), 15);
    for (const qsizetype size : {1, 2, 3, 7, 64, 4096, 1 << 20}) {
        EXPECT_EQ(frameInChunks(stream, size), expected) << "chunk size " << size;
        EXPECT_EQ(frameBytesInChunks(stream, size), expected) << "bytes, chunk size " << size;
    }
}

TEST(NDJSONFramerTest, KeepsTheUnfinishedLineUntilItsLineFeed)
{
    NDJSONFramer framer;
    EXPECT_TRUE(framer.feed("{\"a\":").isEmpty());
    EXPECT_TRUE(framer.feed("1").isEmpty());
    EXPECT_EQ(framer.feed("}\r\n{\"b\""), QStringList{QStringLiteral("{\"a\":1}")});
    EXPECT_EQ(framer.buffered(), 4);
    EXPECT_EQ(framer.finish(), QStringList{QStringLiteral("{\"b\"")});
    EXPECT_EQ(framer.buffered(), 0);
    EXPECT_TRUE(framer.finish().isEmpty());
}

TEST(NDJSONFramerTest, BlankLinesAndLineEndsNeverComeOut)
{
    NDJSONFramer framer;
    EXPECT_EQ(framer.feed("\n\r\n   \t\n one \r\n\n"), QStringList{QStringLiteral("one")});
    EXPECT_EQ(framer.buffered(), 0);
    EXPECT_TRUE(framer.finish().isEmpty());
}

TEST(NDJSONFramerTest, InvalidBytesBecomeReplacementCharacters)
{
    NDJSONFramer framer;
    const QByteArray bytes = QByteArray("a") + char(0xFF) + "b\n";
    EXPECT_EQ(framer.feed(bytes), QStringList{QStringLiteral("a\uFFFDb")});
}

TEST(NDJSONFramerTest, CopiesAreIndependent)
{
    NDJSONFramer first;
    (void)first.feed("par");
    NDJSONFramer second = first;
    EXPECT_EQ(first.feed("t one\n"), QStringList{QStringLiteral("part one")});
    EXPECT_EQ(second.feed("t two\n"), QStringList{QStringLiteral("part two")});
}

// A line of 32 MiB is still a line; one byte more is dropped up to its line feed, and the
// stream goes on with the lines that follow.
TEST(NDJSONFramerTest, DropsALineLongerThanTheLimit)
{
    NDJSONFramer atLimit;
    EXPECT_TRUE(atLimit.feed(QByteArray(NDJSONFramer::kBufferLimit - 1, 'x')).isEmpty());
    EXPECT_TRUE(atLimit.feed("y").isEmpty());
    EXPECT_EQ(atLimit.buffered(), NDJSONFramer::kBufferLimit);
    const QStringList kept = atLimit.feed("\n");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().size(), NDJSONFramer::kBufferLimit);

    NDJSONFramer over;
    EXPECT_TRUE(over.feed(QByteArray(NDJSONFramer::kBufferLimit, 'x')).isEmpty());
    EXPECT_TRUE(over.feed("x").isEmpty());
    EXPECT_EQ(over.buffered(), 0);
    EXPECT_EQ(over.feed("rest\n{}\n"), QStringList{QStringLiteral("{}")}) << "the rest of the long line is not a line";

    // The tail behind a complete line counts too.
    NDJSONFramer tail;
    QByteArray chunk = "{}\n";
    chunk += QByteArray(NDJSONFramer::kBufferLimit + 1, 'z');
    EXPECT_EQ(tail.feed(chunk), QStringList{QStringLiteral("{}")});
    EXPECT_EQ(tail.buffered(), 0);
}

// However the over-long line arrives, it is dropped whole, said once in the log with its
// size, and the lines around it come out.
TEST(NDJSONFramerTest, AnOverLongLineIsDroppedWholeAndLoggedOnceWithItsSize)
{
    constexpr qsizetype kLimit = 1000;
    const QByteArray longLine(2500, 'x');
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"in one chunk with its line feed", {"{\"a\":1}\n" + longLine + "\n{\"b\":2}\n"}, {"{\"a\":1}", "{\"b\":2}"}},
        {"in small chunks", {"{\"a\":1}\n" + longLine.left(700), longLine.mid(700, 700), longLine.mid(1400), "\n{\"b\":2}\n"},
         {"{\"a\":1}", "{\"b\":2}"}},
        {"its line feed in the chunk after the limit was passed", {longLine, "\n{\"b\":2}\n"}, {"{\"b\":2}"}},
        {"the stream ends inside it", {"{\"a\":1}\n" + longLine.left(1200), longLine.mid(1200)}, {"{\"a\":1}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log("app.orvane.state");
        NDJSONFramer framer(kLimit);
        QStringList lines;
        for (const QByteArray& chunk : c.chunks) {
            lines += framer.feed(chunk);
            EXPECT_LE(framer.buffered(), kLimit);
        }
        lines += framer.finish();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(framer.droppedLines(), 1);
        const QStringList said = log.lines();
        ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said.first().contains(QStringLiteral("2500 bytes"))) << said.first().toStdString();
    }
}

// The default limit holds for a line of 34 MB streamed in pipe-sized chunks: no chunk is
// kept beyond the limit and the turn's next line still comes out.
TEST(NDJSONFramerTest, ALineOfThirtyFourMegabytesIsDroppedAtTheDefaultLimit)
{
    constexpr qsizetype kSize = 34'000'000;
    const QByteArray piece(65536, 'o');
    LogCapture log("app.orvane.state");
    NDJSONFramer framer;
    QStringList lines = framer.feed("{\"type\":\"item.completed\",\"item\":{\"aggregated_output\":\"");
    qsizetype sent = 54;
    while (sent + piece.size() < kSize) {
        lines += framer.feed(piece);
        sent += piece.size();
        ASSERT_LE(framer.buffered(), NDJSONFramer::kBufferLimit);
    }
    lines += framer.feed(QByteArray(kSize - sent, 'o') + "\n{\"type\":\"turn.completed\"}\n");
    EXPECT_EQ(lines, QStringList{QStringLiteral("{\"type\":\"turn.completed\"}")});
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("34000000 bytes"))) << log.lines().first().toStdString();
}

} // namespace
} // namespace orvane::test
