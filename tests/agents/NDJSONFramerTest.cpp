#include "agents/NDJSONFramer.h"

#include "AgentsTestSupport.h"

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

// Any cut of the stream, through multi-byte characters included, gives the same lines.
TEST(NDJSONFramerTest, ChunkBoundariesDoNotChangeTheLines)
{
    const QByteArray stream = readFile(agentFixture("stream-turn.jsonl"));
    ASSERT_FALSE(stream.isEmpty());
    const QStringList expected = linesOf(stream);
    ASSERT_EQ(expected.size(), 15);
    for (const qsizetype size : {1, 2, 3, 7, 64, 4096, 1 << 20})
        EXPECT_EQ(frameInChunks(stream, size), expected) << "chunk size " << size;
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

// A line of 32 MiB is still a line; one byte more without a line feed is dropped, and the
// stream goes on with the bytes that follow.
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
    EXPECT_EQ(over.feed("rest\n{}\n"), (QStringList{QStringLiteral("rest"), QStringLiteral("{}")}));

    // The tail behind a complete line counts too.
    NDJSONFramer tail;
    QByteArray chunk = "{}\n";
    chunk += QByteArray(NDJSONFramer::kBufferLimit + 1, 'z');
    EXPECT_EQ(tail.feed(chunk), QStringList{QStringLiteral("{}")});
    EXPECT_EQ(tail.buffered(), 0);
}

} // namespace
} // namespace orvane::test
