// The order a recording goes through Whisper and the system recogniser, each step bounded by
// the time-out, and the system recogniser's answer-once rule.

#include "MediaFakes.h"
#include "media/DictationOrder.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

namespace WM = media::WhisperModels;
using media::WhisperTranscriber;

// Makes a fresh model folder for each run. One byte in the weights file is enough for the model to
// count as installed, which decides whether Whisper or the system recogniser goes first.
QString orderRepository(bool installed)
{
    const QString repository = makeTempDir(QStringLiteral("repo"));
    if (installed)
        writeFile(QDir(repository).filePath(QStringLiteral("openai_whisper-small/") + WM::kWeightsFile), "w");
    return repository;
}

struct OrderRun {
    QStringList phases;
    // The outer optional tells whether an answer came, the inner one whether it holds text. With a
    // single optional, a dictation that failed would look like one still running.
    std::optional<std::optional<QString>> answer;
    // Counted apart because a second answer would simply overwrite the first.
    int answers = 0;
};

// The callbacks keep a reference to run, so it has to live until the answer is in. The default of
// 30 seconds is long enough for the fakes to answer first; the test of the time-out passes its
// own.
void runOrder(WhisperTranscriber& whisper, media::SystemRecogniser& system, QObject& context, OrderRun& run,
              double timeout = 30)
{
    media::DictationPhases phases{[&run](std::optional<QString> note) {
                                      // A phase without a note is recorded as "transcribing:" with
                                      // nothing after the colon.
                                      run.phases.append(QStringLiteral("transcribing:") + note.value_or(QString()));
                                  },
                                  [&run] { run.phases.append(QStringLiteral("idle")); }};
    media::transcribeRecording(whisper, system, QStringLiteral("/rec/dictation-1.m4a"), QStringLiteral("en"), timeout,
                               &context, phases, [&run](std::optional<QString> text) {
                                   run.answer = text;
                                   ++run.answers;
                               });
}

TEST(DictationOrder, TriesWhisperThenTheSystemThenWhisperAsTheModelAllows)
{
    struct Case {
        const char* what;
        bool installed;
        bool whisperFails;
        FakeSystemRecogniser::Mode system;
        std::optional<QString> text;
        // The two counts show which route was taken, since the text alone cannot: "hello" is the
        // answer both when Whisper goes first and when it is the last resort.
        int whisperRuns;
        int systemCalls;
    };
    const QList<Case> cases{
        {"installed: Whisper answers", true, false, FakeSystemRecogniser::Mode::Text, QStringLiteral("hello"), 1, 0},
        {"installed, all fail: Whisper twice", true, true, FakeSystemRecogniser::Mode::Nothing, std::nullopt, 2, 1},
        {"missing, system answers: no download", false, false, FakeSystemRecogniser::Mode::Text,
         QStringLiteral("from the system"), 0, 1},
        {"missing, system fails: Whisper with download", false, false, FakeSystemRecogniser::Mode::Nothing,
         QStringLiteral("hello"), 1, 1},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts the counters at zero.
        auto engine = std::make_shared<FakeWhisperEngine>();
        if (c.whisperFails)
            engine->instance->error = QStringLiteral("decoder broke");
        WhisperTranscriber whisper(engine, orderRepository(c.installed));
        FakeSystemRecogniser system;
        system.mode = c.system;
        QObject context;
        OrderRun run;
        runOrder(whisper, system, context, run);
        ASSERT_TRUE(waitFor(c.what, [&] { return run.answer.has_value(); }));
        EXPECT_EQ(*run.answer, c.text) << c.what;
        EXPECT_EQ(engine->instance->calls.load(), c.whisperRuns) << c.what;
        // Two Whisper runs share one loaded model, so a second try creates nothing. The count may
        // also be zero, as when the system answers and Whisper is never needed.
        EXPECT_LE(engine->creates.load(), 1) << c.what;
        EXPECT_EQ(system.calls, c.systemCalls) << c.what;
        EXPECT_EQ(run.phases.last(), QStringLiteral("idle")) << c.what;
        // Whisper may download only when the model is missing and the system gave nothing. The
        // check on whisperRuns also keeps last() from being called on an empty list in the case
        // where no engine was created.
        if (!c.installed && c.whisperRuns)
            EXPECT_TRUE(engine->configs.last().download) << c.what;
        // Lets queued work finish first, so that a second answer would be counted.
        waitUntilSettled(context);
        EXPECT_EQ(run.answers, 1) << c.what;
    }
}

TEST(DictationOrder, AHangingDownloadEndsTheDictationAtTheTimeOutAndGoesOnInTheBackground)
{
    auto engine = std::make_shared<FakeWhisperEngine>();
    // Declared before whisper and so destroyed after it, because the engine is given only its
    // address. Until it opens, loading the first-choice model hangs.
    MediaGate download;
    engine->gates.insert(QString::fromLatin1(WM::kFirstChoice), &download);
    WhisperTranscriber whisper(engine, orderRepository(false));
    FakeSystemRecogniser system;
    // With no weights installed and nothing from the system, the order is driven to its last step,
    // the download.
    system.mode = FakeSystemRecogniser::Mode::Nothing;
    QObject context;
    OrderRun run;
    runOrder(whisper, system, context, run, 0.2);
    ASSERT_TRUE(waitFor("the dictation ended", [&] { return run.answer.has_value(); }));
    // Answered, but without text: the time-out ends the dictation like any other failure.
    EXPECT_FALSE(*run.answer);
    EXPECT_EQ(run.phases.last(), QStringLiteral("idle"));
    EXPECT_TRUE(run.phases.contains(QStringLiteral("transcribing:Fetching the dictation model — once only")));
    // The time-out ends the waiting, not the loading, so the work already done is kept.
    EXPECT_TRUE(whisper.loading()) << "the download goes on";

    // Done later, the model serves the next dictation without a second download.
    download.open();
    ASSERT_TRUE(waitFor("the download ended", [&] { return whisper.loaded().has_value(); }));
    // The model arrives after the dictation has ended and must not answer it a second time.
    EXPECT_EQ(run.answers, 1);
    EXPECT_EQ(engine->creates.load(), 1);
}

TEST(SystemRecogniser, AnswersOnceWhicheverOfResultAndTimeOutComesFirst)
{
    struct Case {
        const char* what;
        FakeSystemRecogniser::Mode mode;
        std::optional<QString> text;
        std::optional<QString> answer;
        // Only a recogniser that is still working at the time-out is cancelled; one that has
        // answered or failed leaves nothing to stop.
        int cancels;
    };
    // The text is trimmed at both ends and keeps its inner space. Text that is empty after
    // trimming counts as no answer, so a caller never gets a blank dictation.
    const QList<Case> cases{
        {"final text", FakeSystemRecogniser::Mode::Text, QStringLiteral("  hello world \n"), QStringLiteral("hello world"), 0},
        {"only spaces", FakeSystemRecogniser::Mode::Text, QStringLiteral(" \n\t"), std::nullopt, 0},
        {"error", FakeSystemRecogniser::Mode::Nothing, std::nullopt, std::nullopt, 0},
        {"never answers", FakeSystemRecogniser::Mode::Never, std::nullopt, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        FakeSystemRecogniser system;
        system.mode = c.mode;
        system.text = c.text;
        QObject context;
        int answers = 0;
        std::optional<QString> got;
        // A tenth of a second keeps the case that never answers short.
        media::recogniseWithSystem(system, QStringLiteral("/r.m4a"), QStringLiteral("en"), 0.1, QStringLiteral("GB"),
                                   &context, [&](std::optional<QString> t) {
                                       got = t;
                                       ++answers;
                                   });
        ASSERT_TRUE(waitFor(c.what, [&] { return answers > 0; }));
        // A late answer after the time-out is dropped.
        if (system.pending)
            system.pending(QStringLiteral("late"));
        waitUntilSettled(context);
        EXPECT_EQ(answers, 1) << c.what;
        EXPECT_EQ(got, c.answer) << c.what;
        EXPECT_EQ(system.cancels, c.cancels) << c.what;
    }
}

TEST(SystemRecogniser, PicksTheExactLocaleThenTheRegionThenAnyAndNothingForOtherLanguages)
{
    struct Case {
        QString code;
        QStringList supported;
        QString region;
        std::optional<QString> locale;
    };
    // With region DE there is no uk-DE, so uk-UA is taken, although ru-RU stands first in the
    // list. A code with its own region beats the user's: en-GB gives en_GB even in the US. Hyphen
    // and underscore match each other, and the result keeps the spelling of the supported list.
    const QList<Case> cases{
        {QStringLiteral("uk"), {QStringLiteral("uk-UA"), QStringLiteral("ru-RU")}, QStringLiteral("UA"), QStringLiteral("uk-UA")},
        {QStringLiteral("uk"), {QStringLiteral("ru-RU"), QStringLiteral("uk-UA")}, QStringLiteral("DE"), QStringLiteral("uk-UA")},
        {QStringLiteral("en-GB"), {QStringLiteral("en_US"), QStringLiteral("en_GB")}, QStringLiteral("US"), QStringLiteral("en_GB")},
        {QStringLiteral("en"), {QStringLiteral("en-AU"), QStringLiteral("en-US")}, QStringLiteral("US"), QStringLiteral("en-US")},
        {QStringLiteral("ru"), {QStringLiteral("en-US")}, QStringLiteral("RU"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media::recogniserLocale(c.code, c.supported, c.region), c.locale) << qPrintable(c.code);

    // English only here: Ukrainian is not guessed as English, and nothing is asked.
    FakeSystemRecogniser english;
    QObject context;
    std::optional<std::optional<QString>> got;
    media::recogniseWithSystem(english, QStringLiteral("/r.m4a"), QStringLiteral("uk"), 30, QStringLiteral("UA"), &context,
                               [&](std::optional<QString> t) { got = t; });
    // Checked without waiting: when no locale fits, the answer comes before the call returns.
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(*got);
    EXPECT_EQ(english.calls, 0);
}

} // namespace
} // namespace orvane::test
