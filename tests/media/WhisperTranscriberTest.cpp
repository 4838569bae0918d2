// One engine for the application: loads shared and never overwritten by an older one, a
// broken model moved aside, transcriptions one at a time.

#include "MediaFakes.h"
#include "media/WhisperTranscriber.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

namespace WM = media::WhisperModels;
using media::ModelProgress;
using media::WhisperInstance;
using media::WhisperTranscriber;

// The weights only need to be non-empty for a model to count as installed. With an empty list the
// repository holds no model, so a load has to ask for a download.
QString transcriberRepository(const QStringList& installed)
{
    const QString repository = makeTempDir(QStringLiteral("repo"));
    for (const QString& name : installed)
        writeFile(QDir(repository).filePath(name + QStringLiteral("/") + WM::kWeightsFile), "weights");
    return repository;
}

TEST(WhisperTranscriber, TwoCallersShareOneLoadAndTheLoadedModelAnswersAtOnce)
{
    auto engine = std::make_shared<FakeWhisperEngine>();
    // Declared before the transcriber and therefore destroyed after it, as a worker may still be
    // using the gate.
    MediaGate gate;
    const QString variant = QStringLiteral("openai_whisper-medium");
    engine->gates.insert(variant, &gate);
    WhisperTranscriber transcriber(engine, transcriberRepository({variant}));
    const WM::Choice choice = transcriber.choice(QStringLiteral("uk"));

    // A note without a value means there is no longer anything to show, so it is kept apart from a
    // note that names a variant.
    QList<std::optional<ModelProgress>> secondProgress;
    std::shared_ptr<WhisperInstance> first, second;
    int answers = 0;
    transcriber.ensureLoaded(choice, nullptr, [&](std::shared_ptr<WhisperInstance> p) { first = p; ++answers; });
    // The first load is still held at the gate, so this call has to join it instead of starting
    // another.
    transcriber.ensureLoaded(choice, [&](std::optional<ModelProgress> p) { secondProgress.append(p); },
                             [&](std::shared_ptr<WhisperInstance> p) { second = p; ++answers; });
    gate.open();
    ASSERT_TRUE(waitFor("both callers answered", [&] { return answers == 2; }));
    EXPECT_EQ(engine->creates.load(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // The joining caller gets one note of its own, although the first caller asked for none.
    ASSERT_EQ(secondProgress.size(), 1);
    EXPECT_EQ(secondProgress.first(), (ModelProgress{variant, true}));
    // An installed model is loaded from its folder without a download.
    EXPECT_FALSE(engine->configs.first().download);
    EXPECT_EQ(engine->configs.first().modelFolder, choice.folder);

    bool progressed = false;
    std::shared_ptr<WhisperInstance> third;
    transcriber.ensureLoaded(choice, [&](std::optional<ModelProgress>) { progressed = true; },
                             [&](std::shared_ptr<WhisperInstance> p) { third = p; });
    // There is no wait in between: for a model already loaded the callback runs inside
    // ensureLoaded().
    EXPECT_EQ(third, first) << "answered at once, without waiting";
    EXPECT_FALSE(progressed);
    EXPECT_EQ(engine->creates.load(), 1);
}

TEST(WhisperTranscriber, AnOlderLoadEndingLastNeitherReplacesNorClearsTheNewerEngine)
{
    // A late failure could clear the newer engine and a late success could replace it, so both
    // endings are tried.
    for (const bool olderFails : {false, true}) {
        auto engine = std::make_shared<FakeWhisperEngine>();
        MediaGate olderGate;
        // Neither choice has a folder, so both count as not installed and no model on disk plays a
        // part.
        const WM::Choice older{QStringLiteral("openai_whisper-small"), std::nullopt};
        const WM::Choice newer{QStringLiteral("openai_whisper-medium"), std::nullopt};
        engine->gates.insert(older.variant, &olderGate);
        if (olderFails)
            engine->failing.append(older.variant);
        WhisperTranscriber transcriber(engine, transcriberRepository({}));

        // The outer optional tells whether the callback came at all; a null pointer inside it is
        // an answer too.
        std::optional<std::shared_ptr<WhisperInstance>> olderGot, newerGot;
        transcriber.ensureLoaded(older, nullptr, [&](std::shared_ptr<WhisperInstance> p) { olderGot = p; });
        // The newer load is asked for only once the older one is held at its gate, which fixes the
        // order in which they start.
        ASSERT_TRUE(waitFor("the older load runs", [&] { return olderGate.waiting() == 1; }));
        transcriber.ensureLoaded(newer, nullptr, [&](std::shared_ptr<WhisperInstance> p) { newerGot = p; });
        // This can end only if loads of different variants do not wait for each other, since the
        // older one is still held.
        ASSERT_TRUE(waitFor("the newer load ends", [&] { return newerGot.has_value(); }));
        EXPECT_TRUE(*newerGot);
        olderGate.open();
        ASSERT_TRUE(waitFor("the older load ends", [&] { return olderGot.has_value(); }));
        // Null even when the older load itself succeeded. Both loads give the same fake instance,
        // so this and loaded() are what tell the variants apart.
        EXPECT_FALSE(*olderGot) << "its variant is not the loaded one";
        EXPECT_EQ(transcriber.loaded(), newer.variant) << (olderFails ? "failing" : "succeeding");
        EXPECT_FALSE(transcriber.loading());

        std::shared_ptr<WhisperInstance> again;
        transcriber.ensureLoaded(newer, nullptr, [&](std::shared_ptr<WhisperInstance> p) { again = p; });
        // Answered without waiting, so the newer engine was still held and no new load was needed.
        EXPECT_EQ(again, *newerGot);
    }
}

TEST(WhisperTranscriber, AnInstalledModelThatFailsToLoadIsMovedAsideAndFetchedNextTime)
{
    auto engine = std::make_shared<FakeWhisperEngine>();
    const QString variant = QStringLiteral("openai_whisper-medium");
    engine->failing.append(variant);
    const QString repository = transcriberRepository({variant});
    WhisperTranscriber transcriber(engine, repository);

    QList<std::optional<ModelProgress>> progress;
    // The outer optional is set when the answer arrives; the inner one is empty when there is no
    // transcript.
    std::optional<std::optional<QString>> text;
    transcriber.transcribe(QStringLiteral("/rec.m4a"), QStringLiteral("uk"),
                           [&](std::optional<ModelProgress> p) { progress.append(p); },
                           [&](std::optional<QString> t) { text = t; });
    ASSERT_TRUE(waitFor("answered", [&] { return text.has_value(); }));
    EXPECT_FALSE(*text);
    // First the note that the model is being prepared, then an empty one that takes it away, so a
    // failure does not leave the note standing.
    ASSERT_EQ(progress.size(), 2);
    EXPECT_EQ(progress[0], (ModelProgress{variant, true}));
    EXPECT_FALSE(progress[1]);
    EXPECT_FALSE(transcriber.loaded());

    // Choosing again looks at the disk, where the failed model no longer counts.
    const WM::Choice next = transcriber.choice(QStringLiteral("uk"));
    EXPECT_FALSE(WM::isInstalled(next));
    // Changed only after the answer has come, when the failed load no longer reads this list.
    engine->failing.clear();
    std::shared_ptr<WhisperInstance> loaded;
    transcriber.ensureLoaded(next, nullptr, [&](std::shared_ptr<WhisperInstance> p) { loaded = p; });
    ASSERT_TRUE(waitFor("loaded", [&] { return loaded != nullptr; }));
    // The new choice has no model on disk, so the engine is told to download.
    EXPECT_TRUE(engine->configs.last().download);
}

// A system without an engine loads nothing, which is no fault of the model: it is kept.
TEST(WhisperTranscriber, WithoutAnEngineAnInstalledModelIsKept)
{
    const QString variant = QStringLiteral("openai_whisper-medium");
    const QString repository = transcriberRepository({variant});
    WhisperTranscriber transcriber(std::make_shared<media::UnavailableWhisperEngine>(), repository);
    std::optional<std::optional<QString>> text;
    transcriber.transcribe(QStringLiteral("/rec.m4a"), QStringLiteral("uk"), nullptr,
                           [&](std::optional<QString> t) { text = t; });
    ASSERT_TRUE(waitFor("answered", [&] { return text.has_value(); }));
    EXPECT_FALSE(*text);
    // The load failed here as well, but unlike in the test above the model must still be chosen,
    // or each attempt on such a system would cost a good download.
    const WM::Choice after = transcriber.choice(QStringLiteral("uk"));
    ASSERT_TRUE(WM::isInstalled(after));
    EXPECT_EQ(after.variant, variant);
}

// Nothing is prepared or fetched without an engine, whether a model lies on disk or not: no
// note says otherwise, and the answer is nothing.
TEST(WhisperTranscriber, WithoutAnEngineNoNoteSpeaksOfPreparingOrFetching)
{
    // Once with a model on disk and once without, as the two would otherwise call for different
    // notes.
    for (const QStringList& installed : {QStringList{QStringLiteral("openai_whisper-medium")}, QStringList{}}) {
        WhisperTranscriber transcriber(std::make_shared<media::UnavailableWhisperEngine>(),
                                       transcriberRepository(installed));
        EXPECT_FALSE(transcriber.canLoad());
        QList<std::optional<ModelProgress>> progress;
        std::optional<std::optional<QString>> text;
        transcriber.transcribe(QStringLiteral("/rec.m4a"), QStringLiteral("uk"),
                               [&](std::optional<ModelProgress> p) { progress.append(p); },
                               [&](std::optional<QString> t) { text = t; });
        ASSERT_TRUE(waitFor("answered", [&] { return text.has_value(); }));
        EXPECT_FALSE(*text);
        // Empty notes are allowed, as they only clear. The message reads `p->variant` only when
        // the check fails, and then `p` has a value.
        for (const auto& p : progress)
            EXPECT_FALSE(p) << "a note for " << qPrintable(p->variant) << " with " << installed.size() << " installed";
        EXPECT_FALSE(transcriber.loading());
    }
}

TEST(WhisperTranscriber, TranscriptionsRunOneAtATimeAndJoinTheirResults)
{
    auto engine = std::make_shared<FakeWhisperEngine>();
    MediaGate gate;
    // Holds the first transcription inside the engine, giving the other two every chance to
    // overlap with it.
    engine->instance->gate = &gate;
    engine->instance->results = {QStringLiteral("Hello"), QStringLiteral(" there \n")};
    WhisperTranscriber transcriber(engine, transcriberRepository({QStringLiteral("openai_whisper-small")}));
    QList<std::optional<QString>> texts;
    for (int i = 0; i < 3; ++i)
        transcriber.transcribe(QStringLiteral("/rec.m4a"), QStringLiteral("ru"), nullptr,
                               [&](std::optional<QString> t) { texts.append(t); });
    // Opening the gate before a transcription has reached it would let the calls pass too quickly
    // to show an overlap.
    ASSERT_TRUE(waitFor("one transcription runs", [&] { return gate.waiting() == 1; }));
    gate.open();
    ASSERT_TRUE(waitFor("all answered", [&] { return texts.size() == 3; }));
    EXPECT_EQ(engine->instance->mostAtOnce.load(), 1);
    // The pieces are joined with a space and only the ends are trimmed: "Hello" + " " + " there
    // \n" becomes "Hello  there", with two spaces kept in the middle.
    EXPECT_EQ(texts.first(), QStringLiteral("Hello  there"));
    EXPECT_EQ(engine->instance->lastLanguage, QStringLiteral("ru"));

    struct Case {
        QStringList results;
        std::optional<QString> joined;
    };
    // No pieces, or pieces of white space only, give no value instead of an empty text.
    for (const Case& c : QList<Case>{{{}, std::nullopt},
                                     {{QStringLiteral(" "), QStringLiteral("\n")}, std::nullopt},
                                     {{QStringLiteral("a"), QStringLiteral(" b ")}, QStringLiteral("a  b")}})
        EXPECT_EQ(WhisperTranscriber::joined(c.results), c.joined);
}

TEST(WhisperTranscriber, WarmUpWithAnInstalledModelLoadsNothing)
{
    auto engine = std::make_shared<FakeWhisperEngine>();
    // Both transcribers share one engine, so its counters cover the two of them.
    WhisperTranscriber installed(engine, transcriberRepository({QStringLiteral("openai_whisper-small")}));
    installed.prefetchModel(QStringLiteral("en"));
    EXPECT_FALSE(installed.loading());

    WhisperTranscriber missing(engine, transcriberRepository({}));
    missing.prefetchModel(QStringLiteral("en"));
    ASSERT_TRUE(waitFor("the download loaded", [&] { return missing.loaded().has_value(); }));
    // The one load belongs to the second transcriber, which proves that the first never reached
    // the engine.
    EXPECT_EQ(engine->creates.load(), 1);
    EXPECT_TRUE(engine->configs.last().download);
}

} // namespace
} // namespace orvane::test
