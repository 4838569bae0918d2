/*
 * Checks the words and symbols a chat shows for its phase. The first tests build a DirectChatPhase
 * by hand and ask PhaseTexts about it directly; the later ones bind a chat to a supervisor
 * instance, publish a snapshot and ask by chat id, so the phase has to follow from the instance's
 * fields. Both fixtures work at the fixed time kNow, which makes dated titles and running clocks
 * exact strings. Wording is compared literally, so a changed title has to be changed here too.
 */
#include "chat/phase/PhaseTexts.h"
#include "core/CoreTestSupport.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/TimeWords.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using K = DirectChatPhase::Kind;

struct TextsFixture {
    ModelFixture base{QStringLiteral("phase-texts")};
    // Takes the model the base already holds, or opens one. The initializer reads base, so base
    // has to stay declared above it.
    AppModel* model = base.model ? base.model.get() : &base.open();
    // Locale, zone and clock are all pinned, so the expected times depend neither on the machine's
    // settings nor on when the test runs.
    TimeWords words{QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc(), [] { return kNow; }};
    // Built from the model and the address of words, so it is declared after both and destroyed
    // before them.
    PhaseTexts texts{*model, &words};
};

TEST(PhaseTexts, TitlesAndSymbolsOfEveryPlainPhase)
{
    TextsFixture f;
    struct Case {
        K kind;
        const char* title;
        const char* symbol;
    };
    // Reviewing and Auditing share a title and differ only in their symbol, while Frozen and
    // RevivalFailed share a symbol under different titles. Neither column can therefore stand in
    // for the other.
    const Case cases[] = {
        {K::New, "New conversation", "moon.stars"},
        {K::Starting, "Connecting to Corvathane…", "ellipsis"},
        {K::Queued, "In line — the current answer has to finish first", "tray.full"},
        {K::EngineMismatch, "The installed engine is older than this app — reinstall it in Settings",
         "exclamationmark.arrow.triangle.2.circlepath"},
        {K::RestartingFrozen, "Claude froze — Orvane is restarting it", "arrow.clockwise.circle"},
        {K::Frozen, "Claude froze and restarting did not help — send a message to try again",
         "exclamationmark.arrow.circlepath"},
        {K::Working, "Corvathane is working", "circle.dotted"},
        {K::Verifying, "Checking…", "checkmark.circle.dotted"},
        {K::Reviewing, "Codex is reviewing the result.", "sparkles"},
        {K::Auditing, "Codex is reviewing the result.", "magnifyingglass"},
        {K::NeedsAttention, "Needs your answer", "questionmark.circle"},
        {K::NeedsReview, "Work stopped — review the result above", "exclamationmark.bubble"},
        {K::Ready, "Corvathane replied", "checkmark.circle"},
        {K::Stopped, "Stopped. Nothing more was done.", "stop.circle"},
        {K::Resumable, "Ready to resume", "clock.arrow.circlepath"},
        {K::Reviving, "Corvathane stopped unexpectedly — Orvane is bringing it back", "arrow.clockwise.circle"},
        {K::RevivalFailed, "Corvathane stopped and could not be brought back — send a message to continue",
         "exclamationmark.arrow.circlepath"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::of(c.kind)), u(c.title));
        EXPECT_EQ(PhaseTexts::phaseSymbol(DirectChatPhase::of(c.kind)), u(c.symbol)) << c.title;
    }
    // A failed phase brings its own title, shown word for word. An empty reason gives an empty
    // title, with no general text put in its place.
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::failed(QString())), QString());
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::failed(QStringLiteral("Its folder is gone."))),
              QStringLiteral("Its folder is gone."));
    EXPECT_EQ(PhaseTexts::phaseSymbol(DirectChatPhase::failed(QString())), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(PhaseTexts::phaseSymbol(DirectChatPhase::waitingForLimit(std::nullopt)), QStringLiteral("hourglass"));
    EXPECT_EQ(PhaseTexts::phaseSymbol(DirectChatPhase::waitingForCodex(std::nullopt)), QStringLiteral("pause.circle"));
}

TEST(PhaseTexts, DatedTitlesTurnWhenTheDatePasses)
{
    TextsFixture f;
    // 2 * 3600 + 300 is 7500 seconds, or 2 h 5 min, so 12:05 means that kNow itself is 10:00 UTC.
    const QDateTime later = kNow.addSecs(2 * 3600 + 300); // 12:05 UTC
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::waitingForLimit(std::nullopt)), u("Waiting for the usage window"));
    // A date equal to now already counts as passed: the title turns at the moment itself, not a
    // second later.
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::waitingForLimit(kNow)),
              u("The usage window is back — picking the work up"));
    // The usage window gives the bare time, while the Codex title below puts "Today, " before it.
    // The two waits do not share one date format.
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::waitingForLimit(later)),
              u("Waiting for the usage window · back around ") + f.words.time(later));
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::waitingForCodex(std::nullopt)), u("Waiting for Codex"));
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::waitingForCodex(kNow.addSecs(-1))),
              u("Codex is back — picking the work up"));
    EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::waitingForCodex(later)),
              u("Waiting for Codex · back around Today, ") + f.words.time(later));
    // The expected titles above are built with the same words.time call, so they would still match
    // if it formatted the time wrongly. This line ties it to the real hour.
    EXPECT_TRUE(f.words.time(later).contains(QStringLiteral("12:05")));
}

TEST(PhaseTexts, PeerReadingLines)
{
    TextsFixture f;
    struct Case {
        // Seconds before kNow at which that side began reading; empty means no start is known for
        // it.
        std::optional<qint64> claudeAgo;
        std::optional<qint64> codexAgo;
        bool codexOut;
        const char* text;
    };
    // With both starts known the longer reading sets the clock: 150 s and 330 s give 5:30, not
    // 2:30. A start known for Codex also outweighs codexOut, as the 75 s row shows: it still reads
    // "Codex is still reading · 1:15". The flag changes the words only where Codex has no start.
    const Case cases[] = {
        {150, 330, false, "Claude and Codex are reading this · 5:30"},
        {150, std::nullopt, true, "Claude is reading this · 2:30 — Codex is not taking part"},
        {150, std::nullopt, false, "Claude is still reading · 2:30"},
        {std::nullopt, 75, true, "Codex is still reading · 1:15"},
        {std::nullopt, std::nullopt, true, "Claude is reading this — Codex is not taking part"},
        {std::nullopt, std::nullopt, false, "Claude and Codex are reading this first"},
    };
    for (const Case& c : cases) {
        PeerReading reading;
        if (c.claudeAgo)
            reading.claudeSince = kNow.addSecs(-*c.claudeAgo);
        if (c.codexAgo)
            reading.codexSince = kNow.addSecs(-*c.codexAgo);
        reading.codexOut = c.codexOut;
        reading.claudeOut = true; // never consulted
        EXPECT_EQ(f.texts.peerReadingText(reading), u(c.text));
        // The title of a preparing phase has to be the very same line, so the two ways to reach it
        // cannot drift apart.
        EXPECT_EQ(f.texts.phaseTitle(DirectChatPhase::preparing(reading)), u(c.text));
    }
    // Here the flag alone, without any start time, picks the symbol: one person when Codex is out,
    // two when it takes part.
    PeerReading out;
    out.codexOut = true;
    EXPECT_EQ(PhaseTexts::phaseSymbol(DirectChatPhase::preparing(out)), QStringLiteral("person.wave.2"));
    EXPECT_EQ(PhaseTexts::phaseSymbol(DirectChatPhase::preparing({})), QStringLiteral("person.2.wave.2"));
}

TEST(PhaseTexts, SinceTextIsMinutesAndSecondsNeverHours)
{
    struct Case {
        qint64 msAgo;
        const char* text;
    };
    // Parts of a second are cut off, not rounded: 75'999 ms is still 1:15. A start 5 s in the
    // future is held at 0:00 instead of going negative, and 7'200'000 ms is 7200 s, shown as
    // 120:00 because minutes do not roll over into hours.
    const Case cases[] = {{0, "0:00"}, {400, "0:00"}, {-5000, "0:00"}, {75'000, "1:15"}, {75'999, "1:15"},
                          {7'200'000, "120:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(PhaseTexts::elapsed(kNow.addMSecs(-c.msAgo), kNow), u(c.text)) << c.msAgo;
}

// A chat bound to one running instance. Binding and instance carry the same folder and the same
// session id "s1", which ties the snapshot's instance to this chat; a new case should keep both
// equal.
struct BoundTexts : TextsFixture {
    QUuid chatID;
    QString folder = makeTempDir(QStringLiteral("phase-texts-folder"));

    explicit BoundTexts(const std::function<void(SupervisorInstance&)>& change)
    {
        const Product product = model->products().createProduct(QStringLiteral("Shop"), {}, {});
        chatID = model->conversations().createChat(product.id).id;
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.claudeSessionID = QStringLiteral("s1");
        binding.startedAt = kNow;
        model->conversations().setSession(binding, chatID);
        SupervisorInstance instance;
        instance.slug = QStringLiteral("a");
        instance.projectPath = folder;
        instance.sessionID = QStringLiteral("s1");
        instance.watchdogAlive = true;
        instance.startedAt = kNow;
        // Runs after the defaults are set and before the snapshot is published, so a case can also
        // take defaults back, such as the live watchdog or the start time.
        change(instance);
        SupervisorSnapshot snapshot;
        snapshot.instances = {instance};
        model->setSnapshot(snapshot);
    }
};

TEST(PhaseTexts, ComposerHintByPhase)
{
    struct Case {
        std::function<void(SupervisorInstance&)> change;
        const char* hint;
    };
    // Busy, a pending question and a queued message all give the general hint. The preparing and
    // stopped rows show the same sentence as the phase title, so a change of those titles reaches
    // the composer as well.
    const Case cases[] = {
        {[](SupervisorInstance& i) { i.workerStatus = QStringLiteral("busy"); }, "Reaches the agent at its next stop"},
        {[](SupervisorInstance& i) { i.pendingQuestion = PendingUserQuestion{}; }, "Reaches the agent at its next stop"},
        {[](SupervisorInstance& i) { i.queuedMessageCount = 1; }, "Reaches the agent at its next stop"},
        {[](SupervisorInstance& i) { i.reviewActive = true; }, "Waiting for the review to finish"},
        {[](SupervisorInstance& i) { i.auditState = QStringLiteral("audit_running"); }, "Waiting for the review to finish"},
        {[](SupervisorInstance& i) {
             i.queuedWork = true;
             i.queueWaitReason = QStringLiteral("codex");
         },
         "Waiting for Codex"},
        {[](SupervisorInstance& i) { i.preparing = true; }, "Claude and Codex are reading this first"},
        {[](SupervisorInstance& i) {
             // Three fields together make this case: the watchdog is gone, work is still owed and
             // no start time is left.
             i.watchdogAlive = false;
             i.owesWork = true;
             i.startedAt.reset();
         },
         "Corvathane stopped unexpectedly — Orvane is bringing it back"},
    };
    for (const Case& c : cases) {
        BoundTexts f(c.change);
        EXPECT_EQ(f.texts.composerHint(f.chatID), u(c.hint));
    }
    // Without a chat there is no phase to go by, and the hint falls back to the general one.
    TextsFixture bare;
    EXPECT_EQ(bare.texts.composerHint(std::nullopt), u("Reaches the agent at its next stop"));
}

TEST(PhaseTexts, StatusNoteTakesTheFirstPresentNoteEvenWhenBlank)
{
    struct Case {
        std::optional<QString> codex, claude, degraded;
        std::optional<QString> note;
    };
    // The order is Codex, Claude, degraded, and the first note present wins before it is trimmed.
    // Three spaces from Codex therefore hide "slow" and then trim to nothing, which leaves no note
    // at all.
    const Case cases[] = {
        {u("  Codex is out \n"), u("c"), u("d"), u("Codex is out")},
        {std::nullopt, u("Claude is out"), u("d"), u("Claude is out")},
        {std::nullopt, std::nullopt, u("slow"), u("slow")},
        {u("   "), std::nullopt, u("slow"), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Capturing c by reference is fine here, because the constructor calls the lambda before
        // it returns.
        BoundTexts f([&](SupervisorInstance& i) {
            i.codexUnavailable = c.codex;
            i.claudeUnavailable = c.claude;
            i.degradedNote = c.degraded;
        });
        EXPECT_EQ(f.texts.chatStatusNote(f.chatID), c.note);
    }
}

TEST(PhaseTexts, NowLineOnlyForABusyWorker)
{
    for (const bool busy : {true, false}) {
        BoundTexts f([&](SupervisorInstance& i) {
            if (busy)
                i.workerStatus = QStringLiteral("busy");
            else
                i.reviewActive = true;
        });
        QHash<QString, WorkerActivityLine> lines;
        // Activity is keyed by the folder, so the key has to be the one the instance was given.
        // The same line is present in both rounds; only the worker's state differs.
        lines.insert(f.folder, WorkerActivityLine{QStringLiteral("Editing %@"), QStringLiteral("main.cpp"), kNow});
        f.model->setWorkerActivity(lines);
        const auto line = f.texts.chatNowLine(f.chatID);
        // The "%@" stays unfilled and the file name travels beside it as a separate field.
        if (busy)
            EXPECT_EQ(line, (NowLine{QStringLiteral("Editing %@"), std::nullopt, std::nullopt, QStringLiteral("main.cpp")}));
        else
            EXPECT_EQ(line, std::nullopt);
    }
}

} // namespace
} // namespace orvane::test
