/*
 * Checks how a starting copy of the application deals with one already running on the same state
 * folder. Build stamps decide who wins: SingleInstance::check, given the channel of a folder and
 * the caller's stamp, ends as Alone, Replaced or OtherKept. The running copy is a separate peer
 * process that each test waits to be ready before it opens a channel on the peer's folder. The
 * peer's printed words, exit code and written state then show what it was told to do.
 */
#include "AppPeer.h"

#include "app/SingleInstance.h"
#include "platform/InstanceChannel.h"

#include <gtest/gtest.h>

using namespace orvane;
using app::SingleInstance;

namespace {

// Both stamps have the twelve digit yyyyMMddHHmm form that StampText checks. The other tests
// depend on kOld being lower than kNew.
const QString kOld = QStringLiteral("202401010900");
const QString kNew = QStringLiteral("202502011015");

TEST(SingleInstance, StampText)
{
    // The seconds are set so that the cases show them dropped: 05:06:07 on 4 March 2025 becomes
    // 202503040506.
    const QDateTime modified(QDate(2025, 3, 4), QTime(5, 6, 7));
    // A version is used as it stands when it is exactly twelve ASCII digits. Eleven, thirteen, a
    // trailing letter or Arabic-Indic digits fall back to the file date, and with no date either
    // there is no stamp at all.
    const std::vector<std::tuple<std::optional<QString>, std::optional<QDateTime>, std::optional<QString>>> cases{
        {QStringLiteral("202501021304"), modified, QStringLiteral("202501021304")},
        {QStringLiteral("2025.01.02"), modified, QStringLiteral("202503040506")},
        {QStringLiteral("20250102130"), modified, QStringLiteral("202503040506")},
        {QStringLiteral("2025010213045"), modified, QStringLiteral("202503040506")},
        {QStringLiteral("20250102130x"), modified, QStringLiteral("202503040506")},
        {QString::fromUtf8("٢٠٢٥٠١٠٢١٣٠٤"), modified, QStringLiteral("202503040506")},
        {std::nullopt, modified, QStringLiteral("202503040506")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& [version, date, stamp] : cases)
        EXPECT_EQ(SingleInstance::stampText(version, date), stamp) << version.value_or(QStringLiteral("-")).toStdString();
    EXPECT_EQ(SingleInstance::buildStamp().size(), 12);
}

TEST(SingleInstance, OlderRule)
{
    // The rule is strict, and an empty stamp on either side gives false, so a copy with an unknown
    // stamp is not replaced. Digit runs compare by value: 9 is below 10 although "9" sorts after
    // "10" as text, and 007 equals 7.
    const std::vector<std::tuple<QString, QString, bool>> cases{
        {kOld, kNew, true},
        {kNew, kOld, false},
        {kOld, kOld, false},            // equal stamps are not older
        {QStringLiteral("9"), QStringLiteral("10"), true}, // digit runs by value
        {QStringLiteral("b9"), QStringLiteral("b10"), true},
        {QStringLiteral("b10"), QStringLiteral("b9"), false},
        {QStringLiteral("007"), QStringLiteral("7"), false},
        {QString(), kNew, false},
        {kOld, QString(), false},
    };
    for (const auto& [other, mine, older] : cases)
        EXPECT_EQ(SingleInstance::isOlder(other, mine), older) << other.toStdString() << " vs " << mine.toStdString();
}

TEST(SingleInstance, AloneAndSideBySide)
{
    // A copy on another state folder is no concern of this one.
    test::AppPeer other(QStringLiteral("side"), {}, kNew);
    ASSERT_TRUE(other.ready());
    const QString mine = test::makeTempDir(QStringLiteral("side-mine"));
    platform::InstanceChannel channel(mine, kOld);
    EXPECT_EQ(SingleInstance::check(channel, kOld), SingleInstance::Outcome::Alone);
    // A result of Alone includes the claim: check leaves the channel owning the folder, which is
    // why the second channel below cannot claim it until release.
    EXPECT_TRUE(channel.owns());
    EXPECT_NE(platform::InstanceChannel::serverName(mine), platform::InstanceChannel::serverName(other.stateFolder()));
    // A second claim on the same folder fails while this one holds it.
    platform::InstanceChannel second(mine, kOld);
    EXPECT_FALSE(second.claim());
    channel.release();
    EXPECT_TRUE(second.claim());
    EXPECT_FALSE(other.hasPrinted("activated"));
}

TEST(SingleInstance, OlderCopyQuitsAndIsReplaced)
{
    // The peer leaves at once or after three seconds. Both must end as Replaced, so check has to
    // wait for the older copy to go before it claims the folder.
    for (const char* onQuit : {"now", "3s"}) {
        test::AppPeer older(QStringLiteral("older-%1").arg(QString::fromLatin1(onQuit)), {}, kOld, QString::fromLatin1(onQuit));
        ASSERT_TRUE(older.ready());
        platform::InstanceChannel channel(older.stateFolder(), kNew);
        EXPECT_EQ(SingleInstance::check(channel, kNew), SingleInstance::Outcome::Replaced) << onQuit;
        EXPECT_TRUE(channel.owns());
        // The peer must have ended before its exit code means anything, hence the assertion first.
        ASSERT_TRUE(older.ended());
        EXPECT_EQ(older.exitCode(), 0);
        // Told to quit, the older copy still stopped and flushed.
        EXPECT_TRUE(older.written()) << onQuit;
    }
}

TEST(SingleInstance, OlderCopyThatDoesNotQuitIsKeptAfterTheBound)
{
    test::AppPeer older(QStringLiteral("stuck"), {}, kOld, QStringLiteral("never"));
    ASSERT_TRUE(older.ready());
    platform::InstanceChannel channel(older.stateFolder(), kNew);
    // The wait for an older copy is bounded. When it runs out, the new copy gives way: it brings
    // the running one forward and leaves the folder unclaimed.
    EXPECT_EQ(SingleInstance::check(channel, kNew), SingleInstance::Outcome::OtherKept);
    EXPECT_FALSE(channel.owns());
    EXPECT_TRUE(older.printed("activated"));
    EXPECT_TRUE(older.running());
}

TEST(SingleInstance, EqualOrNewerCopyIsActivatedAndKept)
{
    // The starting copy has kOld both times, so the first round meets an equal stamp and the
    // second a newer one.
    for (const QString& running : {kOld, kNew}) {
        test::AppPeer first(QStringLiteral("first-%1").arg(running), {}, running);
        ASSERT_TRUE(first.ready());
        platform::InstanceChannel channel(first.stateFolder(), kOld);
        EXPECT_EQ(SingleInstance::check(channel, kOld), SingleInstance::Outcome::OtherKept);
        EXPECT_TRUE(first.printed("activated"));
        EXPECT_TRUE(first.running());
        // Nothing written means that the running copy did not go through the stop and flush that a
        // quit brings.
        EXPECT_FALSE(first.written());
    }
}

TEST(SingleInstance, ASecondRealCopyEndsWithStatusZero)
{
    test::AppPeer first(QStringLiteral("real-first"), {}, kNew);
    ASSERT_TRUE(first.ready());
    // Given the first peer's state folder and the same stamp, this process meets an equal copy and
    // has to leave by itself with status 0, having written nothing.
    test::AppPeer second(QStringLiteral("real-second"), first.stateFolder(), kNew);
    ASSERT_TRUE(second.printed("kept the other copy"));
    ASSERT_TRUE(second.ended());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.written());
    EXPECT_TRUE(first.printed("activated"));
    EXPECT_TRUE(first.running());
}

TEST(SingleInstance, AStrangerGetsNoAnswer)
{
    test::AppPeer first(QStringLiteral("stranger"), {}, kNew);
    ASSERT_TRUE(first.ready());
    // Anything outside the fixed words ends the connection without an effect.
    QLocalSocket socket;
    socket.connectToServer(platform::InstanceChannel::serverName(first.stateFolder()));
    ASSERT_TRUE(socket.waitForConnected(30'000));
    socket.write("open /etc/passwd\n");
    socket.waitForBytesWritten(30'000);
    EXPECT_TRUE(test::waitFor("the peer to hang up", [&] {
        return socket.state() == QLocalSocket::UnconnectedState || !socket.waitForReadyRead(100) || socket.bytesAvailable() == 0;
    }));
    // The refusal is silent: no bytes come back, and the checks after it show that the running
    // copy neither ended nor came forward.
    EXPECT_EQ(socket.readAll(), QByteArray());
    EXPECT_TRUE(first.running());
    EXPECT_FALSE(first.hasPrinted("activated"));
}

} // namespace
