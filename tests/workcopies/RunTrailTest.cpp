/*
 * Checks how the record of a worker's run is read on another thread and then posted into a
 * product's conversation. The fixture stands in for the trail's neighbours: it supplies the
 * reader, answers with steps set by the test and collects the notes, while real stores hold the
 * entries. A read with steps ends as a Foreman entry in the store, one without steps as a note in
 * the fixture's list. Tests set the answer and the gate before they call readTrail, then wait for
 * the result, because it arrives later. The heading, entry and wording tests call static functions
 * and need no read.
 */
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "workcopies/RunTrail.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace orvane::test {
namespace {

using EntryKind = ConversationEntry::Kind;

// The trail's neighbours record its notes and answer its reads with the test's trail.
struct TrailFixture : RunTrailNeighbours {
    ModelFixture base{QStringLiteral("trail")};
    AppModel* model = nullptr;
    QUuid productID;
    QList<std::pair<QString, std::optional<QUuid>>> notes;
    WorkerTrail::Trail answer;
    // Atomic because the reader counts on its own thread while the test reads the number. Mutable
    // because trailReader is const, so its lambda sees a const fixture.
    mutable std::atomic<int> reads{0};
    // Starts with no permits, so a gated reader stops until the test releases one. The reader
    // holds its own share, which keeps the semaphore alive for as long as a reader may be waiting
    // on it.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    bool gated = false;
    // Declared last, so it is destroyed first, while the stores, the answer and the notes it
    // refers to still exist.
    std::unique_ptr<RunTrail> trail;

    TrailFixture()
    {
        model = &base.open();
        productID = model->products().createProduct(QStringLiteral("Shop"), {}, QString()).id;
        model->conversations().createChat(productID);
        trail = std::make_unique<RunTrail>(model->conversations(), model->clock(), *this);
    }

    void postForemanMessage(ConversationStore&, const QDateTime&, const QString& text, const QUuid&,
                            const std::optional<QUuid>& taskID) override
    {
        notes.append({text, taskID});
    }
    TrailReader trailReader() const override
    {
        return [this, gate = gate](const BacklogTask&) {
            ++reads;
            if (gated)
                gate->acquire();
            return answer;
        };
    }
    QString timeOfDay(const QDateTime& t) const override { return t.toString(QStringLiteral("H:mm")); }

    BacklogTask task() const
    {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = QStringLiteral("Tidy");
        t.productID = productID;
        t.worktree = QStringLiteral("/work/copies/tidy");
        return t;
    }

    // Filters by kind, because the product's conversation can hold other entries, such as the
    // question appended in the last test.
    [[nodiscard]] QList<ConversationEntry> trailEntries() const
    {
        QList<ConversationEntry> out;
        for (const ConversationEntry& e : model->conversations().entriesOfProduct(productID)) {
            if (e.kind == EntryKind::Foreman)
                out.append(e);
        }
        return out;
    }
};

ConversationBlock trailStep(const QString& id)
{
    ConversationBlock b;
    b.id = id;
    b.kind = ConversationBlock::Kind::Activity;
    b.text = id;
    return b;
}

TEST(RunTrail, HeadingNamesTheStepsPastTheWindow)
{
    EXPECT_EQ(RunTrail::heading(0), u("What it did while you were away:"));
    EXPECT_EQ(RunTrail::heading(12), u("What it did while you were away: 12 earlier steps are past the window"));
}

// Two steps give four blocks: the head, a, b and the last thing said. The 3000 characters said are
// cut to 1500 after the fixed lead-in, and with nothing said the last block is left out, which
// leaves three.
TEST(RunTrail, EntryCarriesHeadStepsAndTheLastThingSaidCut)
{
    WorkerTrail::Trail trail;
    trail.blocks = {trailStep(QStringLiteral("a")), trailStep(QStringLiteral("b"))};
    trail.lastSaid = QString(3000, QLatin1Char('x'));
    TrailFixture f;
    const BacklogTask t = f.task();
    const ConversationEntry entry = RunTrail::trailEntry(t, f.productID, std::nullopt, trail, kNow);
    ASSERT_EQ(entry.blocks.size(), 4U);
    EXPECT_EQ(entry.blocks[0].id, u("trail-head"));
    EXPECT_EQ(entry.blocks[1].id, u("a"));
    EXPECT_EQ(entry.blocks[3].id, u("trail-said"));
    EXPECT_EQ(entry.blocks[3].text, u("The last thing it said:\n\n") + QString(1500, QLatin1Char('x')));
    EXPECT_EQ(entry.taskID, t.id);
    trail.lastSaid = QString();
    EXPECT_EQ(RunTrail::trailEntry(t, f.productID, std::nullopt, trail, kNow).blocks.size(), 3U);
}

TEST(RunTrail, MissingTrailsAreWordedByTheirCause)
{
    // A fixed clock keeps the expected wording free of time zone and locale.
    const auto clock = [](const QDateTime&) { return u("9:41"); };
    BacklogTask t;
    WorkerTrail::Trail trail;
    trail.miss = WorkerTrail::Miss::Ambiguous;
    EXPECT_TRUE(RunTrail::missText(t, trail, clock).startsWith(u("More than one session")));
    // With no cause given, the wording depends on dispatchedAt: without it the text is general,
    // with it the text names the start time.
    trail.miss.reset();
    EXPECT_EQ(RunTrail::missText(t, trail, clock),
              u("I cannot find the session log for this run — there is no trail to show."));
    t.dispatchedAt = kNow;
    EXPECT_TRUE(RunTrail::missText(t, trail, clock).startsWith(u("This run started at 9:41 and never wrote")));
}

// Two quick calls read once and post once; the posted entry then marks the trail as read.
TEST(RunTrail, ReadsAndPostsOnceEvenForTwoQuickCalls)
{
    TrailFixture f;
    f.answer.blocks = {trailStep(QStringLiteral("a"))};
    f.gated = true;
    const BacklogTask t = f.task();
    f.trail->readTrail(t);
    f.trail->readTrail(t);
    EXPECT_TRUE(f.trail->isReading(t.id));
    // Two permits, so that a second reader, if one had been started, would run to its end and show
    // up in the count instead of staying blocked.
    f.gate->release(2);
    ASSERT_TRUE(waitFor([&] { return !f.trail->isReading(t.id); }));
    ASSERT_EQ(f.trailEntries().size(), 1);
    EXPECT_TRUE(f.trail->hasTrailEntry(t.id));
    // The posted entry stops this call before it starts a read, so isReading is false at once and
    // the count stays at one.
    f.trail->readTrail(t);
    EXPECT_FALSE(f.trail->isReading(t.id));
    EXPECT_EQ(f.reads.load(), 1);
}

TEST(RunTrail, NoStepsPostsANoteThatDoesNotCountAsRead)
{
    TrailFixture f;
    const BacklogTask t = f.task();
    f.trail->readTrail(t);
    ASSERT_TRUE(waitFor([&] { return !f.notes.isEmpty(); }));
    EXPECT_EQ(f.notes[0].second, t.id);
    EXPECT_FALSE(f.trail->hasTrailEntry(t.id));
    // Only a trail entry marks the task as read. After a mere note the same call reads again and
    // posts a second note, so the user can retry once steps exist.
    f.trail->readTrail(t);
    ASSERT_TRUE(waitFor([&] { return f.notes.size() == 2; }));
}

TEST(RunTrail, WorkWithoutAFolderSaysSoWithoutReading)
{
    TrailFixture f;
    BacklogTask t = f.task();
    t.worktree.reset();
    f.trail->readTrail(t);
    ASSERT_EQ(f.notes.size(), 1);
    EXPECT_EQ(f.notes[0].first, u("This work has no folder on disk, so there is no trail to read."));
    // This note carries no task id, unlike the one posted after a read without steps.
    EXPECT_FALSE(f.notes[0].second);
    EXPECT_EQ(f.reads.load(), 0);
}

TEST(RunTrail, AnswerArrivingAfterTheTrailIsGoneIsDropped)
{
    TrailFixture f;
    f.answer.blocks = {trailStep(QStringLiteral("a"))};
    f.gated = true;
    f.trail->readTrail(f.task());
    // The reader is still held at the gate here. The trail goes first and the permit comes after,
    // so the answer has nobody to receive it and no entry may appear within the 300 ms.
    f.trail.reset();
    f.gate->release();
    QCoreApplication::processEvents();
    EXPECT_FALSE(waitFor([&] { return !f.trailEntries().isEmpty(); }, std::chrono::milliseconds(300)));
}

TEST(RunTrail, TaskNeedsYouForAQuestionOrARealBlocker)
{
    TrailFixture f;
    BacklogTask t = f.task();
    EXPECT_FALSE(f.trail->taskNeedsYou(t));
    // A blocker made of white space counts as none.
    t.externalBlocker = QStringLiteral("  \n ");
    EXPECT_FALSE(f.trail->taskNeedsYou(t));
    t.externalBlocker = QStringLiteral("waiting for the API key");
    EXPECT_TRUE(f.trail->taskNeedsYou(t));
    // Cleared so that the open question alone has to give the last answer. It is tied to the task
    // by taskID.
    t.externalBlocker.reset();
    ConversationEntry question;
    question.id = QUuid::createUuid();
    question.productID = f.productID;
    question.kind = EntryKind::Question;
    question.at = kNow;
    question.text = QStringLiteral("Which colour?");
    question.taskID = t.id;
    f.model->conversations().append(question);
    EXPECT_TRUE(f.trail->taskNeedsYou(t));
}

} // namespace
} // namespace orvane::test
