#include "EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/BlockStack.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/ErrorBlocks.h"
#include "chat/views/entries/FileBlocks.h"
#include "chat/views/entries/FilePreview.h"
#include "chat/views/entries/MessageCards.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/QuestionEntry.h"
#include "chat/views/entries/ReportEntry.h"
#include "kit/Motion.h"
#include "kit/ThumbnailCache.h"
#include "kit/Transitions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTranslator>
#include <QFile>
#include <QFutureWatcher>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace cardviews {

using Kind = ConversationEntry::Kind;

struct Harness {
    test::RecordedEntryOperations ops;
    ConversationContext context;
    QWidget window;

    Harness() { window.resize(760, 700); }

    EntryView* show(const ConversationEntry& entry)
    {
        auto* view = EntryView::make(entry, &context, ops, &window);
        view->resize(740, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        view->show();
        return view;
    }
};

QString id(const QUuid& u)
{
    return u.toString(QUuid::WithoutBraces);
}

DecisionRecord::Item item(const QString& question, std::vector<QString> options, bool multi = false)
{
    DecisionRecord::Item i;
    i.question = question;
    i.options = std::move(options);
    i.multiSelect = multi;
    return i;
}

QuestionEntry* questionOf(EntryView* view)
{
    return qobject_cast<QuestionEntry*>(view->child());
}

TEST(QuestionEntryView, LoneSingleChoiceSendsAtOnceWithoutACheck)
{
    Harness h;
    ConversationEntry entry = test::message(Kind::Question, "Pick one");
    DecisionRecord record;
    record.headline = "Which <b>one</b> & %1?";
    record.items = {item("Which <b>one</b> & %1?", {"yes", "no"})};
    entry.decision = record;
    QuestionEntry* q = questionOf(h.show(entry));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->eyebrowText(), QString("Needs your answer"));
    EXPECT_TRUE(q->visibleTexts().contains("Which <b>one</b> & %1?"));
    EXPECT_EQ(q->visibleTexts().count("Which <b>one</b> & %1?"), 1) << "the lone question repeats the headline";
    ASSERT_EQ(q->optionRows().size(), 2);
    QTest::mouseClick(q->optionRows()[1], Qt::LeftButton);
    EXPECT_EQ(h.ops.calls, QStringList{"answer " + id(entry.id) + " no"});
    EXPECT_FALSE(q->isChosen(q->optionRows()[1]));
}

TEST(QuestionEntryView, MultiSelectComposesKeysSendAndStateSurvivesRefresh)
{
    Harness h;
    ConversationEntry entry = test::message(Kind::Question, "entry");
    DecisionRecord record;
    record.headline = "Two things";
    record.items = {item("Branch?", {"main", "dev"}), item("Files?", {"x", "y"}, true)};
    record.defaultAction = "";
    entry.decision = record;
    EntryView* view = h.show(entry);
    QuestionEntry* q = questionOf(view);
    ASSERT_EQ(q->optionRows().size(), 4);
    EXPECT_TRUE(q->visibleTexts().contains("1. Branch?"));
    EXPECT_TRUE(q->visibleTexts().contains(QString("If you never answer").toUpper()));
    EXPECT_FALSE(q->visibleTexts().contains(QString("I would").toUpper()));
    EXPECT_FALSE(q->sendButton()->isEnabled());

    q->field()->setFocus();
    QTest::keyClicks(q->field(), "typed");
    QTest::mouseClick(q->optionRows()[0], Qt::LeftButton);
    EXPECT_EQ(q->field()->toPlainText(), QString("1: main")) << "an option click overwrites typed text";
    QTest::mouseClick(q->optionRows()[3], Qt::LeftButton);
    QTest::mouseClick(q->optionRows()[2], Qt::LeftButton);
    EXPECT_EQ(q->field()->toPlainText(), QString("1: main\n2: y, x"));

    // The 4 s refresh hands in the same entry again: choices and field stay.
    view->setEntry(entry);
    h.context.setFindMark(FindMark{"main", entry.id, std::nullopt, 0});
    q = questionOf(view);
    EXPECT_EQ(q->field()->toPlainText(), QString("1: main\n2: y, x"));
    EXPECT_TRUE(q->isChosen(q->optionRows()[0]));

    // Shift+Return breaks the line; Return sends; the checks stay after sending.
    q->field()->moveCursor(QTextCursor::End);
    QTest::keyClick(q->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(h.ops.calls.isEmpty());
    EXPECT_TRUE(q->field()->toPlainText().endsWith("\n"));
    QTest::keyClick(q->field(), Qt::Key_Return);
    EXPECT_EQ(h.ops.calls, QStringList{"answer " + id(entry.id) + " 1: main\n2: y, x"});
    EXPECT_TRUE(q->field()->toPlainText().isEmpty());
    EXPECT_TRUE(q->isChosen(q->optionRows()[0]));
}

TEST(QuestionEntryView, TaskInTheBacklogAnswersAsAMessageAndKeepsTextWhenRefused)
{
    Harness h;
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = "T";
    h.ops.tasks[task.id] = task;
    PendingUserQuestion live;
    live.summary = "Live question";
    live.reasonCode = "irreversible";
    h.ops.live = live;
    ConversationEntry entry = test::message(Kind::Question, "stale text");
    entry.taskID = task.id;
    QuestionEntry* q = questionOf(h.show(entry));
    EXPECT_EQ(q->eyebrowText(), QString("This cannot be undone"));
    EXPECT_TRUE(q->visibleTexts().contains("Live question"));

    h.ops.messageAccepted = false;
    QTest::keyClicks(q->field(), "  my answer ");
    q->sendButton()->click();
    EXPECT_EQ(h.ops.calls, QStringList{"message " + id(entry.id) + " my answer"});
    EXPECT_EQ(q->field()->toPlainText(), QString("  my answer ")) << "a refused send keeps the answer";
    h.ops.messageAccepted = true;
    q->sendButton()->click();
    EXPECT_TRUE(q->field()->toPlainText().isEmpty());
}

// An answered card shows its answer, the chosen option ticked, and takes no other.
TEST(QuestionEntryView, AnAnsweredCardShowsItsAnswerAndTakesNoOther)
{
    Harness h;
    ConversationEntry entry = test::message(Kind::Question, "Proceed?");
    DecisionRecord record;
    record.headline = "Proceed?";
    record.items = {item("Proceed?", {"Yes", "No", "Close (Esc)"})};
    entry.decision = record;
    entry.answer = QStringLiteral("Close (Esc)");
    QuestionEntry* q = questionOf(h.show(entry));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->eyebrowText(), QStringLiteral("Answered")) << "no longer waits on an answer";
    EXPECT_TRUE(q->visibleTexts().contains(QStringLiteral("Answered: Close (Esc)"))) << q->visibleTexts().join(u'|').toStdString();
    EXPECT_FALSE(q->field()->isVisibleTo(q));
    ASSERT_EQ(q->optionRows().size(), 3);
    EXPECT_EQ(q->visibleTexts().count(QStringLiteral("✓")), 1) << "its option ticked";
    QTest::mouseClick(q->optionRows()[0], Qt::LeftButton);
    EXPECT_TRUE(h.ops.calls.isEmpty());
}

TEST(QuestionEntryView, ReadOnlyIgnoresClicksAndKeys)
{
    Harness h;
    h.context.setChatReadOnly(true);
    ConversationEntry entry = test::message(Kind::Question, "q");
    DecisionRecord record;
    record.headline = "h";
    record.items = {item("q", {"a"})};
    entry.decision = record;
    QuestionEntry* q = questionOf(h.show(entry));
    QTest::mouseClick(q->optionRows()[0], Qt::LeftButton);
    QTest::keyClicks(q->field(), "x");
    QTest::keyClick(q->field(), Qt::Key_Return);
    EXPECT_TRUE(h.ops.calls.isEmpty());
    EXPECT_FALSE(q->field()->isEnabled());
}

TEST(ReportEntryView, GoneTaskTakesNoRoomAndTheCardOpensTheReportEvenReadOnly)
{
    Harness h;
    ConversationEntry gone = test::message(Kind::Report, "report");
    gone.taskID = QUuid::createUuid();
    EntryView* none = h.show(gone);
    EXPECT_EQ(none->child()->maximumHeight(), 0);

    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = "Make <b>it</b>";
    h.ops.tasks[task.id] = task;
    h.ops.actions = {{"merge", "Merge", TaskActionItem::Emphasis::Primary},
                     {"drop", "Drop it", TaskActionItem::Emphasis::Danger}};
    ReportManifest manifest;
    manifest.format = ReportManifest::Format::Video;
    manifest.title = "Walkthrough";
    manifest.video = "v.mp4";
    h.ops.manifest = manifest;
    ConversationEntry entry = test::message(Kind::Report, "report");
    entry.taskID = task.id;
    auto* report = qobject_cast<ReportEntry*>(h.show(entry)->child());
    ASSERT_NE(report, nullptr);
    ReportCard* card = report->card();
    EXPECT_EQ(card->titleText(), QString("Make <b>it</b>"));
    EXPECT_EQ(card->kindText(), QString("Reviewed and ready for you"));
    ASSERT_TRUE(test::waitFor([&] { return card->manifestLoaded(); }));
    EXPECT_EQ(card->titleText(), QString("Walkthrough"));
    EXPECT_EQ(card->kindText(), QString("Recorded walkthrough"));

    ASSERT_EQ(card->actionButtons().size(), 2);
    card->actionButtons()[0]->click();
    EXPECT_EQ(h.ops.calls, QStringList{"action merge Make <b>it</b>"});
    h.ops.calls.clear();

    h.context.setChatReadOnly(true);
    EXPECT_FALSE(card->actionButtons()[0]->isEnabled());
    QTest::mouseClick(card->actionButtons()[0], Qt::LeftButton);
    EXPECT_TRUE(h.ops.calls.isEmpty()) << "a click on a button is not a click on the card";
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
    EXPECT_EQ(h.ops.calls, QStringList{"report Make <b>it</b>"});
}

// The card follows its task: a merged task's card stops offering the merge and says it was
// merged, and a task that leaves the backlog takes its card with it.
TEST(ReportEntryView, TheCardFollowsItsTaskWhenTheBacklogChanges)
{
    Harness h;
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = "Greeting";
    task.state = TaskState::Review;
    h.ops.tasks[task.id] = task;
    h.ops.actions = {{"report", "Open the report", TaskActionItem::Emphasis::Primary},
                     {"changes", "Ask for changes", TaskActionItem::Emphasis::Quiet}};
    ConversationEntry entry = test::message(Kind::Report, "report");
    entry.taskID = task.id;
    h.ops.manifest = ReportManifest{};
    h.ops.manifest->summary = "The change is made and checked.";
    EntryView* view = h.show(entry);
    auto* report = qobject_cast<ReportEntry*>(view->child());
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->card()->actionButtons().size(), 2);
    ASSERT_TRUE(test::waitFor([&] { return report->card()->manifestLoaded(); }));
    const auto shownWords = [&] {
        QStringList words;
        for (QLabel* label : report->card()->findChildren<QLabel*>())
            if (label->isVisibleTo(report->card()) && !label->text().isEmpty())
                words << label->text();
        return words;
    };
    EXPECT_FALSE(shownWords().contains("Merged into the target branch"));

    task.state = TaskState::Merged;
    h.ops.tasks[task.id] = task;
    h.ops.actions = {{"report", "Open the report", TaskActionItem::Emphasis::Secondary}};
    h.ops.tasksChanged();
    ASSERT_EQ(report->card()->actionButtons().size(), 1);
    ASSERT_TRUE(report->card()->task().has_value());
    EXPECT_EQ(report->card()->task()->state, TaskState::Merged);
    // The report's summary still says what was made; the card says it went in.
    EXPECT_EQ(report->card()->kindText(), QString("The change is made and checked."));
    EXPECT_TRUE(shownWords().contains("Merged into the target branch")) << shownWords().join(" | ").toStdString();

    h.ops.tasks.clear();
    h.ops.tasksChanged();
    EXPECT_EQ(view->child()->maximumHeight(), 0);
}

// A change of the backlog that names other tasks leaves the card as it is; one that names its
// task, or a task it waits on, is read, added, changed or removed alike.
TEST(ReportEntryView, TheCardReadsOnlyChangesThatConcernItsTask)
{
    Harness h;
    const QUuid other = QUuid::createUuid();
    const QUuid waitedOn = QUuid::createUuid();
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = "Greeting";
    task.state = TaskState::Review;
    task.dependsOn = {waitedOn};
    h.ops.actions = {{"report", "Open the report", TaskActionItem::Emphasis::Primary}};
    ConversationEntry entry = test::message(Kind::Report, "report");
    entry.taskID = task.id;
    EntryView* view = h.show(entry);
    auto* report = qobject_cast<ReportEntry*>(view->child());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(view->child()->maximumHeight(), 0);

    const auto shownState = [&]() -> std::optional<TaskState> {
        if (view->child()->maximumHeight() == 0 || !report->card()->task())
            return std::nullopt;
        return report->card()->task()->state;
    };
    struct Step {
        const char* name;
        std::optional<TaskState> stored; // the task in the backlog, or none
        TaskChanges changes;
        std::optional<TaskState> shown;
    };
    const std::vector<Step> steps = {
        {"another task added", TaskState::Review, TaskChanges{.added = {other}}, std::nullopt},
        {"its task added", TaskState::Review, TaskChanges{.added = {task.id}}, TaskState::Review},
        {"another task changed", TaskState::Merged, TaskChanges{.changed = {other}}, TaskState::Review},
        {"its task changed", TaskState::Merged, TaskChanges{.changed = {task.id}}, TaskState::Merged},
        {"a task it waits on changed", TaskState::Closed, TaskChanges{.changed = {waitedOn}}, TaskState::Closed},
        {"another task removed", std::nullopt, TaskChanges{.removed = {other}}, TaskState::Closed},
        {"its task removed", std::nullopt, TaskChanges{.removed = {task.id}}, std::nullopt},
        {"the list read", TaskState::Review, TaskChanges{.added = {task.id}, .whole = true}, TaskState::Review},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        h.ops.tasks.clear();
        if (step.stored) {
            BacklogTask stored = task;
            stored.state = *step.stored;
            h.ops.tasks[task.id] = stored;
        }
        h.ops.tasksChanged(step.changes);
        EXPECT_EQ(shownState(), step.shown);
    }
}

TEST(ReportEntryView, BrokenOrEmptyManifestKeepsTheNoManifestLook)
{
    Harness h;
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = "T";
    h.ops.tasks[task.id] = task;
    h.ops.manifest = ReportManifest{}; // no content
    ConversationEntry entry = test::message(Kind::Report, "r");
    entry.taskID = task.id;
    ReportCard* card = qobject_cast<ReportEntry*>(h.show(entry)->child())->card();
    ASSERT_TRUE(test::waitFor([&] { return !card->loading(); }));
    EXPECT_FALSE(card->manifestLoaded());
    EXPECT_EQ(card->kindText(), QString("Reviewed and ready for you"));
}

// A card that went to another task and back keeps the answer of its latest read, even when an
// earlier read of the same task answers after it.
TEST(ReportEntryView, ALateAnswerOfAnEarlierReadIsDropped)
{
    Harness h;
    BacklogTask first;
    first.id = QUuid::createUuid();
    first.title = "First";
    BacklogTask other;
    other.id = QUuid::createUuid();
    other.title = "Other";
    h.ops.tasks[first.id] = first;
    h.ops.tasks[other.id] = other;
    const auto manifestTitled = [](const QString& title) {
        ReportManifest m;
        m.format = ReportManifest::Format::Video;
        m.title = title;
        m.video = "v.mp4";
        return std::optional<ReportManifest>(m);
    };
    auto gate = std::make_shared<QSemaphore>();
    // A failed check must not leave a pool thread waiting for ever.
    const std::shared_ptr<void> opens(nullptr, [gate](void*) { gate->release(); });
    auto earlierEnded = std::make_shared<std::atomic<bool>>(false);
    int reads = 0;
    h.ops.readerFor = [&](const BacklogTask& task) -> std::function<std::optional<ReportManifest>()> {
        const int n = ++reads;
        if (n == 1) {
            return [gate, earlierEnded, m = manifestTitled("earlier")] {
                gate->acquire();
                *earlierEnded = true;
                return m;
            };
        }
        return [m = manifestTitled(task.title + " " + QString::number(n))] { return m; };
    };
    ConversationEntry entry = test::message(Kind::Report, "r");
    entry.taskID = first.id;
    ReportCard* card = qobject_cast<ReportEntry*>(h.show(entry)->child())->card();
    card->setTask(other);
    card->setTask(first);
    ASSERT_EQ(reads, 3);
    ASSERT_TRUE(test::waitFor([&] { return !card->loading(); }));
    ASSERT_TRUE(card->manifest().has_value());
    EXPECT_EQ(card->manifest()->title, QString("First 3"));

    gate->release();
    ASSERT_TRUE(test::waitFor([&] { return earlierEnded->load(); }));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->manifest().has_value());
    EXPECT_EQ(card->manifest()->title, QString("First 3"));
    EXPECT_FALSE(card->loading());
}

struct GateHarness : Harness {
    ConversationEntry failed = [] {
        ConversationEntry e = test::message(Kind::User, "send me");
        e.delivery = ConversationEntry::Delivery::Failed;
        return e;
    }();

    MessageCards* cardsFor(const ConversationEntry& e)
    {
        return qobject_cast<MessageEntry*>(show(e)->child())->cards();
    }
};

QAbstractButton* buttonOf(QWidget* holder)
{
    auto* card = holder ? holder->findChild<GateCard*>() : nullptr;
    return card ? card->button() : nullptr;
}

TEST(GateCardViews, EachButtonCallsItsOperationWithTheEntrysOwnIds)
{
    GateHarness h;
    h.ops.gates.trustFolder = "/work/<b>proj</b>";
    h.ops.gates.setupBlocked = true;
    h.ops.gates.missingTool = "jq";
    h.ops.gates.gitFolder = "/work/p";
    h.ops.gates.handoff = PendingHandoff{"Fix \"quotes\"", "/a/very/long/path/to/the/project", {}, false};
    h.ops.gates.signInEntryID = h.failed.id;
    h.failed.codexWall = "Codex is out of its window";
    MessageCards* cards = h.cardsFor(h.failed);
    using Item = MessageLayout::Item;
    const QString ids = id(h.failed.id) + " " + id(*h.failed.chatID);
    const std::pair<Item, QString> presses[] = {
        {Item::FolderTrustCard, "trust /work/<b>proj</b> " + ids},
        {Item::ColourThemeCard, "setup " + ids},
        {Item::MissingToolCard, "install jq"},
        {Item::NoGitCard, "git /work/p " + ids},
        {Item::OneRunCard, "handoff " + ids},
        {Item::CodexWallCard, "claude " + ids},
        {Item::SignInCard, "terminal claude|auth|login"},
    };
    ASSERT_EQ(cards->views().size(), 7);
    for (const auto& [item, call] : presses) {
        h.ops.calls.clear();
        QAbstractButton* button = buttonOf(cards->itemView(item));
        ASSERT_NE(button, nullptr) << int(item);
        button->click();
        EXPECT_EQ(h.ops.calls, QStringList{call});
    }
    EXPECT_EQ(buttonOf(cards->itemView(Item::OneRunCard))->text(), QString("Stop “Fix \"quotes\"” and send"));
    EXPECT_TRUE(cards->itemView(Item::FolderTrustCard)->findChild<GateCard*>()->texts().contains("/work/<b>proj</b>"));

    // Read-only: only "Sign in…" still works.
    h.context.setChatReadOnly(true);
    for (const auto& [item, call] : presses) {
        h.ops.calls.clear();
        QAbstractButton* button = buttonOf(cards->itemView(item));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(h.ops.calls.isEmpty(), item != Item::SignInCard) << int(item);
    }
}

TEST(GateCardViews, ARefusedKeysCardApprovesTheKeyInsteadOfSigningIn)
{
    GateHarness h;
    h.ops.gates.signInEntryID = h.failed.id;
    h.ops.gates.signInCause = SignInBlock::Cause::KeyRefused;
    MessageCards* cards = h.cardsFor(h.failed);
    QWidget* view = cards->itemView(MessageLayout::Item::SignInCard);
    ASSERT_NE(view, nullptr);
    const QStringList texts = view->findChild<GateCard*>()->texts();
    EXPECT_TRUE(texts.contains("ANTHROPIC_API_KEY")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.join(" ").contains("auth login"));
    ASSERT_NE(buttonOf(view), nullptr);
    EXPECT_EQ(buttonOf(view)->text(), QString("Use the key and send"));
    buttonOf(view)->click();
    EXPECT_EQ(h.ops.calls, QStringList{"key " + id(h.failed.id) + " " + id(*h.failed.chatID)});

    // It sends the message again, which a read-only chat does not.
    h.context.setChatReadOnly(true);
    h.ops.calls.clear();
    QTest::mouseClick(buttonOf(view), Qt::LeftButton);
    EXPECT_TRUE(h.ops.calls.isEmpty());
}

TEST(GateCardViews, AnUnknownToolGetsNoButtonAndAQueuedMessageNoCards)
{
    GateHarness h;
    h.ops.gates.missingTool = "python3";
    h.ops.gates.gitFolder = "/p";
    MessageCards* cards = h.cardsFor(h.failed);
    QWidget* tool = cards->itemView(MessageLayout::Item::MissingToolCard);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(buttonOf(tool), nullptr);
    EXPECT_TRUE(tool->findChild<GateCard*>()->texts().contains("Install python3, then press Send again."));

    ConversationEntry queued = h.failed;
    queued.delivery = ConversationEntry::Delivery::Queued;
    EXPECT_TRUE(h.cardsFor(queued)->views().isEmpty());
}

// Without Claude Code the card says so and takes the user to readiness, whose card installs it.
TEST(GateCardViews, AMissingClaudeCodeSendsTheUserToReadinessToInstallIt)
{
    GateHarness h;
    h.ops.gates.missingTool = "claude";
    MessageCards* cards = h.cardsFor(h.failed);
    QWidget* tool = cards->itemView(MessageLayout::Item::MissingToolCard);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->findChild<GateCard*>()->texts().join(' ').contains("Claude Code is not installed"));
    ASSERT_NE(buttonOf(tool), nullptr);
    EXPECT_EQ(buttonOf(tool)->text(), QString("Check readiness"));
    h.ops.calls.clear();
    buttonOf(tool)->click();
    EXPECT_EQ(h.ops.calls, QStringList{"readiness"});
    const QString out = qEnvironmentVariable("ORVANE_PICTURES_DIR");
    if (!out.isEmpty()) {
        EXPECT_TRUE(tool->grab().save(QDir(out).filePath("claude-missing-card.png")));
        QTranslator ukrainian;
        ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/chat_cards_uk.qm")));
        QCoreApplication::installTranslator(&ukrainian);
        GateHarness uk;
        uk.ops.gates.missingTool = "claude";
        QWidget* shown = uk.cardsFor(uk.failed)->itemView(MessageLayout::Item::MissingToolCard);
        EXPECT_TRUE(shown->grab().save(QDir(out).filePath("claude-missing-card-uk.png")));
        QCoreApplication::removeTranslator(&ukrainian);
    }
}

TEST(GateCardViews, ProposalButtonsCheckTheProposalAndAddressTheEntrysProduct)
{
    GateHarness h;
    const QUuid proposal = QUuid::createUuid();
    h.ops.proposal = proposal;
    ConversationEntry foreman = test::message(Kind::Foreman, "Shall I?");
    MessageCards* cards = h.cardsFor(foreman);
    QWidget* row = cards->itemView(MessageLayout::Item::ProposalButtons);
    ASSERT_NE(row, nullptr);
    auto* yes = row->findChild<QAbstractButton*>("proposal.confirm");
    auto* no = row->findChild<QAbstractButton*>("proposal.decline");
    no->click();
    EXPECT_EQ(h.ops.calls, (QStringList{"dropProposal " + id(foreman.productID),
                                        "foreman " + id(foreman.productID) + " Гаразд, скасував — нічого не роблю."}));
    // A proposal replaced since drawing is left alone.
    h.ops.calls.clear();
    h.ops.proposal = QUuid::createUuid();
    yes->click();
    EXPECT_TRUE(h.ops.calls.isEmpty());
    h.ops.proposal = proposal;
    yes->click();
    EXPECT_EQ(h.ops.calls, (QStringList{"dropProposal " + id(foreman.productID), "perform " + id(proposal)}));
}

ConversationBlock block(const QString& blockID, ConversationBlock::Kind kind, const QString& text,
                        std::vector<ArtifactRef> artifacts = {})
{
    ConversationBlock b;
    b.id = blockID;
    b.kind = kind;
    b.text = text;
    b.artifacts = std::move(artifacts);
    return b;
}

struct StackHarness : Harness {
    BlockStack* stack = nullptr;
    ConversationEntry entry = test::message(Kind::Foreman, "");

    void draw(std::vector<ConversationBlock> blocks)
    {
        entry.blocks = std::move(blocks);
        if (!stack) {
            stack = new BlockStack({&ops, &context}, &window);
            stack->resize(700, 400);
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            stack->show();
        }
        stack->setInput({entry.blocks, entry.id, entry.productID, entry.chatID});
    }
    template <class T>
    T* view(const QString& blockID)
    {
        return qobject_cast<T*>(stack->groupView(blockID));
    }
};

TEST(ErrorBlockViews, TextIsPlainAndFindMarksOnlyWithBothIds)
{
    StackHarness h;
    h.draw({block("e1", ConversationBlock::Kind::Error, "<img src=file:/etc/passwd> & %1 failed")});
    auto* error = h.view<ErrorBlock>("e1");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->textView()->toPlainText(), QString("<img src=file:/etc/passwd> & %1 failed"));
    h.context.setFindMark(FindMark{"failed", h.entry.id, QString("e1"), 0});
    h.stack->setInput({h.entry.blocks, h.entry.id, h.entry.productID, h.entry.chatID});
    EXPECT_FALSE(error->textView()->extraSelections().isEmpty());
    h.stack->setInput({h.entry.blocks, std::nullopt, h.entry.productID, h.entry.chatID});
    EXPECT_TRUE(error->textView()->extraSelections().isEmpty());
}

TEST(UnknownBlockViews, ShowHideCopyAndFind)
{
    StackHarness h;
    h.draw({block("u1", ConversationBlock::Kind::Unknown, "raw <b>future</b> payload")});
    auto* unknown = h.view<UnknownBlock>("u1");
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->isOpen());
    EXPECT_EQ(unknown->toggleButton()->text(), QString("Show"));
    unknown->toggleButton()->click();
    EXPECT_TRUE(unknown->isOpen());
    EXPECT_TRUE(unknown->textView()->isVisibleTo(unknown));
    EXPECT_EQ(unknown->textView()->toPlainText(), QString("raw <b>future</b> payload"));
    unknown->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString("raw <b>future</b> payload"));
    unknown->toggleButton()->click();
    EXPECT_FALSE(unknown->isOpen());

    // Find's hit opens it; "Hide" overrules; the hit leaving and coming back opens it again.
    const FindMark here{"future", h.entry.id, QString("u1"), 0};
    h.context.setFindMark(here);
    h.draw(h.entry.blocks);
    EXPECT_TRUE(unknown->isOpen());
    unknown->toggleButton()->click();
    EXPECT_FALSE(unknown->isOpen());
    EXPECT_TRUE(unknown->fold().overruledFind);
    h.context.setFindMark(FindMark{});
    h.draw(h.entry.blocks);
    h.context.setFindMark(here);
    h.draw(h.entry.blocks);
    EXPECT_TRUE(unknown->isOpen());

    // Empty text toggles but never shows a text area; Copy leaves an empty string.
    h.draw({block("u2", ConversationBlock::Kind::Unknown, "")});
    auto* empty = h.view<UnknownBlock>("u2");
    empty->toggleButton()->click();
    EXPECT_EQ(empty->toggleButton()->text(), QString("Hide"));
    EXPECT_FALSE(empty->textView()->isVisibleTo(empty));
    empty->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

class StillDesktop final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

TEST(UnknownBlockViews, OpeningEasesToTheOpenHeightOrJumpsWithoutMotion)
{
    kit::Motion::shared().resolveFrom(nullptr);
    StackHarness h;
    h.draw({block("u1", ConversationBlock::Kind::Unknown, "one\ntwo\nthree\nfour\nfive\nsix")});
    // As in a conversation: the stack stands in a column at its own height, not stretched.
    auto* column = new QVBoxLayout(&h.window);
    column->addWidget(h.stack);
    column->addStretch(1);
    auto* unknown = h.view<UnknownBlock>("u1");
    ASSERT_NE(unknown, nullptr);
    const auto natural = [unknown] {
        return unknown->hasHeightForWidth() ? unknown->heightForWidth(unknown->width()) : unknown->sizeHint().height();
    };
    ASSERT_TRUE(orvane::test::waitFor("unknown->height() == natural()", [&] { return unknown->height() == natural(); }, std::chrono::milliseconds(5000)));
    const int closed = unknown->height();
    unknown->toggleButton()->click();
    EXPECT_TRUE(unknown->isOpen());
    EXPECT_TRUE(unknown->textView()->isVisibleTo(unknown));
    EXPECT_TRUE(kit::heightAnimating(unknown));
    ASSERT_TRUE(orvane::test::waitFor("!kit::heightAnimating(unknown)", [&] { return !kit::heightAnimating(unknown); }, std::chrono::milliseconds(10000)));
    ASSERT_TRUE(orvane::test::waitFor("unknown->height() == natural()", [&] { return unknown->height() == natural(); }, std::chrono::milliseconds(5000)));
    EXPECT_GT(unknown->height(), closed);

    kit::Motion::shared().resolveFrom(std::make_unique<StillDesktop>());
    unknown->toggleButton()->click();
    EXPECT_FALSE(unknown->isOpen());
    EXPECT_FALSE(kit::heightAnimating(unknown));
    ASSERT_TRUE(orvane::test::waitFor("unknown->height() == closed", [&] { return unknown->height() == closed; }, std::chrono::milliseconds(5000)));
    kit::Motion::shared().resolveFrom(nullptr);
}

class FileViews : public ::testing::Test {
protected:
    QTemporaryDir root;
    StackHarness h;
    QString base;

    void SetUp() override
    {
        base = root.filePath("reports");
        QDir().mkpath(base + "/run");
        h.ops.base = base;
        for (const char* name : {"a.png", "b.png"}) {
            QImage image(300, 50, QImage::Format_RGB32);
            image.fill(Qt::blue);
            ASSERT_TRUE(image.save(base + "/run/" + name));
        }
        QFile empty(base + "/run/empty.bin");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    static ArtifactRef ref(const QString& run, const QString& path, std::optional<qint64> size = std::nullopt)
    {
        ArtifactRef r;
        r.runID = run;
        r.relativePath = path;
        r.displayName = path;
        r.byteSize = size;
        r.kind = ArtifactRef::kindForPath(path);
        return r;
    }
};

TEST_F(FileViews, CardPreviewsShowsAndOpensSafelyAndForgetsAFileThatIsGone)
{
    h.draw({block("f1", ConversationBlock::Kind::File, "", {ref("run", "a.png", 0), ref("run", "b.png")})});
    auto* file = h.view<FileBlock>("f1");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->missing());
    EXPECT_EQ(file->nameText(), QString("a.png"));
    EXPECT_TRUE(file->subtitleText().startsWith("0"));
    EXPECT_LE(file->width(), FileBlock::kMaxWidth);
    EXPECT_EQ(file->menuTitles(), (QStringList{"Preview", "Show in Folder", "Open"}));
    const QString path = QFileInfo(base + "/run/a.png").canonicalFilePath();
    QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(20, 20));
    file->triggerMenu("Show in Folder");
    file->triggerMenu("Open");
    EXPECT_EQ(h.ops.calls, (QStringList{"preview 0 " + path, "show " + path, "preview 0 " + path}));

    // Deleted after drawing: nothing is acted on; the next draw shows it missing.
    h.ops.calls.clear();
    QFile::remove(base + "/run/a.png");
    file->preview();
    file->triggerMenu("Open");
    EXPECT_TRUE(h.ops.calls.isEmpty());
    h.draw(h.entry.blocks);
    EXPECT_TRUE(file->missing());
    EXPECT_EQ(file->subtitleText(), QString("This file is no longer where it was made"));
    EXPECT_EQ(file->trailingText(), QString("⚠"));
    EXPECT_TRUE(file->menuTitles().isEmpty());
    EXPECT_FALSE(file->isEnabled());

    // Unsafe references are missing, and an executable kind is only shown in its folder.
    h.draw({block("f2", ConversationBlock::Kind::File, "", {ref("run", "../../etc/passwd")}),
            block("f3", ConversationBlock::Kind::File, "", {ref(".run", "b.png")}),
            block("f4", ConversationBlock::Kind::File, "", {ref("run", "empty.bin")}),
            block("f5", ConversationBlock::Kind::File, "", {})});
    EXPECT_TRUE(h.view<FileBlock>("f2")->missing());
    EXPECT_TRUE(h.view<FileBlock>("f3")->missing());
    EXPECT_EQ(h.view<FileBlock>("f5"), nullptr) << "a file block without files is dropped";
    h.ops.calls.clear();
    h.view<FileBlock>("f4")->triggerMenu("Open");
    EXPECT_EQ(h.ops.calls, QStringList{"show " + QFileInfo(base + "/run/empty.bin").canonicalFilePath()});
}

TEST_F(FileViews, GalleryShowsWhatResolvesCountsTheRestAndPresentsFromTheClickedOne)
{
    h.draw({block("g", ConversationBlock::Kind::Gallery, "  ",
                  {ref("run", "a.png"), ref("run", "gone1.png"), ref("run", "b.png"), ref("run", "/abs.png"),
                   ref("run", "../x.png")})});
    auto* gallery = h.view<GalleryBlock>("g");
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->captionText(), QString("  "));
    ASSERT_EQ(gallery->thumbnails().size(), 2);
    EXPECT_EQ(gallery->missingText(), QString("3 of these are no longer on disk"));
    ASSERT_TRUE(test::waitFor([&] { return gallery->thumbnails()[0]->hasImage() && gallery->thumbnails()[1]->hasImage(); }));
    QTest::mouseClick(gallery->thumbnails()[1], Qt::LeftButton);
    const QString a = QFileInfo(base + "/run/a.png").canonicalFilePath();
    const QString b = QFileInfo(base + "/run/b.png").canonicalFilePath();
    EXPECT_EQ(h.ops.calls, QStringList{"preview 1 " + a + "|" + b});

    h.draw({block("g", ConversationBlock::Kind::Gallery, "", {ref("run", "gone.png")})});
    EXPECT_TRUE(gallery->thumbnails().isEmpty());
    EXPECT_EQ(gallery->captionText(), QString());
    EXPECT_EQ(gallery->missingText(), QString("1 of these are no longer on disk"));
}

TEST_F(FileViews, ThumbnailKeepsOnlyThePictureOfItsCurrentFile)
{
    Thumbnail thumbnail;
    QFile corrupt(base + "/run/corrupt.png");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a picture");
    corrupt.close();
    thumbnail.setPath(base + "/run/a.png");
    thumbnail.setPath(base + "/run/corrupt.png");
    ASSERT_TRUE(test::waitFor([&] { return !thumbnail.loading(); }));
    // Let the first read finish too: its picture must not land.
    QTest::qWait(0);
    ASSERT_TRUE(test::waitFor([&] { return thumbnail.findChildren<QObject*>().isEmpty(); }));
    EXPECT_FALSE(thumbnail.hasImage());
}

// A gallery picture whose own read has nothing (yet) draws what the shared cache holds under
// its file's address, as it stands; its own picture, once in, goes first.
TEST_F(FileViews, AThumbnailWithoutItsOwnPictureDrawsTheOneTheCacheHolds)
{
    QFile corrupt(base + "/run/cached-corrupt.png");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a picture");
    corrupt.close();
    QImage blue(300, 50, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(base + "/run/cached-own.png"));
    QPixmap red(208, 156);
    red.fill(Qt::red);
    auto& cache = kit::ThumbnailCache::shared();
    cache.insert(red, QUrl::fromLocalFile(base + "/run/cached-corrupt.png"));
    cache.insert(red, QUrl::fromLocalFile(base + "/run/cached-own.png"));

    struct Case {
        const char* name;
        QString path;
        QColor inside;
    };
    const QColor placeholder = cards::tints::controlFill().now();
    const std::vector<Case> cases{
        {"an unreadable file the cache holds", base + "/run/cached-corrupt.png", Qt::red},
        {"its own picture goes first", base + "/run/cached-own.png", Qt::blue},
        // The key is the address as written: another spelling of the same file is not in it.
        {"the same file spelt another way", base + "/run/./cached-corrupt.png", placeholder},
        {"a file the cache never held", base + "/run/gone-from-cache.png", placeholder},
    };
    for (const Case& c : cases) {
        Thumbnail thumbnail;
        thumbnail.setPath(c.path);
        ASSERT_TRUE(test::waitFor([&] { return !thumbnail.loading(); })) << c.name;
        // A quarter of the way in: clear of the frame's rounded edge and the placeholder's mark.
        const QImage drawn = thumbnail.grab().toImage();
        const QColor inside = drawn.pixelColor(drawn.width() / 4, drawn.height() / 4);
        EXPECT_EQ(inside.rgb(), c.inside.rgb()) << c.name << ": " << inside.name().toStdString();
    }
    EXPECT_EQ(cache.order().back(), QUrl::fromLocalFile(base + "/run/cached-own.png")) << "drawing never stores";
}

TEST_F(FileViews, PreviewWindowStepsThroughTheGalleryFromTheClickedFile)
{
    const QString a = base + "/run/a.png";
    const QString b = base + "/run/b.png";
    QFile text(base + "/run/notes.md");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("# <b>notes</b>");
    text.close();
    FilePreview::shared().present({a, b, text.fileName()}, 10);
    FilePreviewWindow* window = FilePreview::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->index(), 2);
    EXPECT_EQ(window->showing(), QString("text"));
    EXPECT_EQ(window->title(), QString("notes.md"));
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_EQ(window->index(), 1);
    ASSERT_TRUE(test::waitFor([&] { return window->showing() == "image"; }));
    QTest::keyClick(window, Qt::Key_Left);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_EQ(window->index(), 0);
    FilePreview::shared().present({b}, -3);
    EXPECT_EQ(window->index(), 0);
    EXPECT_EQ(window->paths(), QStringList{b});
    window->close();
}

// The text a preview window shows once its file's read came back.
static QString previewText(FilePreviewWindow* window)
{
    EXPECT_TRUE(test::waitFor([&] { return window->findChildren<QFutureWatcherBase*>().isEmpty(); }));
    return window->findChild<QPlainTextEdit*>()->toPlainText();
}

TEST_F(FileViews, PreviewOfAPipeNamedLikeTextNeitherBlocksNorReadsIt)
{
    // A plain open of a pipe waits for a writer for ever. Should the window's open wait, the
    // rescuer writes after a long wait, so the test fails instead of hanging.
    const QString fifo = base + "/run/pipe.txt";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::mutex mutex;
    std::condition_variable returnedChanged;
    bool returned = false;
    bool rescued = false;
    std::thread rescuer([&] {
        std::unique_lock lock(mutex);
        if (returnedChanged.wait_for(lock, std::chrono::seconds(20), [&] { return returned; }))
            return;
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            rescued = true;
            (void)::write(fd, "rescued", 7);
            ::close(fd);
        }
    });
    FilePreview::shared().present({fifo}, 0);
    {
        const std::lock_guard lock(mutex);
        returned = true;
    }
    returnedChanged.notify_all();
    rescuer.join();
    EXPECT_FALSE(rescued);
    FilePreviewWindow* window = FilePreview::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->showing(), QString("text"));
    EXPECT_EQ(previewText(window), QString());
    window->close();
}

TEST_F(FileViews, PreviewShowsTheHeadOfAHugeFileAndAllOfAnOrdinaryOne)
{
    const QString notes = base + "/run/notes.md";
    test::writeFile(notes, "# <b>notes</b>\n");
    // Two megabytes of lines, then sparse up to 8 GiB: hardly anything on disk.
    const QString huge = base + "/run/huge.log";
    test::writeFile(huge, "first line\n" + QByteArray("a line of the log\n").repeated(2 << 16));
    ASSERT_TRUE(QFile::resize(huge, qint64(8) << 30));

    FilePreview::shared().present({notes, huge}, 0);
    FilePreviewWindow* window = FilePreview::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(previewText(window), QString("# <b>notes</b>\n"));

    window->step(1);
    const QString head = previewText(window);
    EXPECT_TRUE(head.startsWith("first line\n"));
    EXPECT_LE(head.size(), 1024 * 1024);

    // Stepping on before the huge file's read is back: the read that lands late is dropped.
    window->step(-1);
    window->step(1);
    window->step(-1);
    EXPECT_EQ(previewText(window), QString("# <b>notes</b>\n"));
    window->close();
}

// Closing deletes the window once the event loop turns; a preview asked before then opens a
// window of its own instead of showing the one on its way out.
TEST_F(FileViews, APreviewAskedRightAfterAClosePresentsAWindowThatStays)
{
    const QString notes = base + "/run/notes.md";
    test::writeFile(notes, "# notes\n");
    FilePreview::shared().present({notes}, 0);
    FilePreviewWindow* first = FilePreview::shared().window();
    ASSERT_NE(first, nullptr);
    first->close();
    FilePreview::shared().present({notes}, 0);
    const QPointer<FilePreviewWindow> second = FilePreview::shared().window();
    ASSERT_NE(second, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(second) << "the window shown went with the closed one";
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(FilePreview::shared().window(), second.data());
    second->close();
}

TEST_F(FileViews, PreviewReadThatOutlivesItsWindowIsDropped)
{
    const QString huge = base + "/run/huge.txt";
    test::writeFile(huge, "first line\n");
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 30));
    auto* window = new FilePreviewWindow;
    window->show({huge}, 0);
    delete window;
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace cardviews
} // namespace orvane
