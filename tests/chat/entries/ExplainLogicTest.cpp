/*
 * Checks how the state of an explanation row is worked out from a result, its context and a set of
 * sources, then how that state decides what is shown. readable() supplies a context that can be
 * explained, and written() supplies an explanation whose fingerprint matches the context it is
 * given, so a test can change one input and watch the outcome move. Later tests cover finished
 * turns and tasks, the background wording, the fold toggle and the Ukrainian and Russian tables.
 * The tests share only the helpers and a constant anchor, so they can run in any order.
 */
#include "EntriesTestSupport.h"

#include "chat/explain/ExplainRowState.h"
#include "chat/find/FoldedByDefault.h"
#include "persistence/ExplanationStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTranslator>

namespace orvane {
namespace explainlogic {

ExplainContext readable()
{
    ExplainContext c;
    c.headline = "One answer";
    c.prose = "Renamed the module.";
    return c;
}

// Stands in for an explanation stored earlier. The language defaults to English because the
// staleness test leaves Sources::language unset and still expects a fresh result.
Explanation written(const ExplainContext& context, ExplainProfile depth, const QString& profile = {},
                    const QString& language = "English")
{
    Explanation e;
    e.text = depth == ExplainProfile::Brief ? "In short." : "Step one.";
    e.profile = profile;
    e.languageName = language;
    // The fingerprint covers profile, language and depth as well as the context. It has to be
    // built from the same values as the fields above, or the explanation would look stale from the
    // start.
    e.fingerprint = context.cacheKey(profile, language,
                                     depth == ExplainProfile::Brief ? ExplainContext::Depth::Brief
                                                                    : ExplainContext::Depth::StepByStep);
    // A fixed time keeps two calls with the same arguments identical.
    e.at = QDateTime(QDate(2026, 3, 4), QTime(14, 5));
    return e;
}

const ExplainAnchor kAnchor = ExplainAnchor::turn(QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}")));

TEST(ExplainRowState, AvailableOnlyForAFinishedReadableResultWithLearningOn)
{
    struct Case {
        const char* name;
        ExplainRows::Result result;
        bool learning;
        ExplainContext context;
        bool available;
    };
    ExplainContext steps;
    steps.steps = {"Read a file"};
    ExplainContext problems;
    problems.problems = {"It broke"};
    ExplainContext consults;
    consults.consults = {"Codex was asked"};
    ExplainContext blank;
    // A headline alone gives nothing to explain, and prose made only of whitespace counts as
    // empty.
    blank.headline = "Only a headline";
    blank.prose = "  \n ";
    using enum ExplainRows::Result;
    // The first four rows show that prose, steps, problems or consults are each enough on their
    // own. The last three each break one condition and leave the other two met, so a failure
    // points at one rule.
    const Case cases[] = {
        {"all there", Finished, true, readable(), true},
        {"steps only", Finished, true, steps, true},
        {"problems only", Finished, true, problems, true},
        {"consults only", Finished, true, consults, true},
        {"nothing readable", Finished, true, blank, false},
        {"not finished", Unfinished, true, readable(), false},
        {"learning off", Finished, false, readable(), false},
    };
    for (const Case& c : cases) {
        ExplainRows::Sources sources;
        sources.learningEnabled = c.learning;
        EXPECT_EQ(ExplainRows::state(kAnchor, c.result, c.context, sources).available, c.available) << c.name;
    }
}

TEST(ExplainRowState, RunningStaleAndFailureComeFromTheAnchorsKeys)
{
    const ExplainContext context = readable();
    const QString briefKey = ExplanationStore::key(kAnchor, ExplainProfile::Brief);
    const QString stepsKey = ExplanationStore::key(kAnchor, ExplainProfile::StepByStep);
    ExplainRows::Sources sources;
    sources.learningEnabled = true;
    // The uneven spacing is deliberate: the same raw text goes to written() and to the state, and
    // both must lead to the same fingerprint for the row to be fresh.
    sources.readerProfile = "a  baker\nwho bakes";
    // The second key has the same id and the Brief depth but belongs to a task. If keys left out
    // the kind of anchor, briefRunning would turn true below.
    sources.inFlight = {stepsKey, ExplanationStore::key(ExplainAnchor::task(kAnchor.id()), ExplainProfile::Brief)};
    sources.failures = {{stepsKey, "steps failed"}, {briefKey, "brief failed"}};
    // The lambda holds sources and context by reference. Copies of sources made later therefore
    // still return the explanation written for the original background and context.
    sources.stored = [&](ExplainProfile depth) -> std::optional<Explanation> {
        if (depth == ExplainProfile::Brief)
            return written(context, depth, sources.readerProfile);
        return std::nullopt;
    };
    ExplainState s = ExplainRows::state(kAnchor, ExplainRows::Result::Finished, context, sources);
    EXPECT_FALSE(s.briefRunning);
    // The task of the same id is another anchor.
    EXPECT_TRUE(s.stepByStepRunning);
    EXPECT_TRUE(s.running());
    EXPECT_FALSE(s.stale);
    // Both depths have failed here, and the brief failure is the one reported.
    EXPECT_EQ(s.failure, QString("brief failed"));
    EXPECT_EQ(s.shown()->text, QString("In short."));

    // Another background, language or context makes the written one stale.
    for (const auto& change : std::vector<std::function<void(ExplainRows::Sources&, ExplainContext&)>>{
             [](ExplainRows::Sources& s, ExplainContext&) { s.readerProfile = "a pilot"; },
             [](ExplainRows::Sources& s, ExplainContext&) { s.language = "Ukrainian"; },
             [](ExplainRows::Sources&, ExplainContext& c) { c.prose += " And then some."; }}) {
        // Only the current side changes, on fresh copies for each round, so each change has to
        // cause staleness by itself.
        ExplainRows::Sources changed = sources;
        ExplainContext now = context;
        change(changed, now);
        changed.stored = sources.stored;
        EXPECT_TRUE(ExplainRows::state(kAnchor, ExplainRows::Result::Finished, now, changed).stale);
    }
    // With the brief failure gone, the step by step failure comes through.
    sources.failures.remove(briefKey);
    EXPECT_EQ(ExplainRows::state(kAnchor, ExplainRows::Result::Finished, context, sources).failure, QString("steps failed"));
}

TEST(ExplainRowState, VisibleWhileOfferedOrWrittenEarlier)
{
    const ExplainContext context = readable();
    struct Case {
        const char* name;
        bool available;
        std::optional<Explanation> brief;
        std::optional<Explanation> steps;
        bool visible;
        bool section;
    };
    // The two depths differ in text and fingerprint, which lets the "both" row count as two
    // separate explanations.
    const auto brief = written(context, ExplainProfile::Brief);
    const auto steps = written(context, ExplainProfile::StepByStep);
    // An explanation already written keeps the row visible even when nothing can be offered. The
    // section needs a step by step text that isn't just the brief again: the last row passes the
    // same value twice and expects no section.
    const Case cases[] = {
        {"nothing, not available", false, std::nullopt, std::nullopt, false, false},
        {"offer", true, std::nullopt, std::nullopt, true, false},
        {"written earlier, learning off", false, brief, std::nullopt, true, false},
        {"only step by step", false, std::nullopt, steps, true, true},
        {"both", true, brief, steps, true, true},
        {"step by step equal to brief", true, brief, brief, true, false},
    };
    for (const Case& c : cases) {
        ExplainState s;
        s.available = c.available;
        s.brief = c.brief;
        s.stepByStep = c.steps;
        EXPECT_EQ(ExplainRows::visible(s), c.visible) << c.name;
        EXPECT_EQ(ExplainRows::showsStepByStepSection(s), c.section) << c.name;
    }
}

TEST(ExplainRowState, FinishedTurnsAndTasks)
{
    ConversationEntry e = test::message(ConversationEntry::Kind::Foreman, "Done.");
    // Three things must hold together: a Foreman entry, the finished flag, and no hidden notice.
    // The steps below switch them one at a time.
    EXPECT_FALSE(ExplainRows::turnFinished(e));
    e.turnFinished = true;
    EXPECT_TRUE(ExplainRows::turnFinished(e));
    e.hiddenNotice = true;
    EXPECT_FALSE(ExplainRows::turnFinished(e));
    ConversationEntry user = test::message(ConversationEntry::Kind::User, "hi");
    user.turnFinished = true;
    EXPECT_FALSE(ExplainRows::turnFinished(user));

    using W = WorkState;
    // Finished means the work has ended, not that it succeeded, so Partial, Failed and Stopped
    // count too.
    for (W w : {W::ReportReady, W::Done, W::Partial, W::Failed, W::Stopped})
        EXPECT_TRUE(ExplainRows::taskFinished(w)) << int(w);
    for (W w : {W::Planned, W::Running, W::NeedsAnswer, W::Paused})
        EXPECT_FALSE(ExplainRows::taskFinished(w)) << int(w);
}

TEST(ExplainRowState, BackgroundWordsAndTheOfferLines)
{
    EXPECT_EQ(ExplainRows::backgroundWords("  a\tbaker \n\n who  bakes  "), QString("a baker who bakes"));
    // This is 500 characters, cut to 240. Since 240 is exactly 48 times "word ", a plain cut ends
    // on a space, and trimming after the cut would give 239.
    const QString long_ = QString("word ").repeated(100);
    EXPECT_EQ(ExplainRows::backgroundWords(long_).size(), 240);
    EXPECT_EQ(ExplainRows::offerNote(""), QString("In plain words."));
    // Markup and a place marker typed by the reader must come out unchanged. A further arg() call
    // on the finished line would replace the %1.
    EXPECT_EQ(ExplainRows::offerNote("a <b>baker</b> %1"), QString("Through what you already know: a <b>baker</b> %1"));
    EXPECT_TRUE(ExplainRows::offerHelp("").contains("in plain words"));
    EXPECT_TRUE(ExplainRows::offerHelp("a baker").contains("through the background you set in Settings"));
}

// The card starts open; a press always flips whether it shows open (e expanded, o overruled, f find here).
TEST(ExplainRowState, FoldToggleRowByRow)
{
    struct Case {
        bool e, o, f;
        bool e2, o2;
    };
    // With find elsewhere, a press flips expanded and leaves overruledFind false. With find here,
    // closing takes both expanded false and overruledFind true: from true, false the press gives
    // false, true.
    const Case cases[] = {
        {false, false, false, true, false}, {true, false, false, false, false}, {true, true, false, false, false},
        {false, false, true, false, true},  {false, true, true, true, false},   {true, false, true, false, true},
        {true, true, true, false, true},
    };
    for (const Case& c : cases) {
        FoldedByDefault fold{c.e, c.o};
        const auto place = c.f ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere;
        // Must be read before toggle(), which changes the fold in place.
        const bool wasOpen = fold.isOpen(place);
        fold.toggle(place);
        EXPECT_EQ(fold.expanded, c.e2) << c.e << c.o << c.f;
        EXPECT_EQ(fold.overruledFind, c.o2) << c.e << c.o << c.f;
        EXPECT_NE(fold.isOpen(place), wasOpen) << c.e << c.o << c.f;
    }
}

} // namespace explainlogic
} // namespace orvane

namespace orvane {
namespace explainlogic {

// The explanation's words, the checkpoint card's headline and note (kept beside their record,
// shown by the card) and the names summary's plural, in Ukrainian and Russian.
TEST(HeldTexts, TablesAreCompleteWithPluralForms)
{
    const QStringList explainKeys = test::uiTextKeys("src/chat/explain");
    // An empty key list would let the translation checks below pass without testing anything.
    ASSERT_GE(explainKeys.size(), 5);
    // Translations are looked up by source text, so these must match the keys character for
    // character, including the curly quotes and the %1$@ markers.
    const QStringList heavyKeys{
        "With these files the checkpoint would take %1$@, over its %2$@ limit. They are where you left them, and "
        "nothing was changed.",
        "A file here is bigger than a checkpoint takes in one piece (%@). It is where you left it, and nothing was "
        "changed.",
        "Git already tracks the files marked “in git”, and a rule cannot leave them out. Commit them yourself or move "
        "them out of the folder.",
        "Even with the rest left out, the checkpoint would still be too big.",
        "There are more big files. The rest will be listed after these."};
    for (const char* language : {"uk", "ru"}) {
        // Comparing with an empty list makes a failure print the keys that lack a translation.
        EXPECT_EQ(test::untranslatedKeys(QString(":/i18n/chat_explain_%1.qm").arg(language), explainKeys), QStringList())
            << language;
        EXPECT_EQ(test::untranslatedKeys(QString(":/i18n/chat_held_%1.qm").arg(language), heavyKeys), QStringList())
            << language;
        for (const char* table : {"chat_held", "chat_delivery"}) {
            QTranslator translator;
            ASSERT_TRUE(translator.load(QString(":/i18n/%1_%2.qm").arg(table, language)));
            // These numbers reach the three plural forms of both languages: 1 and 21 share one, 2
            // takes the second and 5 the third. A missing entry comes back empty, so looking for
            // the marker catches that as well as a translation that dropped it.
            for (int n : {1, 2, 5, 21})
                EXPECT_TRUE(translator.translate("orvane", "and %lld more", nullptr, n).contains("%lld"))
                    << table << language << n;
        }
    }
}

} // namespace explainlogic
} // namespace orvane
