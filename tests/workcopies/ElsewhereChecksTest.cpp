/*
 * Tests how check results for folders outside a run's main folder are worked out, merged into a
 * list and reported to a chat. The first tests hand built evidence straight to
 * ElsewhereResult::fromEvidence, elsewhereResultText and assemble. The later ones drive a whole
 * ElsewhereChecks through ChecksFixture, whose scripted engine answers evidence requests at once
 * but queues the answers to verifyElsewhere, so the test decides when a check ends. The last two
 * tests destroy the ElsewhereChecks while an answer is still due and expect that nothing arrives.
 */
#include "app/wiring/WorkCopiesWiring.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "workcopies/ElsewhereChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Verdict = ElsewhereResult::Verdict;

// The notices the checks post, into the model as the application's wiring hands them over.
std::function<void(ToastMessage)> toastsOf(AppModel& model)
{
    // The lambda holds the model by reference, so the model must outlive whatever keeps this
    // function.
    return [&model](ToastMessage toast) { model.postToast(std::move(toast)); };
}

// The defaults give a criterion with a usable command and no artifact. To build an inconclusive
// one that does not count, a test has to pass its own command or note.
EvidenceCriterion criterionOf(const char* name, CriterionStatus status, const char* artifact = "",
                            const char* command = "make test", const char* note = "")
{
    EvidenceCriterion c;
    c.criterion = u(name);
    c.status = status;
    c.artifact = u(artifact);
    c.command = u(command);
    c.note = u(note);
    return c;
}

Evidence evidenceOf(std::vector<EvidenceCriterion> criteria)
{
    Evidence e;
    e.criteria = std::move(criteria);
    return e;
}

TEST(ElsewhereResult, VerdictsFromCriteria)
{
    using S = CriterionStatus;
    // `expected` is compared as a whole: verdict, then criterion names in order, then artifact.
    struct Case {
        const char* name;
        Evidence evidence;
        ElsewhereResult expected;
    };
    // In the first row the failures outweigh the pass, the names hold only the failed criteria,
    // and the artifact is lint.log because the earlier failure, tests, has an empty one. In the
    // third row ui drops out for its command "(none available)" and look for its note, so the one
    // pass decides the verdict. Skipped and Unknown criteria give the same result as no criteria.
    const std::vector<Case> cases = {
        {"one failure among passes",
         evidenceOf({criterionOf("build", S::Pass), criterionOf("tests", S::Fail, ""), criterionOf("lint", S::Fail, "lint.log")}),
         {Verdict::Failed, {u("tests"), u("lint")}, u("lint.log")}},
        {"unfinished", evidenceOf({criterionOf("build", S::Pass), criterionOf("ui", S::Inconclusive, "ui.log")}),
         {Verdict::Unfinished, {u("ui")}, u("ui.log")}},
        {"inconclusive without a command does not count",
         evidenceOf({criterionOf("build", S::Pass), criterionOf("ui", S::Inconclusive, "", "(none available)"),
                   criterionOf("look", S::Inconclusive, "", "x", "no automated verification available here")}),
         {Verdict::Passed, {u("build")}, std::nullopt}},
        {"all skipped", evidenceOf({criterionOf("a", S::Skipped), criterionOf("b", S::Unknown)}),
         {Verdict::NothingToRun, {}, std::nullopt}},
        {"empty", evidenceOf({}), {Verdict::NothingToRun, {}, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElsewhereResult::fromEvidence(c.evidence), c.expected) << c.name;
}

TEST(ElsewhereResult, SentencesAndAttention)
{
    EXPECT_EQ(ElsewhereChecks::elsewhereResultText(u("api"), Verdict::Passed, {u("build"), u("tests")}),
              u("Checks in “api” passed: build, tests."));
    // The name "x" is passed in but must not show up: this sentence names only the folder.
    EXPECT_EQ(ElsewhereChecks::elsewhereResultText(u("api"), Verdict::NothingToRun, {u("x")}),
              u("Nothing in “api” could be checked automatically."));
    UncheckedFolders list;
    EXPECT_FALSE(list.needsAttention());
    list.folders.push_back({u("/a"), u("a"), std::nullopt, ElsewhereResult{Verdict::Passed, {}, {}}});
    EXPECT_FALSE(list.needsAttention());
    // A folder without a result asks for attention even while canCheck is off, whereas the passed
    // folder added before it did not.
    list.folders.push_back({u("/b"), u("b"), std::nullopt, std::nullopt});
    list.canCheck = false;
    EXPECT_TRUE(list.needsAttention());
}

// The run's evidence at `runAt`, naming /work/api (digest "d1") and /work/web (no digest).
DatedEvidence runWithOthers(const QDateTime& runAt)
{
    DatedEvidence run;
    run.at = runAt;
    run.runID = u("run-1");
    run.runIsLive = true;
    run.evidence.primaryUntouched = true;
    // The slash on /work/web/ is deliberate. Tests key their checks and known folders by
    // "/work/web", so the lookup works only if both sides go through the canonical function.
    run.evidence.unverifiedElsewhere = {u("/work/api"), u("/work/web/")};
    run.evidence.unverifiedElsewhereDigests.insert(u("/work/api"), u("d1"));
    return run;
}

// Serves as the canonical function for assemble and for both engines below. It drops a single
// slash: "/work/web/" becomes "/work/web", and a path without one comes back unchanged.
QString withoutSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

TEST(ElsewhereChecks, FreshnessNamesAndHiding)
{
    const DatedEvidence run = runWithOthers(kNow);
    const ElsewhereResult passed{Verdict::Passed, {u("build")}, {}};
    // The first two entries name the same folder once the slash is gone, and the expectations
    // below take name and project from the second. The true flag on the Web entry leaves its name
    // in use but its projectID unset.
    const std::vector<ElsewhereChecks::KnownFolder> known = {
        {u("/work/api/"), u("Old name"), QUuid::createUuid(), false},
        {u("/work/api"), u("API"), QUuid::createUuid(), false},
        {u("/work/web"), u("Web"), QUuid::createUuid(), true},
    };
    struct Case {
        const char* name;
        QDateTime checkAt;
        QString digest;
        bool counts;
    };
    // The run is at kNow with digest "d1" for /work/api. A check one second later counts although
    // "zz" differs. A check 60 seconds earlier counts only if its digest is "d1", so "d2" leaves
    // the folder without a result.
    for (const Case& c : std::vector<Case>{{"newer check counts whatever its digest", kNow.addSecs(1), u("zz"), true},
                                           {"older check with the run's digest", kNow.addSecs(-60), u("d1"), true},
                                           {"older check with another digest", kNow.addSecs(-60), u("d2"), false}}) {
        QHash<QString, UncheckedFolders::Checked> checks;
        checks.insert(u("/work/api"), {passed, c.checkAt, c.digest});
        // Neither the run nor this check has a digest for the folder. Two missing digests would
        // compare equal, so this entry catches a comparison that forgets to ask whether the run
        // recorded one.
        checks.insert(u("/work/web"), {passed, kNow.addSecs(-60), QString()});
        const auto list = ElsewhereChecks::assemble(run, checks, known, u("Shop"), std::nullopt, withoutSlash);
        ASSERT_TRUE(list) << c.name;
        ASSERT_EQ(list->folders.size(), 2U);
        EXPECT_EQ(list->folders[0].result.has_value(), c.counts) << c.name;
        // An older check of a folder the run recorded no digest for never counts.
        EXPECT_FALSE(list->folders[1].result) << c.name;
        EXPECT_EQ(list->folders[0].name, u("API"));
        EXPECT_EQ(list->folders[0].projectID, known[1].projectID);
        EXPECT_EQ(list->folders[1].name, u("Web"));
        EXPECT_FALSE(list->folders[1].projectID);
        // The path is kept as the run wrote it, slash included. Only lookups use the canonical
        // form.
        EXPECT_EQ(list->folders[1].path, u("/work/web/"));
        EXPECT_TRUE(list->canCheck);
        EXPECT_TRUE(list->primaryUntouched);
        EXPECT_EQ(list->runID, u("run-1"));
    }
    // The fifth argument is a time that hides the list when it is later than the run: one second
    // after gives no list, one second before still gives one.
    EXPECT_FALSE(ElsewhereChecks::assemble(run, {}, known, u("Shop"), kNow.addSecs(1), withoutSlash));
    EXPECT_TRUE(ElsewhereChecks::assemble(run, {}, known, u("Shop"), kNow.addSecs(-1), withoutSlash));
    const auto unknown = ElsewhereChecks::assemble(run, {}, {}, u("Shop"), std::nullopt, withoutSlash);
    ASSERT_TRUE(unknown);
    // With no known folder to take a name from, the last part of the path is used, and the
    // trailing slash of "/work/web/" must not make that part empty.
    EXPECT_EQ(unknown->folders[1].name, u("web"));
    DatedEvidence none = run;
    none.evidence.unverifiedElsewhere.clear();
    // A run that names no other folder gives no list at all, not a list with zero folders.
    EXPECT_FALSE(ElsewhereChecks::assemble(none, {}, known, u("Shop"), std::nullopt, withoutSlash));
}

// The record as the engine's checks write it for a run that changed another folder it was
// given (the fixture the engine's own test compares with): the card lists that folder, not
// yet checked, and a check whose digest is the one the run left there counts.
TEST(ElsewhereChecks, TheEnginesRecordOfAnotherChangedFolderMakesTheCard)
{
    // The path is built from ORVANE_SOURCE_DIR, so the test needs that variable set to the source
    // tree.
    QFile file(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/fixtures/engine/evidence-elsewhere.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto evidence = Evidence::decode(file.readAll());
    ASSERT_TRUE(evidence);
    DatedEvidence run;
    run.at = kNow;
    run.runID = u("run-1");
    run.runIsLive = true;
    run.evidence = *evidence;
    const auto list = ElsewhereChecks::assemble(run, {}, {}, u("App"), std::nullopt, withoutSlash);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->folders.size(), 1U);
    EXPECT_EQ(list->folders[0].path, u("/home/me/lib one"));
    EXPECT_EQ(list->folders[0].name, u("lib one"));
    EXPECT_FALSE(list->folders[0].result);
    EXPECT_TRUE(list->primaryUntouched);
    EXPECT_TRUE(list->needsAttention());

    QHash<QString, UncheckedFolders::Checked> checks;
    // The check is 60 seconds older than the run, so only its digest can make it count. It must
    // equal the digest in the fixture file, and a change to one needs the same change to the
    // other.
    checks.insert(u("/home/me/lib one"), {ElsewhereResult{Verdict::Passed, {u("tests")}, {}}, kNow.addSecs(-60), u("fedcba9876543210")});
    const auto checked = ElsewhereChecks::assemble(run, checks, {}, u("App"), std::nullopt, withoutSlash);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(checked->folders[0].result);
    EXPECT_FALSE(checked->needsAttention());
}

// What the chats would keep while a check runs.
struct FakeElsewhereNeighbours final : ElsewhereCheckNeighbours {
    // Chats listed here must not start a check. Tests fill the set by hand.
    QSet<QUuid> moving;
    // The folders being checked, by chat. A chat has an entry only while at least one of its
    // checks runs.
    QHash<QUuid, QSet<QString>> checking;
    // Goes up when a check finishes, not when it starts.
    int revision = 0;

    [[nodiscard]] bool movingFolder(const QUuid& chatID) const override { return moving.contains(chatID); }
    [[nodiscard]] QSet<QString> checkingElsewhere(const QUuid& chatID) const override { return checking.value(chatID); }
    void beginCheckElsewhere(const QUuid& chatID, const QString& folder) override { checking[chatID].insert(folder); }
    void finishCheckElsewhere(const QUuid& chatID, const QString& folder) override
    {
        checking[chatID].remove(folder);
        // Drops the chat with its last folder, so that a test can ask `checking.contains(chat)` to
        // see whether anything still runs.
        if (checking[chatID].isEmpty())
            checking.remove(chatID);
        ++revision;
    }
};

// The engine as the test scripts it: the run's evidence, the newest check of each folder, and
// checks that wait until the test answers them. Folders compare without a trailing slash.
struct ScriptedElsewhereEngine final : ElsewhereEngineNeighbours {
    std::optional<DatedEvidence> run;
    // Keys must have no trailing slash, because evidenceInFolders strips the slash from the folder
    // before it looks it up.
    QHash<QString, DatedEvidence> newest;
    QList<std::function<void()>> pendingChecks;
    int verifyCalls = 0;
    // The answer for queued checks. It is read when a queued check is run, not when it is queued.
    ElsewhereEvidence verdict;

    void runEvidence(const QString&, const std::optional<QString>&, const std::optional<QString>&, QObject*,
                     ElsewhereAnswer<std::optional<DatedEvidence>> done) override
    {
        // Answers before returning, which is what lets ChecksFixture::load collect a list without
        // an event loop.
        done(run);
    }
    void evidenceInFolders(const QStringList&, const QString& folder, QObject*,
                           ElsewhereAnswer<std::optional<DatedEvidence>> done) override
    {
        const auto found = newest.constFind(withoutSlash(folder));
        done(found == newest.constEnd() ? std::nullopt : std::optional(*found));
    }
    void verifyElsewhere(const QString&, const QString&, const std::optional<QString>&, QObject*,
                         ElsewhereAnswer<ElsewhereEvidence> done) override
    {
        ++verifyCalls;
        // Captures `this`, so the engine must still exist when the test runs the closure. `done`
        // is copied and may be called after the ElsewhereChecks that passed it has gone.
        pendingChecks.append([this, done] { done(verdict); });
    }
    QString canonical(const QString& path) const override { return withoutSlash(path); }
};

// Joins a real model and chat to the scripted neighbours and engine. `checks` is declared last so
// that it is destroyed first, while the model, neighbours and engine it works with still exist.
struct ChecksFixture {
    FakeElsewhereNeighbours neighbours;
    ScriptedElsewhereEngine engine;
    ModelFixture base{QStringLiteral("elsewhere")};
    AppModel* model = nullptr;
    Chat chat;
    // These references are short names for the engine's own fields, so `f.run = ...` scripts the
    // engine directly. They have to come after `engine`, which they are bound to.
    std::optional<DatedEvidence>& run = engine.run;
    QHash<QString, DatedEvidence>& newest = engine.newest;
    QList<std::function<void()>>& pendingChecks = engine.pendingChecks;
    int& verifyCalls = engine.verifyCalls;
    ElsewhereEvidence& verdict = engine.verdict;
    std::unique_ptr<ElsewhereChecks> checks;

    ChecksFixture()
    {
        model = &base.open();
        const QUuid productID = model->products().createProduct(QStringLiteral("Shop"), {}, QString()).id;
        chat = model->conversations().createChat(productID);
        ChatSessionBinding binding;
        // The load test expects the primary name "shop", the last part of this path, and not the
        // product's name "Shop".
        binding.projectPath = QStringLiteral("/work/shop");
        binding.claudeSessionID = QStringLiteral("s1");
        model->conversations().setSession(binding, chat.id);
        checks = std::make_unique<ElsewhereChecks>(model->conversations(), model->clock(), toastsOf(*model), neighbours, engine);
    }

    std::optional<UncheckedFolders> load()
    {
        // The outer optional tells whether the callback ran, the inner one whether it brought a
        // list. A single optional could not tell "no answer yet" from "no list".
        std::optional<std::optional<UncheckedFolders>> answer;
        QObject context;
        checks->loadUncheckedFolders(chat.id, &context, [&](std::optional<UncheckedFolders> list) { answer = list; });
        // The answer must have come before loadUncheckedFolders returned, so this helper works
        // only with an engine that answers at once.
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::nullopt);
    }

    // Keeps only the Event entries, in the order the store returns them, so tests can index the
    // outcomes posted so far.
    [[nodiscard]] QList<ConversationEntry> events() const
    {
        QList<ConversationEntry> out;
        for (const ConversationEntry& e : model->conversations().entriesInChat(chat.id)) {
            if (e.kind == ConversationEntry::Kind::Event)
                out.append(e);
        }
        return out;
    }
};

TEST(ElsewhereChecks, LoadsTheListWithTheNewestChecks)
{
    ChecksFixture f;
    EXPECT_FALSE(f.load());
    f.run = runWithOthers(kNow);
    DatedEvidence check;
    // Thirty seconds after the run, so the check counts although it carries no digest.
    check.at = kNow.addSecs(30);
    check.evidence = evidenceOf({criterionOf("tests", CriterionStatus::Fail, "tests.log")});
    f.newest.insert(u("/work/api"), check);
    const auto list = f.load();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->folders.size(), 2U);
    ASSERT_TRUE(list->folders[0].result);
    EXPECT_EQ(list->folders[0].result->verdict, Verdict::Failed);
    EXPECT_EQ(list->primaryName, u("shop"));

    ConversationEntry said;
    said.id = QUuid::createUuid();
    said.productID = f.chat.productID;
    said.chatID = f.chat.id;
    said.kind = ConversationEntry::Kind::User;
    // Five seconds after the run but 25 before the check. The list still goes away, so it is the
    // run's time that a user's message is measured against, not the time of the newest check.
    said.at = kNow.addSecs(5);
    said.text = QStringLiteral("next");
    f.model->conversations().append(said);
    EXPECT_FALSE(f.load());
}

TEST(ElsewhereChecks, NoChatShowsNoList)
{
    ChecksFixture f;
    f.run = runWithOthers(kNow);
    std::optional<std::optional<UncheckedFolders>> answer;
    // Without a chat the callback still runs, and before the call returns: the outer optional is
    // set and the inner one is empty.
    f.checks->loadUncheckedFolders(std::nullopt, nullptr, [&](auto list) { answer = list; });
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
}

// One check per folder and chat at a time; the outcome is posted, and a failure twice.
TEST(ElsewhereChecks, RunsOneCheckAtATimeAndReportsTheOutcome)
{
    ChecksFixture f;
    const UncheckedFolders::Folder api{u("/work/api"), u("API"), std::nullopt, std::nullopt};
    f.verdict.value = ElsewhereEvidence::Found{evidenceOf({criterionOf("tests", CriterionStatus::Pass)})};
    f.checks->runChecksElsewhere(f.chat.id, api, u("run-1"));
    // The first check is still waiting in pendingChecks, so this call for the same chat and folder
    // must not reach the engine.
    f.checks->runChecksElsewhere(f.chat.id, api, u("run-1"));
    EXPECT_EQ(f.verifyCalls, 1);
    EXPECT_TRUE(f.neighbours.checking.value(f.chat.id).contains(u("/work/api")));
    EXPECT_EQ(f.neighbours.revision, 0);
    // Takes the queued answer out and runs it. Finishing the check and posting its event both
    // happen inside this call.
    f.pendingChecks.takeFirst()();
    EXPECT_FALSE(f.neighbours.checking.contains(f.chat.id));
    EXPECT_EQ(f.neighbours.revision, 1);
    ASSERT_EQ(f.events().size(), 1);
    EXPECT_EQ(f.events()[0].text, u("Checks in “API” passed: tests."));
    EXPECT_EQ(f.events()[0].tone, ConversationEntry::Tone::Good);

    // Set before the second check is answered. The folder can be checked again because the first
    // check has finished.
    f.verdict.value = ElsewhereEvidence::NotInRun{};
    f.checks->runChecksElsewhere(f.chat.id, api, u("run-1"));
    f.pendingChecks.takeFirst()();
    ASSERT_EQ(f.events().size(), 2);
    EXPECT_EQ(f.events()[1].text, u("Could not check “API”: this run no longer has a record of that folder."));
    EXPECT_EQ(f.events()[1].tone, ConversationEntry::Tone::Problem);
    ASSERT_FALSE(f.model->toasts().isEmpty());
    // A check that could not be made is told twice, as an event in the chat and as an error toast
    // with the same text.
    EXPECT_EQ(f.model->toasts().last().text, f.events()[1].text);
    EXPECT_EQ(f.model->toasts().last().kind, ToastMessage::Kind::Error);

    f.neighbours.moving = {f.chat.id};

    f.checks->runChecksElsewhere(f.chat.id, api, u("run-1"));
    // Two checks have reached the engine so far. The third call adds none, because the chat is in
    // `moving`.
    EXPECT_EQ(f.verifyCalls, 2);
}

TEST(ElsewhereChecks, TheRunsEvidenceIsReadInTheBackgroundAndDroppedWithTheChecks)
{
    ChecksFixture f;
    // The model's engine, folders compared as the fixture does.
    struct ReadingEngine final : ModelElsewhereEngine {
        using ModelElsewhereEngine::ModelElsewhereEngine;
        QString canonical(const QString& path) const override { return withoutSlash(path); }
    } engine(*f.model);
    auto reading =
        std::make_unique<ElsewhereChecks>(f.model->conversations(), f.model->clock(), toastsOf(*f.model), f.neighbours, engine);
    QObject context;
    std::optional<std::optional<UncheckedFolders>> answer;
    reading->loadUncheckedFolders(f.chat.id, &context, [&](std::optional<UncheckedFolders> list) { answer = list; });
    // The answer has to come back through this thread's event loop, which has not run since the
    // call.
    EXPECT_FALSE(answer.has_value()) << "the engine's files are not read on the caller's thread";
    ASSERT_TRUE(waitFor("the run's evidence", [&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt) << "the engine has no record of this run";

    bool answered = false;
    reading->loadUncheckedFolders(f.chat.id, &context, [&](std::optional<UncheckedFolders>) { answered = true; });
    // Destroys the checks while the read may still be under way. `context` stays alive, so a
    // dropped answer is due to the checks being gone and not to the receiver.
    reading.reset();
    // Waits for the background read, then delivers whatever it posted to this thread. Without
    // these steps `answered` could be false merely because the answer had not arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(ElsewhereChecks, AnAnswerAfterTheChecksAreGoneIsDropped)

{
    ChecksFixture f;
    f.checks->runChecksElsewhere(f.chat.id, {u("/work/api"), u("API"), std::nullopt, std::nullopt}, std::nullopt);
    // The closure is taken out before the checks are destroyed. The engine it points to belongs to
    // the fixture and is still there, so only the ElsewhereChecks is missing when it runs.
    auto pending = f.pendingChecks.takeFirst();
    f.checks.reset();
    pending();
    EXPECT_TRUE(f.events().isEmpty());
}

} // namespace
} // namespace orvane::test
