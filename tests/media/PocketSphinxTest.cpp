// Debian's recogniser on a spoken sample made here: an AAC recording in ".m4a", decoded to
// 16 kHz PCM and read for a real transcript.

#include "media/SystemRecogniser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

bool sphinxRun(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(120'000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The phrase spoken into an ".m4a"; empty when the tools are missing.
QString spokenRecording(const QString& folder, const QString& phrase)
{
    const QString wav = QDir(folder).filePath(QStringLiteral("spoken.wav"));
    const QString m4a = QDir(folder).filePath(QStringLiteral("dictation-spoken.m4a"));
    if (!sphinxRun(QStringLiteral("espeak-ng"), {QStringLiteral("-s"), QStringLiteral("130"), QStringLiteral("-w"), wav, phrase}))
        return {};
    if (!sphinxRun(QStringLiteral("gst-launch-1.0"),
                   {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + wav, QStringLiteral("!"),
                    QStringLiteral("wavparse"), QStringLiteral("!"), QStringLiteral("audioconvert"), QStringLiteral("!"),
                    QStringLiteral("audioresample"), QStringLiteral("!"), QStringLiteral("avenc_aac"), QStringLiteral("!"),
                    QStringLiteral("mp4mux"), QStringLiteral("!"), QStringLiteral("filesink"),
                    QStringLiteral("location=") + m4a}))
        return {};
    return m4a;
}

TEST(PocketSphinx, TurnsASpokenEnglishRecordingIntoItsWords)
{
    media::PocketSphinxRecogniser recogniser;
    if (!recogniser.isAvailable() || QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
        GTEST_SKIP() << "pocketsphinx, pocketsphinx-en-us, espeak-ng and GStreamer are needed (scripts/install-deps.sh)";
    // A name the decoder would read as part of its pipeline is handled as a plain name.
    const QString folder = makeTempDir(QStringLiteral("spoken ! fakesink"));
    const QString recording = spokenRecording(folder, QStringLiteral("the weather is nice today"));
    ASSERT_FALSE(recording.isEmpty());

    QObject context;
    std::optional<std::optional<QString>> got;
    media::recogniseWithSystem(recogniser, recording, QStringLiteral("en"), 120, QStringLiteral("US"), &context,
                               [&](std::optional<QString> text) { got = text; });
    ASSERT_TRUE(waitFor("a transcript", [&] { return got.has_value(); }, std::chrono::seconds(150)));
    ASSERT_TRUE(*got);
    EXPECT_TRUE((*got)->contains(QStringLiteral("weather"))) << qPrintable(**got);

    // Other languages are not guessed as English; a file that is no recording gives nothing.
    got.reset();
    media::recogniseWithSystem(recogniser, recording, QStringLiteral("uk"), 120, QStringLiteral("UA"), &context,
                               [&](std::optional<QString> text) { got = text; });
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(*got);

    const QString notAudio = QDir(folder).filePath(QStringLiteral("notes.m4a"));
    writeFile(notAudio, "not audio at all");
    got.reset();
    media::recogniseWithSystem(recogniser, notAudio, QStringLiteral("en"), 120, QStringLiteral("US"), &context,
                               [&](std::optional<QString> text) { got = text; });
    ASSERT_TRUE(waitFor("an answer", [&] { return got.has_value(); }, std::chrono::seconds(150)));
    EXPECT_FALSE(*got);
}

} // namespace
} // namespace orvane::test
