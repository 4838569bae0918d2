#include "ConversationTestSupport.h"
#include "support/ShowingsWatch.h"
#include "chat/find/ConversationContext.h"
#include "model/chat/ChatSessionBinding.h"
#include "chat/views/conversation/ArchivedChatBar.h"
#include "chat/views/conversation/ChatOutcomeActions.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/conversation/FindBar.h"
#include "chat/views/conversation/LazyRows.h"
#include "chat/views/conversation/SessionStatusRow.h"
#include "kit/RunStrip.h"
#include "chat/sync/UndeliveredMessages.h"
#include "core/AppModelChatRuns.h"
#include "core/CoreTestSupport.h"
#include "chat/phase/CutAnswer.h"
#include "engine/ScriptedEngine.h"
#include "support/RunFixtures.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QScopeGuard>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

class ConversationViewTest : public ::testing::Test {
protected:
    ConversationViewTest()
        : m_fixture(QStringLiteral("conversation-view"))
        , m_model(m_fixture.open())
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
    {
        m_chat = m_model.conversations().createChat(m_product);
        m_model.conversations().setOpenChat(m_chat.id, m_product);
    }

    ConversationEntry entry(ConversationEntry::Kind kind, const QString& text, const QUuid& chat)
    {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = m_product;
        e.chatID = chat;
        e.kind = kind;
        e.at = m_fixture.clockNow;
        e.text = text;
        return e;
    }

    void fill(int count, const QUuid& chat)
    {
        std::vector<ConversationEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back(entry(i % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User,
                                    QStringLiteral("Message %1 about the shop's checkout page").arg(i), chat));
        m_model.conversations().appendAll(std::move(entries));
    }

    std::unique_ptr<ConversationView> makeView(EntryRowFactory rows = EntryRowFactory::plainText())
    {
        ConversationParts parts;
        parts.rows = std::move(rows);
        parts.operations = &m_operations;
        parts.scheduler = &m_clock;
        parts.composer = [](const QUuid&, QWidget* parent) {
            auto* composer = new QLineEdit(parent);
            composer->setObjectName(QStringLiteral("composer"));
            return composer;
        };
        parts.showRun = [this] { ++m_showRuns; };
        auto view = std::make_unique<ConversationView>(m_model, m_chatState, m_product, parts);
        view->resize(900, 700);
        view->show();
        return view;
    }

    static bool atBottom(const ConversationView& view)
    {
        const QScrollBar* bar = view.scrollArea()->verticalScrollBar();
        return bar->value() == bar->maximum();
    }

    static void wheel(ConversationView& view, int dy)
    {
        QWidget* viewport = view.scrollArea()->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    ModelFixture m_fixture;
    AppModel& m_model;
    ChatState m_chatState;

    QUuid m_product;
    Chat m_chat;
    ScriptedOperations m_operations;
    ManualScheduler m_clock;
    int m_showRuns = 0;
};

// The shown chat's pipeline run is read while the view shows the chat, through the model's
// one follow of it, which ends with the view.
TEST_F(ConversationViewTest, FollowsTheShownChatsRunWhileItShowsIt)
{
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(QStringLiteral("conversation-run"));
    binding.activeRunID = QStringLiteral("run-1");
    binding.startedAt = m_fixture.clockNow;
    m_model.conversations().setSession(binding, m_chat.id);
    const ConversationEntry message = entry(ConversationEntry::Kind::User, QStringLiteral("Make it so"), m_chat.id);
    m_model.conversations().append(message);
    const QString run = m_fixture.engineState + QStringLiteral("/runs/run-1");
    QDir().mkpath(run);
    writeFile(run + QStringLiteral("/run-events.jsonl"),
              "{\"stage\":\"pipeline\",\"state\":\"running\",\"pipeline\":\"fast\",\"message_id\":\""
                  + message.id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\"}\n");

    std::weak_ptr<ChatRunFollow> follow;
    {
        const auto view = makeView();
        ASSERT_TRUE(waitFor("the run", [&] { return m_model.chatRun(m_chat.id).has_value(); }));
        EXPECT_TRUE(m_model.chatRun(m_chat.id)->graph.overall.is<RunOverall::Preparing>());
        follow = m_model.followChatRun(m_chat.id);
        EXPECT_FALSE(follow.expired());

        view->hide();
        EXPECT_TRUE(follow.expired()) << "the hidden view still follows its chat";
        view->show();
        follow = m_model.followChatRun(m_chat.id);
        EXPECT_FALSE(follow.expired()) << "showing the view again did not follow the chat anew";
    }
    EXPECT_TRUE(follow.expired()) << "the view went, yet its chat is still followed";
}

// A chat whose run stops to wait for the user shows the run strip in its status row: a bar
// per step, the step that waits, and "Show the run", which opens the run's full view.
TEST_F(ConversationViewTest, TheStatusRowShowsTheChatsRunStrip)
{
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(QStringLiteral("conversation-strip"));
    binding.activeRunID = QStringLiteral("run-2");
    binding.startedAt = m_fixture.clockNow;
    m_model.conversations().setSession(binding, m_chat.id);
    const ConversationEntry message = entry(ConversationEntry::Kind::User, QStringLiteral("Make it so"), m_chat.id);
    m_model.conversations().append(message);
    // The run's frozen pipeline, which is read only inside the engine's state folder.
    const QString snapshot = m_fixture.engineState + QStringLiteral("/snapshots/strip");
    QDir().mkpath(snapshot + QStringLiteral("/pipeline"));
    writeFile(snapshot + QStringLiteral("/pipeline/pipeline.json"),
              R"({"schema":"orvane.pipeline/1","id":"fast","name":"Fast lane",
        "nodes":[{"id":"start","module":"orvane/trigger.chat@1","title":"Your message"},
                 {"id":"worker","module":"orvane/agent.claude@1","title":"Claude works"},
                 {"id":"review","module":"orvane/gate.review@1","title":"Codex reviews"}],
        "edges":[{"from":"start.out","to":"worker.in"},{"from":"worker.out","to":"review.in"}]})");
    const QByteArray id = message.id.toString(QUuid::WithoutBraces).toUpper().toUtf8();
    const QString run = m_fixture.engineState + QStringLiteral("/runs/run-2");
    QDir().mkpath(run);
    writeFile(run + QStringLiteral("/run-events.jsonl"),
              "{\"stage\":\"pipeline\",\"state\":\"running\",\"pipeline\":\"fast\",\"snapshot\":\"" + snapshot.toUtf8()
                  + "\",\"message_id\":\"" + id + "\"}\n"
                  + "{\"stage\":\"worker\",\"node\":\"worker\",\"state\":\"running\",\"message_id\":\"" + id + "\"}\n"
                  + "{\"stage\":\"outcome\",\"state\":\"declared\",\"result\":\"needs_input\",\"message_id\":\"" + id
                  + "\"}\n");

    const auto view = makeView();
    kit::RunStrip* strip = view->runStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(waitFor("the strip", [&] { return view->statusRow()->runStripSlot()->isVisible(); }));
    EXPECT_EQ(strip->segmentStates(), (std::vector<RunNodeState>{RunNodeState::Done, RunNodeState::Waiting,
                                                                 RunNodeState::Queued}));
    EXPECT_EQ(strip->currentStepText(), QStringLiteral("Claude works"));
    EXPECT_EQ(strip->accessibleName(), QStringLiteral("Waiting for you"));
    strip->showRunButton()->click();
    EXPECT_EQ(m_showRuns, 1);
}

// A message whose run the engine already writes about (the application started again during
// a run, or the message arriving after the run's first lines): the strip comes with the read
// the message brings, not a pause later, and names the worker's step by its module's title
// from the registry, asked for then, never by the step's node id.
TEST_F(ConversationViewTest, TheStripComesWithTheFirstReadingNamedByTheStepsTitle)
{
    ScriptedEngine engine{{QStringLiteral("pipeline-tool.py")}};
    QFile registry(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine/pipelines/registry.json"));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    // Every call of the tool answers with the registry (the library's listing reads nothing in it).
    engine.answer(QStringLiteral("pipeline-tool.py"), QJsonDocument::fromJson(registry.readAll()).toJson(QJsonDocument::Compact) + "\n");
    ASSERT_FALSE(m_model.pipelineRegistry().has_value());

    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(QStringLiteral("conversation-strip-first"));
    binding.activeRunID = QStringLiteral("run-4");
    binding.startedAt = m_fixture.clockNow;
    m_model.conversations().setSession(binding, m_chat.id);
    const ConversationEntry message = entry(ConversationEntry::Kind::User, QStringLiteral("Make it so"), m_chat.id);
    const QString snapshot = m_fixture.engineState + QStringLiteral("/snapshots/strip-first");
    QDir().mkpath(snapshot + QStringLiteral("/pipeline"));
    writeFile(snapshot + QStringLiteral("/pipeline/pipeline.json"),
              R"({"schema":"orvane.pipeline/1","id":"checked","name":"Checked",
        "nodes":[{"id":"chat","module":"orvane/trigger.chat@1"},{"id":"work","module":"orvane/agent.claude@1"},
                 {"id":"checks","module":"orvane/gate.verify@1"}],
        "edges":[{"from":"chat.task","to":"work.task"},{"from":"work.result","to":"checks.result"}]})");
    const QByteArray id = message.id.toString(QUuid::WithoutBraces).toUpper().toUtf8();
    const QString run = m_fixture.engineState + QStringLiteral("/runs/run-4");
    QDir().mkpath(run);
    writeFile(run + QStringLiteral("/run-events.jsonl"),
              "{\"stage\":\"pipeline\",\"state\":\"running\",\"pipeline\":\"checked\",\"snapshot\":\"" + snapshot.toUtf8()
                  + "\",\"message_id\":\"" + id + "\"}\n"
                  + "{\"stage\":\"work\",\"node\":\"work\",\"node_role\":\"agent\",\"state\":\"running\",\"message_id\":\"" + id
                  + "\"}\n"
                  + "{\"stage\":\"outcome\",\"state\":\"declared\",\"result\":\"needs_input\",\"message_id\":\"" + id + "\"}\n");

    const auto view = makeView();
    kit::RunStrip* strip = view->runStrip();
    const std::shared_ptr<ChatRunFollow> follow = m_model.followChatRun(m_chat.id);
    ASSERT_TRUE(waitFor("the first read", [&] { return follow->readsEnded() >= 1; }));
    EXPECT_FALSE(view->statusRow()->runStripSlot()->isVisible()) << "no message of the chat's has a run yet";
    // No pause ends within the test: only the message brings the next read.
    follow->setPauseScale(1000);
    QStringList shown;
    QObject::connect(&m_model, &AppModel::chatRunChanged, view.get(), [&] { shown << strip->currentStepText(); });
    m_model.conversations().append(message);
    ASSERT_TRUE(waitFor("the strip", [&] { return view->statusRow()->runStripSlot()->isVisible(); }));
    EXPECT_EQ(strip->currentStepText(), QStringLiteral("Claude works"));
    EXPECT_FALSE(shown.contains(QStringLiteral("work"))) << shown.join(u',').toStdString();
}

// In Ukrainian the strip names the step of a pipeline the library lists as built in as the
// rest of the interface does, from when the library is read; a user's own pipeline with the
// same titles keeps them as typed.
TEST_F(ConversationViewTest, TheRunStripNamesABuiltInsStepInTheInterfaceLanguage)
{
    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/model_uk.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Ukrainian));
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        QCoreApplication::removeTranslator(&ukrainian);
    });
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(QStringLiteral("conversation-strip-uk"));
    binding.activeRunID = QStringLiteral("run-3");
    binding.startedAt = m_fixture.clockNow;
    m_model.conversations().setSession(binding, m_chat.id);
    const ConversationEntry message = entry(ConversationEntry::Kind::User, QStringLiteral("Make it so"), m_chat.id);
    m_model.conversations().append(message);
    const QString snapshot = m_fixture.engineState + QStringLiteral("/snapshots/strip-uk");
    QDir().mkpath(snapshot + QStringLiteral("/pipeline"));
    writeFile(snapshot + QStringLiteral("/pipeline/pipeline.json"),
              R"({"schema":"orvane.pipeline/1","id":"review-team","name":"Review team",
        "nodes":[{"id":"chat","module":"orvane/trigger.chat@1","title":"Message"},
                 {"id":"work","module":"orvane/agent.claude@1","title":"Claude"},
                 {"id":"review","module":"orvane/gate.review@1","title":"Codex review"},
                 {"id":"report","module":"orvane/out.report@1","title":"Report"}],
        "edges":[{"from":"chat.task","to":"work.task"},{"from":"work.result","to":"review.result"},
                 {"from":"review.pass","to":"report.result"}]})");
    const QByteArray id = message.id.toString(QUuid::WithoutBraces).toUpper().toUtf8();
    const QString run = m_fixture.engineState + QStringLiteral("/runs/run-3");
    QDir().mkpath(run);
    writeFile(run + QStringLiteral("/run-events.jsonl"),
              "{\"stage\":\"pipeline\",\"state\":\"running\",\"pipeline\":\"review-team\",\"snapshot\":\""
                  + snapshot.toUtf8() + "\",\"message_id\":\"" + id + "\"}\n"
                  + "{\"stage\":\"outcome\",\"state\":\"declared\",\"result\":\"done\",\"message_id\":\"" + id + "\"}\n"
                  + "{\"stage\":\"gate.review\",\"state\":\"running\",\"round\":1,\"max\":3,\"message_id\":\"" + id
                  + "\"}\n"
                  + "{\"stage\":\"run\",\"state\":\"failed\",\"note\":\"The review stopped\",\"message_id\":\"" + id
                  + "\"}\n");
    PipelineSummary builtIn;
    builtIn.id = QStringLiteral("review-team");
    builtIn.kind = QStringLiteral("builtin");
    PipelineSummary own = builtIn;
    own.kind = QStringLiteral("user");

    const auto view = makeView();
    kit::RunStrip* strip = view->runStrip();
    ASSERT_TRUE(waitFor("the strip", [&] { return view->statusRow()->runStripSlot()->isVisible(); }));
    // Before the library is read nothing says the pipeline is the engine's.
    EXPECT_EQ(strip->currentStepText(), QStringLiteral("Codex review"));
    m_model.setPipelineLibrary({builtIn});
    EXPECT_TRUE(waitFor("the built-in's title", [&] { return strip->currentStepText() == QStringLiteral("Рев’ю Codex"); }))
        << strip->currentStepText().toStdString();
    m_model.setPipelineLibrary({own});
    EXPECT_TRUE(waitFor("the user's title", [&] { return strip->currentStepText() == QStringLiteral("Codex review"); }))
        << strip->currentStepText().toStdString();
}

// Claude Code died in the middle of its answer and the engine ended the run there: read from
// the engine's files alone, as after a restart, the chat says its answer was cut off (not
// "Corvathane replied") in English and in Ukrainian, and its status row offers "Send again"
// for that message until the chat goes on.
TEST_F(ConversationViewTest, ACutOffAnswerReadsSoFromTheEnginesRunAndOffersToSendAgain)
{
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(QStringLiteral("conversation-cut"));
    binding.activeRunID = QStringLiteral("run-cut");
    binding.claudeSessionID = QStringLiteral("s-cut");
    binding.startedAt = m_fixture.clockNow;
    // An earlier answer was recorded: without the run the chat reads as replied.
    binding.outcomeAt = m_fixture.clockNow;
    m_model.conversations().setSession(binding, m_chat.id);
    ConversationEntry first = entry(ConversationEntry::Kind::User, QStringLiteral("Say hello"), m_chat.id);
    ConversationEntry answer = entry(ConversationEntry::Kind::Foreman, QStringLiteral("Hello"), m_chat.id);
    answer.turnFinished = true;
    ConversationEntry asked = entry(ConversationEntry::Kind::User, QStringLiteral("Write the long story"), m_chat.id);
    first.at = m_fixture.clockNow.addSecs(-60);
    answer.at = m_fixture.clockNow.addSecs(-50);
    m_model.conversations().appendAll({first, answer, asked});
    writeRunFixture(m_fixture.engineState, QStringLiteral("run-cut"), "worker-died", asked.id);

    const auto view = makeView();
    SessionStatusRow* row = view->statusRow();
    const auto title = [&] { return row->findChild<QLabel*>(QStringLiteral("chat.status.title"))->text(); };
    ASSERT_TRUE(waitFor("the run", [&] { return m_model.chatRun(m_chat.id).has_value(); }));
    ASSERT_TRUE(waitFor("the cut-off answer", [&] { return row->sendAgainButton()->isVisible(); })) << title().toStdString();
    EXPECT_EQ(title(), QStringLiteral("Claude Code stopped in the middle of its answer, so the answer was cut off. "
                                      "Send the message again to go on with the conversation."));
    EXPECT_EQ(row->status().titleTone(), SessionStatus::TitleTone::Problem);
    row->sendAgainButton()->click();
    EXPECT_EQ(m_operations.calls.filter(QStringLiteral("send again")),
              QStringList{QStringLiteral("send again ") + asked.id.toString(QUuid::WithoutBraces)});

    {
        QTranslator ukrainian;
        ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/chat_sending_uk.qm")));
        ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
        const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&ukrainian); });
        const auto shownInUkrainian = makeView();
        const QString ukrainianTitle =
            QStringLiteral("Claude Code зупинився посеред відповіді, тож відповідь обірвалася. "
                           "Надішліть повідомлення знову, щоб продовжити розмову.");
        EXPECT_TRUE(waitFor("the Ukrainian title", [&] {
            return shownInUkrainian->statusRow()->findChild<QLabel*>(QStringLiteral("chat.status.title"))->text()
                == ukrainianTitle;
        }));
        EXPECT_EQ(shownInUkrainian->statusRow()->sendAgainButton()->text(), QStringLiteral("Надіслати ще раз"));
    }

    // On its way again, the message offers nothing more; a newer message neither.
    m_model.editSendingChatIDs([&](QSet<QUuid>& ids) { ids.insert(m_chat.id); });
    m_model.setSnapshot(m_model.snapshot());
    EXPECT_TRUE(waitFor("sending hides it", [&] { return !row->sendAgainButton()->isVisible(); }));
    m_model.editSendingChatIDs([&](QSet<QUuid>& ids) { ids.remove(m_chat.id); });
    m_model.setSnapshot(m_model.snapshot());
    ASSERT_TRUE(waitFor("offered again", [&] { return row->sendAgainButton()->isVisible(); }));
    m_model.conversations().append(entry(ConversationEntry::Kind::User, QStringLiteral("Something else"), m_chat.id));
    EXPECT_TRUE(waitFor("a newer message hides it", [&] { return !row->sendAgainButton()->isVisible(); }));
    EXPECT_NE(title(), CutAnswer::notice());
}

TEST_F(ConversationViewTest, ALongChatOpensAtItsEndWithAboutAScreenfulOfRows)
{
    fill(2000, m_chat.id);
    auto view = makeView();
    ASSERT_EQ(view->shownEntries().size(), 2000u);
    EXPECT_TRUE(atBottom(*view));
    const QList<QUuid> built = view->rows()->builtIDs();
    EXPECT_GE(built.size(), 3);
    EXPECT_LE(built.size(), 60);
    EXPECT_TRUE(built.contains(view->shownEntries().back().id));
    // The bookkeeping knows exactly the rows that exist.
    EXPECT_EQ(QSet<QUuid>(built.begin(), built.end()),
              QSet<QUuid>(view->builtRows().counts.keyBegin(), view->builtRows().counts.keyEnd()));
    EXPECT_EQ(m_operations.calls.count(QStringLiteral("sync")), 1);
    // The second jump lands at the end too.
    m_clock.advance(350ms);
    EXPECT_TRUE(atBottom(*view));
}

TEST_F(ConversationViewTest, AJumpAcrossALongChatBuildsTheRowsInViewAndLeavesNoDroppedRowBehind)
{
    fill(2000, m_chat.id);
    auto view = makeView();
    const auto rowWidgets = [&] {
        qsizetype n = 0;
        for (QWidget* child : view->rows()->findChildren<QWidget*>()) {
            const QString name = child->objectName();
            n += name.startsWith(QStringLiteral("find.entry.")) && !name.contains(u'@') ? 1 : 0;
        }
        return n;
    };
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    for (const int to : {0, bar->maximum() / 2, 0}) {
        bar->setValue(to);
        // The rows in view exist at once; every row dropped on the way is gone within a few turns.
        const QUuid& first = view->shownEntries().at(0).id;
        if (to == 0)
            EXPECT_NE(view->rows()->builtRow(first), nullptr);
        ASSERT_TRUE(test::waitFor("the dropped rows deleted",
                                  [&] { return rowWidgets() == view->rows()->builtIDs().size(); }));
        EXPECT_LE(view->rows()->builtIDs().size(), 80);
    }
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);
}

// The factory hears of the rows a jump lands on before it makes them, so their costly parts
// can begin elsewhere meanwhile; a row already built is never told of again.
TEST_F(ConversationViewTest, AJumpTellsTheFactoryOfTheRowsItLandsOnBeforeMakingThem)
{
    fill(2000, m_chat.id);
    QList<QUuid> told;
    QList<QUuid> made;
    QList<QUuid> madeUntold;
    EntryRowFactory rows = EntryRowFactory::plainText();
    rows.ahead = [&](const std::vector<const ConversationEntry*>& entries, const EntryRowContext& context) {
        EXPECT_EQ(context.productID, m_product);
        for (const ConversationEntry* entry : entries)
            told.append(entry->id);
    };
    const auto make = rows.make;
    rows.make = [&, make](const ConversationEntry& entry, const EntryRowContext& context, QWidget* parent) {
        made.append(entry.id);
        if (!told.contains(entry.id))
            madeUntold.append(entry.id);
        return make(entry, context, parent);
    };
    auto view = makeView(std::move(rows));
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    for (const int to : {bar->maximum() / 2, bar->maximum() / 5}) {
        // What was built stays built until the view has left it.
        const QList<QUuid> builtBefore = view->rows()->builtIDs();
        told.clear();
        made.clear();
        madeUntold.clear();
        bar->setValue(to);
        // The jump builds the rows in view at once, each told of first, and none built before.
        ASSERT_FALSE(made.isEmpty());
        EXPECT_TRUE(madeUntold.isEmpty()) << madeUntold.size() << " of " << made.size();
        for (const QUuid& id : told)
            EXPECT_FALSE(builtBefore.contains(id));
        // The rows built ahead around the place afterwards build in later turns; a turn tells
        // of no row in view the jump built.
        const qsizetype toldAtTheJump = told.size();
        const qsizetype madeAtTheJump = made.size();
        ASSERT_TRUE(test::waitFor("rows built ahead", [&] { return made.size() > madeAtTheJump; }));
        const QList<QUuid> inView = made.mid(0, madeAtTheJump);
        for (const QUuid& id : told.mid(toldAtTheJump))
            EXPECT_FALSE(inView.contains(id));
    }
}

// The rows the later turns build ahead around the view are told of too, before they are made,
// so their costly parts are not made on this thread; rows still to be built are not told of
// again while nothing of them changed.
TEST_F(ConversationViewTest, PageStepsTellTheFactoryOfTheRowsBuiltAheadBeforeMakingThem)
{
    fill(2000, m_chat.id);
    QList<QList<QUuid>> tellings;
    QList<QUuid> made;
    QList<QUuid> madeUntold;
    const auto told = [&](const QUuid& id) {
        return std::any_of(tellings.begin(), tellings.end(), [&](const QList<QUuid>& t) { return t.contains(id); });
    };
    EntryRowFactory rows = EntryRowFactory::plainText();
    rows.ahead = [&](const std::vector<const ConversationEntry*>& entries, const EntryRowContext&) {
        QList<QUuid> ids;
        for (const ConversationEntry* entry : entries)
            ids.append(entry->id);
        tellings.append(ids);
    };
    const auto make = rows.make;
    rows.make = [&, make](const ConversationEntry& entry, const EntryRowContext& context, QWidget* parent) {
        made.append(entry.id);
        if (!told(entry.id))
            madeUntold.append(entry.id);
        return make(entry, context, parent);
    };
    auto view = makeView(std::move(rows));
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    LazyRows* lazy = view->rows();
    const auto rowAPageAbove = [&] {
        const int y = bar->value() - bar->pageStep();
        for (const ConversationEntry& e : view->shownEntries()) {
            const int top = lazy->rowTop(e.id);
            if (top <= y && y < top + lazy->rowHeight(e.id))
                return lazy->builtRow(e.id);
        }
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(test::waitFor("the rows a page above built", [&] { return rowAPageAbove() != nullptr; }));
    for (int step = 0; step < 4; ++step) {
        const qsizetype toldBefore = tellings.size();
        made.clear();
        madeUntold.clear();
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(test::waitFor("the rows a page above built", [&] { return rowAPageAbove() != nullptr; }));
        ASSERT_FALSE(made.isEmpty()) << "step " << step;
        EXPECT_TRUE(madeUntold.isEmpty()) << "step " << step << ": " << madeUntold.size() << " of " << made.size();
        for (qsizetype i = std::max<qsizetype>(toldBefore, 1); i < tellings.size(); ++i)
            EXPECT_NE(tellings[i], tellings[i - 1]) << "step " << step << ", telling " << i;
    }
}

// A built row keeps its measured height across arranges until its content asks for another
// size: then it is measured again and the rows after it move by as much, whether the view
// stays or scrolls.
TEST_F(ConversationViewTest, ABuiltRowWhoseContentChangesSizeIsMeasuredAgainAndMovesTheRowsAfterIt)
{
    fill(60, m_chat.id);
    QHash<QUuid, QWidget*> bodies;
    EntryRowFactory rows;
    rows.make = [&bodies](const ConversationEntry& entry, const EntryRowContext&, QWidget* parent) {
        auto* body = new QWidget(parent);
        body->setFixedHeight(50);
        bodies.insert(entry.id, body);
        return body;
    };
    auto view = makeView(rows);
    LazyRows* lazy = view->rows();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(test::waitFor("the end shown", [&] { return atBottom(*view); }));
    const std::vector<ConversationEntry>& shown = view->shownEntries();
    // Rows in view, each with one after it that is built too.
    std::vector<std::size_t> inView;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        const int top = lazy->rowTop(shown[i].id);
        if (top >= bar->value() && top + 200 < bar->value() + bar->pageStep() && lazy->builtRow(shown[i + 1].id))
            inView.push_back(i);
    }
    ASSERT_GE(inView.size(), 2u);
    for (const std::size_t at : {inView.front(), inView.back()}) {
        const QUuid id = shown[at].id;
        const QUuid next = shown[at + 1].id;
        ASSERT_EQ(lazy->rowHeight(id), 50 + LazyRows::kRowGap);
        QWidget* body = bodies.value(id);
        ASSERT_NE(body, nullptr);
        body->setFixedHeight(50 + 100 * int(at == inView.back()) + 40);
        const int height = (at == inView.back() ? 190 : 90) + LazyRows::kRowGap;
        ASSERT_TRUE(test::waitFor("the row measured again", [&] { return lazy->rowHeight(id) == height; }))
            << lazy->rowHeight(id);
        EXPECT_EQ(lazy->rowTop(next) - lazy->rowTop(id), height);
        EXPECT_EQ(lazy->builtRow(id)->height(), height);
        // Scrolled a little, the row keeps its new height.
        wheel(*view, 120);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(lazy->rowHeight(id), height);
        EXPECT_EQ(lazy->rowTop(next) - lazy->rowTop(id), height);
    }
}

// A jump builds a screenful of rows; they show into the column as one showing for the rows of
// each arrange, not one each (every widget shown into a shown parent has the toolkit ask the
// display server where the pointer is), and the row that comes under the resting pointer is
// entered all the same.
TEST_F(ConversationViewTest, TheRowsAJumpBuildsShowAsOneAndTheRowUnderThePointerIsEntered)
{
    fill(2000, m_chat.id);
    auto view = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QWidget* viewport = view->scrollArea()->viewport();
    const QPoint middle = viewport->mapToGlobal(viewport->rect().center());
    QCursor::setPos(middle);
    ASSERT_TRUE(waitFor("the pointer over the view", [&] { return viewport->underMouse(); }));
    LazyRows* rows = view->rows();
    const QUuid target = view->shownEntries().at(1000).id;
    ASSERT_EQ(rows->builtRow(target), nullptr);

    int built = 0;
    const auto counting = QObject::connect(rows, &LazyRows::rowAppeared, view.get(), [&] { ++built; });
    int showings = 0;
    {
        const ShowingsWatch watch(rows);
        view->scrollRowToTop(target);
        showings = watch.showings();
    }
    QObject::disconnect(counting);
    ASSERT_NE(rows->builtRow(target), nullptr);
    EXPECT_GE(built, 5);
    // scrollRowToTop places the row in up to three arranges.
    EXPECT_GE(showings, 1);
    EXPECT_LE(showings, 3) << built << " rows built";

    QWidget* under = QApplication::widgetAt(middle);
    ASSERT_NE(under, nullptr);
    const auto rowUnder = std::find_if(view->shownEntries().begin(), view->shownEntries().end(), [&](const ConversationEntry& e) {
        QWidget* row = rows->builtRow(e.id);
        return row && (row == under || row->isAncestorOf(under));
    });
    ASSERT_NE(rowUnder, view->shownEntries().end());
    EXPECT_TRUE(under->underMouse());
    EXPECT_TRUE(rows->builtRow(rowUnder->id)->underMouse());
}

// Rows built by different arranges lie in different holders: an entry put between two rows
// of one holder has its row where it is drawn for the pointer all the same, every row sits at
// its top in the column, and the holders go with their last rows.
TEST_F(ConversationViewTest, EveryBuiltRowIsWhereThePointerFindsItAsEntriesComeBetweenAndGo)
{
    std::vector<ConversationEntry> entries;
    for (int i = 0; i < 6; ++i) {
        ConversationEntry e = entry(ConversationEntry::Kind::User, QStringLiteral("Message %1").arg(i), m_chat.id);
        e.at = m_fixture.clockNow.addSecs(10 * i);
        entries.push_back(e);
    }
    QWidget window;
    window.resize(900, 700);
    auto* rows = new LazyRows(EntryRowFactory::plainText(), {}, &window);
    rows->setGeometry(0, 0, 900, 3000);
    rows->setEntries(entries);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto everyRowInPlace = [&]() -> testing::AssertionResult {
        rows->arrange(0, 3000, 900);
        for (const ConversationEntry& e : rows->entries()) {
            QWidget* row = rows->builtRow(e.id);
            if (!row)
                return testing::AssertionFailure() << e.text.toStdString() << " not built";
            if (row->mapTo(rows, QPoint()).y() != rows->rowTop(e.id) || row->height() != rows->rowHeight(e.id))
                return testing::AssertionFailure() << e.text.toStdString() << " away from its place";
            QWidget* hit = rows->childAt(row->mapTo(rows, row->rect().center()));
            if (hit != row && !row->isAncestorOf(hit))
                return testing::AssertionFailure() << e.text.toStdString() << " hidden from the pointer";
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(everyRowInPlace());

    ConversationEntry between = entry(ConversationEntry::Kind::User, QStringLiteral("Between 2 and 3"), m_chat.id);
    between.at = m_fixture.clockNow.addSecs(25);
    ASSERT_EQ(rows->putEntry(between, LazyRows::Order::Newest), LazyRows::Put::Changed);
    EXPECT_TRUE(everyRowInPlace());
    ASSERT_TRUE(rows->removeEntry(entries[3].id));
    EXPECT_TRUE(everyRowInPlace());

    rows->setEntries({});
    rows->arrange(0, 3000, 900);
    EXPECT_TRUE(waitFor("every row and holder deleted", [&] { return rows->findChildren<QWidget*>().isEmpty(); }));
}

TEST_F(ConversationViewTest, APageStepInTheTroughLandsEveryRowInItsPlaceAndTheRowsAboveAreBuiltWithoutMovingIt)
{
    fill(2000, m_chat.id);
    auto view = makeView();
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    LazyRows* rows = view->rows();
    // Rows built on screen and placed where their entry's top says, one after the other.
    const auto landed = [&] {
        std::vector<QRect> shown;
        for (const ConversationEntry& e : view->shownEntries()) {
            QWidget* row = rows->builtRow(e.id);
            if (!row)
                continue;
            const QRect inColumn(row->mapTo(rows, QPoint()), row->size());
            if (row->isHidden() || inColumn.y() != rows->rowTop(e.id) || row->height() != rows->rowHeight(e.id))
                return false;
            shown.push_back(inColumn);
        }
        for (std::size_t i = 1; i < shown.size(); ++i) {
            if (shown[i].top() < shown[i - 1].bottom())
                return false;
        }
        return !shown.empty();
    };
    for (int step = 0; step < 4; ++step) {
        const int before = bar->value();
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        // A page up, and by as much more as the rows above it measured apart from their guess.
        ASSERT_LT(bar->value(), before);
        QCoreApplication::sendPostedEvents();
        // The first row in view, and where it shows.
        const auto inView = [&]() -> std::pair<QUuid, int> {
            for (const ConversationEntry& e : view->shownEntries()) {
                const int y = rows->rowTop(e.id);
                if (y >= 0 && y + rows->rowHeight(e.id) > bar->value())
                    return {e.id, y - bar->value()};
            }
            return {};
        };
        const auto [first, at] = inView();
        ASSERT_FALSE(first.isNull());
        ASSERT_NE(rows->builtRow(first), nullptr);
        EXPECT_TRUE(landed()) << "step " << step;
        // The rows a page above are built ahead on later turns; what shows stays in place.
        const auto halfAPageAbove = [&] {
            const int y = bar->value() - bar->pageStep() / 2;
            for (const ConversationEntry& e : view->shownEntries()) {
                const int rowTop = rows->rowTop(e.id);
                if (rowTop <= y && y < rowTop + rows->rowHeight(e.id))
                    return rows->builtRow(e.id);
            }
            return static_cast<QWidget*>(nullptr);
        };
        ASSERT_TRUE(test::waitFor("the rows a page above built", [&] { return halfAPageAbove() != nullptr; }));
        EXPECT_TRUE(landed()) << "step " << step;
        const auto [still, stillAt] = inView();
        EXPECT_EQ(still, first) << "step " << step;
        EXPECT_EQ(stillAt, at) << "step " << step;
    }
}

// Rows far taller than their guess and slow to make (an answer of many blocks): each one built
// above the view pushes the rows after it down in the running sums until the slack moves them
// back, and a row is told on screen or not where it ends up, so the turns building ahead take
// a row each, and every row on screen is built after every turn.
TEST_F(ConversationViewTest, RowsBuiltAboveAViewThatStaysGoOneATurnAndLeaveNothingOnScreenUnbuilt)
{
    fill(400, m_chat.id);
    int made = 0;
    EntryRowFactory slow;
    slow.make = [&made](const ConversationEntry&, const EntryRowContext&, QWidget* parent) {
        ++made;
        // Longer than a turn's share of building ahead, on any machine.
        QElapsedTimer costly;
        costly.start();
        while (costly.elapsed() < 4) {
        }
        auto* body = new QWidget(parent);
        body->setFixedHeight(400);
        return body;
    };
    auto view = makeView(slow);
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    LazyRows* rows = view->rows();
    const auto unbuiltOnScreen = [&] {
        int unbuilt = 0;
        for (const ConversationEntry& e : view->shownEntries()) {
            const int y = rows->rowTop(e.id);
            if (y >= 0 && y < bar->value() + bar->pageStep() && y + rows->rowHeight(e.id) > bar->value()
                && !rows->builtRow(e.id))
                ++unbuilt;
        }
        return unbuilt;
    };
    const auto rowAHalfPageAbove = [&] {
        const int y = bar->value() - bar->pageStep() / 2;
        for (const ConversationEntry& e : view->shownEntries()) {
            const int rowTop = rows->rowTop(e.id);
            if (rowTop <= y && y < rowTop + rows->rowHeight(e.id))
                return rows->builtRow(e.id);
        }
        return static_cast<QWidget*>(nullptr);
    };
    // Each arrange the column asks for (a turn building ahead among them) is followed here, after
    // the view's own arrange.
    int mark = 0;
    int mostInAnArrange = 0;
    int unbuiltSeen = 0;
    QObject::connect(rows, &LazyRows::contentChanged, view.get(), [&] {
        mostInAnArrange = std::max(mostInAnArrange, made - mark);
        mark = made;
        unbuiltSeen = std::max(unbuiltSeen, unbuiltOnScreen());
    });
    for (int step = 0; step < 3; ++step) {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(unbuiltOnScreen(), 0) << "step " << step;
        mark = made;
        mostInAnArrange = 0;
        ASSERT_TRUE(waitFor("the rows a page above built", [&] { return rowAHalfPageAbove() != nullptr; }));
        EXPECT_LE(mostInAnArrange, 2) << "step " << step;
        EXPECT_EQ(unbuiltSeen, 0) << "step " << step;
    }
}

// Rows slower to make than the few milliseconds a turn lands a jump for: the scroll bar's jump
// builds the first row in view at once and the rest on later turns, top down, one a turn, none
// moving what is shown; a jump the code asks for (a row brought to the top) builds all at once.
TEST_F(ConversationViewTest, AScrollBarJumpLandsItsRowsInTurnsFromTheTopOfTheViewDown)
{
    fill(400, m_chat.id);
    int made = 0;
    EntryRowFactory slow;
    slow.make = [&made](const ConversationEntry&, const EntryRowContext&, QWidget* parent) {
        ++made;
        // Longer than a turn's share of landing a jump, on any machine.
        QElapsedTimer costly;
        costly.start();
        while (costly.elapsed() < 6) {
        }
        auto* body = new QWidget(parent);
        body->setFixedHeight(60);
        return body;
    };
    auto view = makeView(slow);
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    LazyRows* rows = view->rows();
    // The entries in view, top down, and whether each is built.
    const auto inView = [&] {
        std::vector<std::pair<QUuid, bool>> shown;
        for (const ConversationEntry& e : view->shownEntries()) {
            const int y = rows->rowTop(e.id);
            if (y >= 0 && y < bar->value() + bar->pageStep() && y + rows->rowHeight(e.id) > bar->value())
                shown.emplace_back(e.id, rows->builtRow(e.id) != nullptr);
        }
        return shown;
    };
    const auto builtFromTheTop = [](const std::vector<std::pair<QUuid, bool>>& shown) {
        bool gap = false;
        for (const auto& [id, built] : shown) {
            if (built && gap)
                return false;
            gap = gap || !built;
        }
        return true;
    };
    int mark = 0;
    int mostInAnArrange = 0;
    bool orderKept = true;
    QObject::connect(rows, &LazyRows::contentChanged, view.get(), [&] {
        mostInAnArrange = std::max(mostInAnArrange, made - mark);
        mark = made;
        orderKept = orderKept && builtFromTheTop(inView());
    });
    // The bar shown, so the jumps do not narrow the rows (which measures them all anew).
    ASSERT_TRUE(test::waitFor("the scroll bar shown", [&] { return bar->isVisible(); }));
    for (const int to : {bar->maximum() / 3, bar->maximum() * 2 / 3}) {
        bar->setValue(to);
        QCoreApplication::sendPostedEvents();
        const auto landed = inView();
        ASSERT_GE(landed.size(), 4u);
        EXPECT_TRUE(landed.front().second) << "the top row in view is built with the jump";
        EXPECT_FALSE(landed.back().second) << "the bottom row in view waits for a later turn";
        EXPECT_TRUE(builtFromTheTop(landed));
        EXPECT_TRUE(rows->landingLeft());
        const QUuid top = landed.front().first;
        const int topAt = rows->rowTop(top) - bar->value();
        mark = made;
        mostInAnArrange = 0;
        ASSERT_TRUE(test::waitFor("every row in view built", [&] { return !rows->landingLeft(); }));
        for (const auto& [id, built] : inView())
            EXPECT_TRUE(built);
        EXPECT_EQ(mostInAnArrange, 1);
        EXPECT_TRUE(orderKept);
        EXPECT_EQ(rows->rowTop(top) - bar->value(), topAt) << "what was shown stays in place";
    }
    // Brought to the top by the code, a row far away lands with every row in view built.
    const QUuid far = view->shownEntries().at(40).id;
    view->scrollRowToTop(far);
    const auto landed = inView();
    ASSERT_FALSE(landed.empty());
    EXPECT_EQ(landed.front().first, far);
    for (const auto& [id, built] : landed)
        EXPECT_TRUE(built);
    EXPECT_FALSE(rows->landingLeft());
}

// The jump's own turn also drops the rows left behind and paints the whole view: however
// cheap the rows, it builds the first row in view only, and the turns after it the rest.
TEST_F(ConversationViewTest, AScrollBarJumpBuildsOnlyTheFirstRowInViewInItsOwnTurn)
{
    fill(400, m_chat.id);
    EntryRowFactory cheap;
    cheap.make = [](const ConversationEntry&, const EntryRowContext&, QWidget* parent) {
        auto* body = new QWidget(parent);
        body->setFixedHeight(60);
        return body;
    };
    auto view = makeView(cheap);
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    ASSERT_FALSE(view->followState().following);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    LazyRows* rows = view->rows();
    ASSERT_TRUE(test::waitFor("the scroll bar shown", [&] { return bar->isVisible(); }));
    const auto inView = [&] {
        std::vector<std::pair<QUuid, bool>> shown;
        for (const ConversationEntry& e : view->shownEntries()) {
            const int y = rows->rowTop(e.id);
            if (y >= 0 && y < bar->value() + bar->pageStep() && y + rows->rowHeight(e.id) > bar->value())
                shown.emplace_back(e.id, rows->builtRow(e.id) != nullptr);
        }
        return shown;
    };
    for (const int to : {bar->maximum() / 4, bar->maximum() * 3 / 4, bar->maximum() / 2}) {
        bar->setValue(to);
        QCoreApplication::sendPostedEvents();
        const auto landed = inView();
        ASSERT_GE(landed.size(), 4u);
        const auto built = std::count_if(landed.begin(), landed.end(), [](const auto& row) { return row.second; });
        EXPECT_EQ(built, 1);
        EXPECT_TRUE(landed.front().second) << "the top row in view is built with the jump";
        EXPECT_TRUE(rows->landingLeft());
        const QUuid top = landed.front().first;
        const int topAt = rows->rowTop(top) - bar->value();
        ASSERT_TRUE(test::waitFor("every row in view built", [&] { return !rows->landingLeft(); }));
        for (const auto& [id, isBuilt] : inView())
            EXPECT_TRUE(isBuilt);
        EXPECT_EQ(rows->rowTop(top) - bar->value(), topAt) << "what was shown stays in place";
    }
}

TEST_F(ConversationViewTest, RowsAreKeptByIdentityAndUpdatedInPlace)
{
    fill(3, m_chat.id);
    auto view = makeView();
    const ConversationEntry last = view->shownEntries().back();
    QWidget* row = view->rows()->builtRow(last.id);
    ASSERT_NE(row, nullptr);
    m_model.conversations().updateEntryContent(last.id, {}, QStringLiteral("Rewritten <b>text</b> & more"),
                                                 ConversationStore::Persist::No);
    EXPECT_EQ(view->rows()->builtRow(last.id), row);
    auto* label = row->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Rewritten <b>text</b> & more"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// Row bodies that count how often each entry's body was made and updated.
struct CountedRows {
    QHash<QUuid, int> made;
    QHash<QUuid, int> updated;

    EntryRowFactory factory()
    {
        EntryRowFactory rows;
        rows.make = [this](const ConversationEntry& entry, const EntryRowContext&, QWidget* parent) {
            made[entry.id] += 1;
            return new QLabel(entry.text, parent);
        };
        rows.update = [this](QWidget* body, const ConversationEntry& entry) {
            updated[entry.id] += 1;
            static_cast<QLabel*>(body)->setText(entry.text);
        };
        return rows;
    }
};

TEST_F(ConversationViewTest, AChangeInAnotherChatLeavesTheRowsUntouched)
{
    const Chat other = m_model.conversations().createChat(m_product);
    m_model.conversations().setOpenChat(m_chat.id, m_product);
    fill(40, m_chat.id);
    fill(3, other.id);
    CountedRows counted;
    auto view = makeView(counted.factory());
    const auto made = counted.made;
    const QList<QUuid> built = view->rows()->builtIDs();
    ASSERT_FALSE(built.isEmpty());
    // The rows' entries stay the very values they were, not copies compared again.
    const ConversationEntry* kept = view->shownEntries().data();

    ConversationStore& store = m_model.conversations();
    const QList<ConversationEntry> elsewhere = store.entriesInChat(other.id);
    store.updateEntryContent(elsewhere.at(0).id, {}, QStringLiteral("changed elsewhere"), ConversationStore::Persist::No);
    store.removeEntry(elsewhere.at(1).id);
    store.append(entry(ConversationEntry::Kind::Foreman, QStringLiteral("new elsewhere"), other.id));

    EXPECT_EQ(view->shownEntries().data(), kept);
    EXPECT_EQ(view->shownEntries().size(), 40u);
    EXPECT_TRUE(counted.updated.isEmpty());
    EXPECT_EQ(counted.made, made);
    EXPECT_EQ(view->rows()->builtIDs(), built);
}

TEST_F(ConversationViewTest, AChangedEntryRefreshesOnlyItsRow)
{
    fill(40, m_chat.id);
    CountedRows counted;
    auto view = makeView(counted.factory());
    const std::vector<ConversationEntry>& shown = view->shownEntries();
    std::vector<const ConversationEntry*> places;
    for (const ConversationEntry& e : shown)
        places.push_back(&e);
    const QUuid last = shown.back().id;
    QWidget* row = view->rows()->builtRow(last);
    ASSERT_NE(row, nullptr);
    const auto made = counted.made;

    m_model.conversations().updateEntryContent(last, {}, QStringLiteral("A longer answer"), ConversationStore::Persist::No);

    EXPECT_EQ(counted.updated, (QHash<QUuid, int>{{last, 1}}));
    EXPECT_EQ(counted.made, made);
    EXPECT_EQ(view->rows()->builtRow(last), row);
    EXPECT_EQ(view->shownEntries().back().text, QStringLiteral("A longer answer"));
    ASSERT_EQ(view->shownEntries().size(), places.size());
    // Every other row's entry is still the value it was: nothing else was copied or replaced.
    for (std::size_t i = 0; i + 1 < places.size(); ++i)
        EXPECT_EQ(&view->shownEntries()[i], places[i]) << i;
}

// Whatever the store does to the shown chat, the rows end as the chat's visible entries.
TEST_F(ConversationViewTest, RowsFollowEveryChangeOfTheShownChat)
{
    using Kind = ConversationEntry::Kind;
    struct Case {
        const char* name;
        std::function<void(ConversationStore&, const std::vector<ConversationEntry>&)> change;
    };
    const Case cases[] = {
        {"an answer comes",
         [&](ConversationStore& s, const auto&) { s.append(entry(Kind::Foreman, QStringLiteral("new"), m_chat.id)); }},
        {"an earlier entry comes",
         [&](ConversationStore& s, const auto&) {
             ConversationEntry early = entry(Kind::User, QStringLiteral("early"), m_chat.id);
             early.at = early.at.addSecs(-3600);
             s.append(early);
         }},
        {"an entry goes", [&](ConversationStore& s, const auto& shown) { s.removeEntry(shown.at(3).id); }},
        {"a notice is hidden", [&](ConversationStore& s, const auto& shown) { s.hideEntry(shown.at(5).id); }},
        {"a task entry comes, never shown",
         [&](ConversationStore& s, const auto&) { s.postTaskEntry(QUuid::createUuid(), m_product, QStringLiteral("t")); }},
        {"a question comes and is replaced",
         [&](ConversationStore& s, const auto&) {
             s.setOpenQuestion(entry(Kind::Question, QStringLiteral("one?"), m_chat.id), m_chat.id);
             s.setOpenQuestion(entry(Kind::Question, QStringLiteral("two?"), m_chat.id), m_chat.id);
         }},
        {"several come at once",
         [&](ConversationStore& s, const auto&) {
             s.appendAll({entry(Kind::User, QStringLiteral("a"), m_chat.id), entry(Kind::Foreman, QStringLiteral("b"), m_chat.id)});
         }},
        {"the product goes", [&](ConversationStore& s, const auto&) { s.purgeProduct(m_product); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_model.conversations().purgeProduct(m_product);
        m_chat = m_model.conversations().createChat(m_product);
        m_model.conversations().setOpenChat(m_chat.id, m_product);
        fill(12, m_chat.id);
        auto view = makeView();
        ASSERT_EQ(view->chatID(), m_chat.id);
        c.change(m_model.conversations(), view->shownEntries());
        if (view->chatID() != m_chat.id) {
            EXPECT_TRUE(view->shownEntries().empty());
            continue;
        }
        const QList<ConversationEntry> visible = UndeliveredMessages::visibleEntries(m_model.conversations(), m_chat.id);
        EXPECT_EQ(view->shownEntries(), std::vector<ConversationEntry>(visible.begin(), visible.end()));
        for (const QUuid& id : view->rows()->builtIDs())
            EXPECT_TRUE(std::any_of(visible.begin(), visible.end(), [&](const ConversationEntry& e) { return e.id == id; }));
    }
}

TEST_F(ConversationViewTest, AnEmptyChatInvitesAndAQuestionHidesTheStatusRow)
{
    auto view = makeView();
    EXPECT_TRUE(view->shownEntries().empty());
    EXPECT_TRUE(view->statusRow()->isVisibleTo(view.get()));
    bool invited = false;
    for (QLabel* label : view->rows()->findChildren<QLabel*>())
        invited |= label->isVisibleTo(view.get()) && label->text() == QStringLiteral("Start a Corvathane conversation");
    EXPECT_TRUE(invited);

    m_model.conversations().append(entry(ConversationEntry::Kind::Question, QStringLiteral("Which page?"), m_chat.id));
    EXPECT_FALSE(view->statusRow()->isVisibleTo(view.get()));
}

TEST_F(ConversationViewTest, FollowsTheTailUntilTheUserScrollsAwayAndAgainAfterTheirMessage)
{
    fill(200, m_chat.id);
    auto view = makeView();
    ASSERT_TRUE(atBottom(*view));
    for (int i = 0; i < 30 && view->followState().following; ++i)
        wheel(*view, 240);
    EXPECT_FALSE(view->followState().following);
    const int held = view->scrollArea()->verticalScrollBar()->value();

    m_model.conversations().append(entry(ConversationEntry::Kind::Foreman, QStringLiteral("An answer"), m_chat.id));
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), held);

    m_model.conversations().append(entry(ConversationEntry::Kind::User, QStringLiteral("Thanks"), m_chat.id));
    EXPECT_TRUE(view->followState().following);
    EXPECT_TRUE(atBottom(*view));
}

TEST_F(ConversationViewTest, FindOpensStepsAndCloses)
{
    fill(400, m_chat.id);
    m_model.conversations().append(entry(ConversationEntry::Kind::Foreman, QStringLiteral("The résumé page"), m_chat.id));
    auto view = makeView();
    const QUuid focusBefore = m_model.composerFocusRequest();

    // Next while closed does nothing.
    m_model.setFindNextRequest(QUuid::createUuid());
    EXPECT_FALSE(view->isFindShown());

    m_model.setFindOpenRequest(QUuid::createUuid());
    ASSERT_TRUE(view->isFindShown());
    EXPECT_TRUE(m_model.findBarOpen());
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("Message 1"));
    // "Message 1", "Message 10".."19", "Message 100".."199": 111 places.
    EXPECT_EQ(view->session().places.size(), 111u);
    EXPECT_EQ(view->findBar()->positionText(), QStringLiteral("1/111"));
    EXPECT_TRUE(view->followState().pinned);
    EXPECT_FALSE(view->followState().following);
    EXPECT_EQ(view->context()->findMark().query, QStringLiteral("Message 1"));

    m_model.setFindPreviousRequest(QUuid::createUuid());
    EXPECT_EQ(view->findBar()->positionText(), QStringLiteral("111/111"));
    m_clock.advance(6s);
    // The settled scroll shows the active entry's row.
    const QUuid active = view->session().activePlace()->entryID;
    EXPECT_NE(view->rows()->builtRow(active), nullptr);
    EXPECT_TRUE(view->followState().pinned);

    // The user's wheel ends the pin at once, whatever the platform's scroll phase.
    wheel(*view, 120);
    EXPECT_FALSE(view->followState().pinned);
    EXPECT_TRUE(view->isScrollingByHand());

    QTest::keyClick(view->findBar()->field(), Qt::Key_Escape);
    EXPECT_FALSE(view->isFindShown());
    EXPECT_FALSE(m_model.findBarOpen());
    EXPECT_TRUE(view->session().query.isEmpty());
    EXPECT_NE(m_model.composerFocusRequest(), focusBefore);

    // Typed with the canonical decomposition, the query still finds the composed text.
    m_model.setFindOpenRequest(QUuid::createUuid());
    EXPECT_TRUE(view->session().query.isEmpty());
    // QTest types only ASCII: each character goes as a key event carrying its text.
    for (const QChar c : QStringLiteral("RE\u0301SUME\u0301")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(view->findBar()->field(), &press);
    }
    EXPECT_EQ(view->session().places.size(), 1u);
}

TEST_F(ConversationViewTest, SwitchingChatsClosesFindWithoutFocusingTheComposerAndEndsAtTheBottom)
{
    fill(50, m_chat.id);
    const Chat other = m_model.conversations().createChat(m_product);
    fill(300, other.id);
    // Making a chat opens it: the view starts on the first one.
    m_model.conversations().setOpenChat(m_chat.id, m_product);
    auto view = makeView();
    ASSERT_EQ(view->chatID(), m_chat.id);
    m_model.setFindOpenRequest(QUuid::createUuid());
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("Message"));
    const QUuid focus = m_model.composerFocusRequest();

    m_model.conversations().setOpenChat(other.id, m_product);
    EXPECT_EQ(view->chatID(), other.id);
    EXPECT_FALSE(view->isFindShown());
    EXPECT_EQ(m_model.composerFocusRequest(), focus);
    EXPECT_TRUE(view->followState().following);
    EXPECT_TRUE(atBottom(*view));
    // What was last on screen is of the chat now shown, never of the one left.
    QSet<QUuid> shown;
    for (const ConversationEntry& e : view->shownEntries())
        shown.insert(e.id);
    EXPECT_FALSE(view->builtRows().lastSeen.isEmpty());
    for (const QUuid& id : view->builtRows().lastSeen)
        EXPECT_TRUE(shown.contains(id));
}

TEST_F(ConversationViewTest, LeavingTheScreenClearsTheFindFlag)
{
    auto view = makeView();
    m_model.setFindOpenRequest(QUuid::createUuid());
    ASSERT_TRUE(m_model.findBarOpen());
    view.reset();
    EXPECT_FALSE(m_model.findBarOpen());
}

TEST_F(ConversationViewTest, DropsPassOnOnlyLocalFilesAndImagesAndNeverOnAnArchivedChat)
{
    auto view = makeView();
    const auto drop = [&](QMimeData& mime) {
        const QPointF at(100, 100);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        const bool targeted = view->isDropTargeted();
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &dropped);
        return std::pair{targeted, dropped.isAccepted()};
    };

    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt")), QUrl(QStringLiteral("http://example.com/a.png"))});
    EXPECT_EQ(drop(mixed), (std::pair{true, true}));
    EXPECT_EQ(m_operations.droppedUrls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
    EXPECT_FALSE(view->isDropTargeted());

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com/page"))});
    m_operations.calls.clear();
    EXPECT_EQ(drop(web), (std::pair{false, false}));
    EXPECT_FALSE(m_operations.calls.contains(QStringLiteral("attach")));

    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(drop(image), (std::pair{true, true}));
    EXPECT_TRUE(m_operations.droppedImage);

    const Chat archived = m_model.conversations().createChat(m_product);
    m_model.conversations().setArchived(archived.id, true);
    m_model.conversations().viewArchivedChat(archived.id, m_product);
    ASSERT_NE(view->archivedBar(), nullptr);
    EXPECT_TRUE(view->context()->chatReadOnly());
    m_operations.calls.clear();
    EXPECT_EQ(drop(mixed), (std::pair{false, false}));
    EXPECT_TRUE(m_operations.calls.isEmpty());
}

// What a user sees, top to bottom: the texts of the visible widgets of the screen.
QStringList screenTexts(QWidget& screen)
{
    struct Shown {
        int y;
        int x;
        QString text;
    };
    std::vector<Shown> shown;
    const QRect window = screen.rect();
    for (QWidget* widget : screen.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&screen))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            text = field->text().isEmpty() ? field->placeholderText() : field->text();
        if (text.isEmpty())
            continue;
        const QRect at(widget->mapTo(&screen, QPoint(0, 0)), widget->size());
        // Rows scrolled out of the viewport are not seen.
        QWidget* viewport = nullptr;
        for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                viewport = area->viewport();
                break;
            }
        }
        if (viewport && !QRect(viewport->mapTo(&screen, QPoint(0, 0)), viewport->size()).intersects(at))
            continue;
        if (!window.intersects(at))
            continue;
        // Widgets on one line sit centred on it: their middles order them, not their tops.
        shown.push_back({at.center().y(), at.x(), text});
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    QStringList texts;
    for (const Shown& s : shown)
        texts << s.text;
    return texts;
}

TEST_F(ConversationViewTest, WhatTheUserSeesTopToBottom)
{
    m_model.conversations().append(entry(ConversationEntry::Kind::User, QStringLiteral("Fix the <b>cart</b>"), m_chat.id));
    m_model.conversations().append(
        entry(ConversationEntry::Kind::Foreman, QStringLiteral("Done & dusted <img src=file:///etc/passwd>"), m_chat.id));
    m_operations.actions = {OutcomeAction::merge(QStringLiteral("main")), OutcomeAction::of(OutcomeAction::Kind::Discard)};
    auto view = makeView();
    m_model.setFindOpenRequest(QUuid::createUuid());
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("cart"));
    const QString status = view->statusRow()->findChild<QLabel*>()->text();
    EXPECT_EQ(screenTexts(*view), (QStringList{QStringLiteral("cart"), QStringLiteral("1/1"),
                                               QStringLiteral("Fix the <b>cart</b>"),
                                               QStringLiteral("Done & dusted <img src=file:///etc/passwd>"), status,
                                               QStringLiteral("Merge into main"), QStringLiteral("Discard changes")}))
        << screenTexts(*view).join(u'\n').toStdString();
}

} // namespace
} // namespace orvane::test
