// The tile's texts and a voice recording played from its beginning each time.

#include "PulseNullDevices.h"
#include "media/AttachmentLines.h"
#include "media/AudioPlayback.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using media::AttachmentLines::detailLine;
using media::AttachmentLines::durationText;

TEST(AttachmentLines, DetailLinesAndDurations)
{
    const QString folder = makeTempDir(QStringLiteral("attachments"));
    const QString pdf = QDir(folder).filePath(QStringLiteral("report.pdf"));
    // 1,200,000 bytes read as 1.2 MB only in decimal units; divided by 1024 twice they would come
    // to about 1.1.
    writeFile(pdf, QByteArray(1'200'000, 'x'));
    const QString empty = QDir(folder).filePath(QStringLiteral("empty.txt"));
    writeFile(empty, {});
    struct Case {
        QString name;
        // Empty when there is no local file to measure; the line then comes from the name alone.
        std::optional<QString> file;
        QString line;
    };
    // The size is left out when the file is absent or has no bytes. The type comes from the
    // extension in capitals, and a name without one gives "file". The leading dot of ".hidden"
    // does not start an extension.
    const QList<Case> cases{
        {QStringLiteral("report.pdf"), pdf, QStringLiteral("PDF · 1.2 MB")},
        {QStringLiteral("notes"), QDir(folder).filePath(QStringLiteral("gone")), QStringLiteral("file")},
        {QStringLiteral("empty.txt"), empty, QStringLiteral("TXT")},
        {QStringLiteral("photo.jpeg"), std::nullopt, QStringLiteral("JPEG")},
        {QStringLiteral(".hidden"), std::nullopt, QStringLiteral("file")},
    };
    for (const Case& c : cases) {
        Attachment a;
        a.filename = c.name;
        EXPECT_EQ(detailLine(a, c.file), c.line) << qPrintable(c.name);
    }

    struct Length {
        double seconds;
        const char* text;
    };
    // Seconds are rounded before they are split, so 59.5 becomes 60 and then 1:00 rather than
    // 0:60. Minutes are not folded into hours: 3725 is 62 * 60 + 5. NaN, infinity and negative
    // lengths give 0:00, and so does 1e300, which is finite but far too large for an integer.
    for (const Length& l : QList<Length>{{5.4, "0:05"}, {59.5, "1:00"}, {3725, "62:05"}, {0.5, "0:01"}, {0, "0:00"},
                                         {std::numeric_limits<double>::quiet_NaN(), "0:00"},
                                         {std::numeric_limits<double>::infinity(), "0:00"}, {1e300, "0:00"}, {-3, "0:00"}})
        EXPECT_EQ(durationText(l.seconds), QString::fromLatin1(l.text)) << l.seconds;
}

TEST(AudioPlayback, PlaysARecordingToItsEndAndStartsAgainFromTheBeginning)
{
    // Comes before the question for the default output, so that a null sink can be there to be
    // found, and lives until the test ends.
    PulseNullDevices pulse;
    if (QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "no audio output on this machine, and no PulseAudio for a null sink";
    const QString file = QDir(makeTempDir(QStringLiteral("voice"))).filePath(QStringLiteral("dictation-1.m4a"));
    QProcess make;
    // Twenty buffers make a short tone, so playing it to its end takes little time.
    make.start(QStringLiteral("gst-launch-1.0"),
               {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("num-buffers=20"), QStringLiteral("!"),
                QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("avenc_aac"), QStringLiteral("!"),
                QStringLiteral("mp4mux"), QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + file});
    if (!make.waitForFinished(60'000) || make.exitCode() != 0)
        GTEST_SKIP() << "GStreamer cannot make an AAC file here (scripts/install-deps.sh)";

    media::AudioPlayback playback(file);
    QList<bool> seen;
    QObject::connect(&playback, &media::AudioPlayback::playingChanged, [&](bool p) { seen.append(p); });
    playback.toggle();
    ASSERT_TRUE(playback.playing());
    ASSERT_TRUE(waitFor("the end of the recording", [&] { return !playback.playing(); }));
    // Exactly one start and one stop: a repeated or flickering signal would add entries.
    EXPECT_EQ(seen, (QList<bool>{true, false}));

    // The first toggle after the end starts playing again and the next one stops it. Both states
    // are checked with no events in between, so toggle() has to change them before it returns.
    playback.toggle();
    EXPECT_TRUE(playback.playing());
    playback.toggle();
    EXPECT_FALSE(playback.playing());

    media::AudioPlayback missing(QStringLiteral("/nowhere/dictation-2.m4a"));
    missing.toggle();
    // A file that cannot be opened must not leave the player claiming to play.
    EXPECT_FALSE(missing.playing());
}

} // namespace
} // namespace orvane::test
