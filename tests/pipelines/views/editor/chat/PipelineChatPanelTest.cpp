/*
 * Drives a PipelineChatPanel with key presses and mouse clicks, then checks its rows, its
 * composer, the chat session and the edited document. PanelRig wires the panel to a loaded
 * PipelineEditorState and to fake services, and the tests play the other side by hand: they answer
 * the writes, asks and patch previews that the fakes have queued. A request therefore stays in its
 * thinking state until the test answers it, which lets the states in between be checked. The order
 * matters: anything the panel must find on opening is set before open(), and propose() needs an
 * open panel. The conversation is held by the session, not the panel, so a test can add lines
 * before a panel exists.
 */
#include "pipelines/views/editor/chat/PipelineChatPanel.h"

#include "editor/EditorDocuments.h"
#include "editor/FakeEditorBackend.h"
#include "editor/chat/FakeChatNeighbours.h"
#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/chat/PipelineChatSession.h"
#include "pipelines/editor/chat/PipelineChatSessions.h"
#include "pipelines/views/editor/chat/PipelineChatPanelServices.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using Role = PipelineChatLine::Role;
using ProposalState = PipelineChatLine::ProposalState;

// Real chat sessions over fake neighbours, with a registry and a table of waiting wishes that a
// test can change directly.
class FakePanelServices final : public PipelineChatPanelServices {
public:
    FakeChatNeighbours neighbours;
    // Declared after neighbours because members are built in this order and sessions takes a
    // reference to it.
    PipelineChatSessions sessions{neighbours};
    // Starts as loaded. A test calls reset() to get the null registry the panel sees before
    // loading is done.
    std::optional<PipelineRegistry> registry = PipelineRegistry{};
    QHash<QString, QString> pending;

    PipelineChatSessions& chatSessions() override { return sessions; }
    [[nodiscard]] const PipelineRegistry* pipelineRegistry() const override { return registry ? &*registry : nullptr; }
    // Keeps two cases apart: no entry gives nullopt, while an entry with no words gives a string
    // that is empty. Taking removes the entry, so a second call for the same pipeline gives
    // nullopt.
    std::optional<QString> takePendingRequest(const QString& pipelineID) override
    {
        if (!pending.contains(pipelineID))
            return std::nullopt;
        return pending.take(pipelineID);
    }
};

// Builds the agent's reply as JSON text: a sentence to say, and a patch that first tests the
// revision and then replaces the name. The renamed document is not worked out from this patch;
// propose() builds it by hand under the same name.
QString renameAnswer(const QString& name)
{
    const QJsonArray patch{QJsonObject{{u"op"_s, u"test"_s}, {u"path"_s, u"/revision"_s}, {u"value"_s, 4}},
                           QJsonObject{{u"op"_s, u"replace"_s}, {u"path"_s, u"/name"_s}, {u"value"_s, name}}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"say"_s, u"Renamed it."_s}, {u"patch"_s, patch}}).toJson());
}

// A panel over an editor of the stored pipeline "mine".
struct PanelRig {
    // The order of these members is also their lifetime. The panel refers to services and state,
    // and state is given the clock and the model, so each must outlive what follows it;
    // destruction runs from panel back to clock.
    SteppedEditorClock clock;
    FakeEditorBackend model;
    FakePanelServices services;
    std::unique_ptr<PipelineEditorState> state;
    std::unique_ptr<PipelineChatPanel> panel;

    explicit PanelRig(const QString& kind = u"user"_s)
    {
        // Two nodes, so that a test can move one. The kind decides whether a proposal changes this
        // pipeline or becomes a new one.
        model.stored = PipelineDetail{kind, editorDocument({editorNode(u"a"_s), editorNode(u"b"_s, 240, 10)}), {}, true};
        state = std::make_unique<PipelineEditorState>(u"mine"_s, clock);
        // Loaded here, because propose() dereferences doc() without a check.
        state->load(model);
    }
    // Kept apart from the constructor so that a test can first change the registry, the waiting
    // wishes, the session or the state. The panel holds on to the state it is given here, so state
    // must not be replaced afterwards.
    PipelineChatPanel& open()
    {
        panel = std::make_unique<PipelineChatPanel>(services, *state);
        panel->resize(340, 520);
        panel->show();
        // The size, focus and scroll checks need a window that is really on screen. This is EXPECT
        // and not ASSERT because a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return *panel;
    }
    PipelineChatSession& session() { return services.sessions.pipelineChatSession(u"mine"_s); }
    FakeChatNeighbours& agent() { return services.neighbours; }
    // Sends through the composer and answers up to an open proposal.
    void propose(const QString& name, std::vector<PipelineIssue> newErrors = {})
    {
        // Goes through the composer, so the panel must be open and able to send: registry loaded
        // and no answer being worked out.
        panel->setDraft(u"Call it "_s + name);
        QTest::keyClick(panel->composer(), Qt::Key_Return);
        // A request on an unsaved document writes it first and asks afterwards. Left unanswered,
        // that write would hold back the ask, and with no asks at all size() - 1 below would wrap
        // around.
        saveAll();
        // Answered entries stay in the list, so the newest is the one to answer: a second proposal
        // in the same rig answers index 1, not 0.
        agent().answerAsk(agent().asks.size() - 1, renameAnswer(name));
        PipelinePatchPreview preview;
        // A copy of the current document with a new name, so the proposal has the rename as its
        // single change line.
        preview.document = *state->doc();
        preview.document.name = name;
        preview.newErrors = std::move(newErrors);
        agent().answerPatch(agent().patches.size() - 1, preview);
    }
    // Answers every write the editor starts as saved, until none waits.
    void saveAll()
    {
        // The size is read again on each round because answering one write may start another,
        // which is added to the list being walked. An index stays valid when the list grows.
        for (size_t i = 0; i < model.saves.size(); ++i) {
            // A saved write comes back one revision higher, so a document written at revision 4 is
            // answered with 5.
            if (!model.saves[i].answered)
                model.answerSave(i, {PipelineWriteResult::Saved{model.saves[i].document.revision + 1, {}}});
        }
    }
    // The row of the last line in the session, which is not always the last row shown: the
    // progress row comes below it. The session must have a line, and the result is null if the
    // panel has no row for it.
    [[nodiscard]] QWidget* lastRow() { return panel->row(services.sessions.pipelineChatSession(u"mine"_s).lines().back().id); }
};

// Searches the whole tree below the widget, but not the widget itself. With no name given, labels
// of any name count. The widget must not be null, so callers assert it first.
QStringList labelTexts(const QWidget* widget, const QString& name = QString())
{
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>(name))
        texts << label->text();
    return texts;
}

// A missing row gives null just as a missing button does, so a test can check for absence in one
// step. Callers that expect the button must check before using it.
kit::OrvaneButton* buttonIn(const QWidget* row, const char* name)
{
    return row ? row->findChild<kit::OrvaneButton*>(QString::fromLatin1(name)) : nullptr;
}

// An empty chat says what it does and offers three examples; one fills the composer and
// takes the focus, and sends nothing.
TEST(PipelineChatPanel, AnEmptyChatExplainsItselfAndOffersExamples)
{
    // Both kinds are tried because the second sentence depends on whether the pipeline is built
    // in.
    for (const QString& kind : {u"user"_s, u"builtin"_s}) {
        SCOPED_TRACE(kind.toStdString());
        PanelRig r(kind);
        PipelineChatPanel& panel = r.open();
        QWidget* empty = panel.findChild<QWidget*>(u"chat.empty"_s);
        ASSERT_TRUE(empty);
        EXPECT_EQ(panel.shownRows(), QList<QWidget*>{empty});
        const QStringList texts = labelTexts(empty);
        EXPECT_TRUE(texts.contains(u"Describe what you want, and Orvane changes the pipeline."_s));
        EXPECT_TRUE(texts.contains(kind == u"builtin"_s
                                       ? u"This one is built in, so a change you accept becomes a new pipeline of yours."_s
                                       : u"You see every change before it is made, and Undo takes it back."_s));
        EXPECT_EQ(PipelineChatPanel::examples(),
                  (QStringList{u"Make Codex review the research report, two rounds at most"_s,
                               u"Require the minimalist-ui skill before the work is accepted"_s,
                               u"Skip the independent positions; I want it fast"_s}));

        // A draft is already there, which shows that an example replaces the text and is not added
        // to it.
        panel.setDraft(u"something else"_s);
        // A widget has the focus only while its window is active, and activation may come later,
        // hence the wait below.
        panel.activateWindow();
        // The names count from 0, so chat.example.1 is the second example and must fill in
        // examples()[1].
        auto* example = panel.findChild<QAbstractButton*>(u"chat.example.1"_s);
        ASSERT_TRUE(example);
        QTest::mouseClick(example, Qt::LeftButton);
        EXPECT_EQ(panel.draft(), PipelineChatPanel::examples()[1]);
        EXPECT_TRUE(waitFor("the composer's focus", [&] { return panel.composer()->hasFocus(); }));
        EXPECT_TRUE(r.agent().asks.empty());
        EXPECT_TRUE(r.session().lines().empty());
        EXPECT_TRUE(panel.sendButton()->isEnabled());
    }
}

// Only a draft with words can be sent; Return sends it, Shift+Return breaks the line.
TEST(PipelineChatPanel, OnlyADraftWithWordsIsSent)
{
    PanelRig r;
    PipelineChatPanel& panel = r.open();
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    QTest::keyClicks(panel.composer(), u"  "_s);
    // The draft is now two spaces and a line break: three characters, but no words.
    QTest::keyClick(panel.composer(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    // Return on such a draft neither sends it nor adds a line break, so the draft checked below
    // still has one break.
    QTest::keyClick(panel.composer(), Qt::Key_Return);
    EXPECT_TRUE(r.session().lines().empty());
    EXPECT_EQ(panel.draft(), u"  \n"_s);

    QTest::keyClicks(panel.composer(), u"Call it Fast"_s);
    EXPECT_TRUE(panel.sendButton()->isEnabled());
    QTest::keyClick(panel.composer(), Qt::Key_Return);
    EXPECT_TRUE(panel.draft().isEmpty());
    ASSERT_EQ(r.session().lines().size(), 1u);
    // The draft was "  \nCall it Fast" when it was sent, so the blanks around the words are
    // dropped on the way to the session.
    EXPECT_EQ(r.session().lines()[0].text, u"Call it Fast"_s);
    QWidget* you = panel.row(r.session().lines()[0].id);
    ASSERT_TRUE(you);
    EXPECT_TRUE(labelTexts(you).contains(u"Call it Fast"_s));
    EXPECT_TRUE(you->findChild<QWidget*>(u"chat.bubble"_s));

    // While the answer is worked out the progress row comes last and nothing more is sent.
    QWidget* thinking = panel.findChild<QWidget*>(u"chat.thinking"_s);
    EXPECT_EQ(panel.shownRows(), (QList<QWidget*>{you, thinking}));
    QTest::keyClicks(panel.composer(), u"more"_s);
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    // Both ways of sending are tried, since a disabled button alone would not stop the Return key.
    QTest::mouseClick(panel.sendButton(), Qt::LeftButton);
    QTest::keyClick(panel.composer(), Qt::Key_Return);
    EXPECT_EQ(panel.draft(), u"more"_s) << "the draft stays";
    EXPECT_EQ(r.session().lines().size(), 1u);

    // No answer at all ends the thinking and adds a note. The progress row is hidden, not deleted,
    // so the pointer taken earlier is still good.
    r.agent().answerAsk(0, std::nullopt);
    EXPECT_TRUE(thinking->isHidden());
    EXPECT_TRUE(panel.sendButton()->isEnabled());
    QWidget* note = r.lastRow();
    ASSERT_TRUE(note);
    EXPECT_EQ(labelTexts(note), QStringList{u"Claude did not answer. Check that it is signed in, then try again."_s});

    // The send button sends as Return does.
    QTest::mouseClick(panel.sendButton(), Qt::LeftButton);
    // The first request, the note about the missing answer and this request make three lines.
    EXPECT_EQ(r.session().lines().size(), 3u);
    EXPECT_EQ(r.session().lines()[2].text, u"more"_s);
}

// Without a registry nothing can be asked: the draft stays.
TEST(PipelineChatPanel, NothingIsSentBeforeTheRegistryIsLoaded)
{
    PanelRig r;
    // Done before open(), so the panel starts without a registry.
    r.services.registry.reset();
    PipelineChatPanel& panel = r.open();
    panel.setDraft(u"Call it Fast"_s);
    // Called directly, so it is send() itself that must hold back, not just the state of the
    // button.
    panel.send();
    EXPECT_EQ(panel.draft(), u"Call it Fast"_s);
    EXPECT_TRUE(r.session().lines().empty());
    EXPECT_TRUE(r.agent().asks.empty());
}

// A proposal shows its change lines and new problems with Apply and Discard; Apply changes
// the document, Discard marks the line.
TEST(PipelineChatPanel, AProposalIsShownAndAppliedOrDiscarded)
{
    PanelRig r;
    r.open();
    // The problem carries its text in Ukrainian and in English; the English one is expected below.
    r.propose(u"Fast"_s, {PipelineIssue{u"error"_s, u"x"_s, PipelineText{u"Немає"_s, u"No check left"_s}, {}, {}}});
    QWidget* reply = r.lastRow();
    ASSERT_TRUE(reply);
    QWidget* box = reply->findChild<QWidget*>(u"chat.proposal"_s);
    ASSERT_TRUE(box);
    EXPECT_EQ(labelTexts(box, u"chat.change"_s), QStringList{u"· Renamed to “Fast”"_s});
    ASSERT_TRUE(box->findChild<QWidget*>(u"chat.problem"_s));
    EXPECT_EQ(labelTexts(box->findChild<QWidget*>(u"chat.problem"_s)), QStringList{u"No check left"_s});
    kit::OrvaneButton* apply = buttonIn(reply, "chat.apply");
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->text(), u"Apply"_s);
    // A new problem is shown but does not block the proposal.
    EXPECT_TRUE(apply->isEnabled());
    ASSERT_TRUE(buttonIn(reply, "chat.discard"));

    // The document has not changed since the proposal was made, so nothing needs saving first and
    // the result can be checked straight after the click.
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(r.state->doc()->name, u"Fast"_s);
    EXPECT_EQ(r.session().lines().back().state, ProposalState::Applied);
    // The same widget must serve the line in its new state; the checks below go on using this
    // pointer.
    EXPECT_EQ(r.lastRow(), reply) << "the row is kept and updated";
    EXPECT_FALSE(buttonIn(reply, "chat.apply"));
    EXPECT_EQ(labelTexts(reply, u"chat.state"_s), QStringList{u"Applied"_s});

    // Undone, the applied change goes as any other, and the next request saves it first.
    r.state->undo();
    EXPECT_EQ(r.state->doc()->name, u"Mine"_s);
    r.propose(u"Slow"_s);
    // Counts every write since the rig was built, so the first request, Apply and Undo must not
    // have added one of their own.
    EXPECT_EQ(r.model.saves.size(), 1u);
    QWidget* second = r.lastRow();
    QTest::mouseClick(buttonIn(second, "chat.discard"), Qt::LeftButton);
    EXPECT_EQ(r.session().lines().back().state, ProposalState::Discarded);
    EXPECT_EQ(labelTexts(second, u"chat.state"_s), QStringList{u"Discarded"_s});
    EXPECT_NE(r.state->doc()->name, u"Slow"_s);
}

// While an answer is worked out Apply waits, and Discard still works.
TEST(PipelineChatPanel, WhileThinkingApplyWaitsAndDiscardWorks)
{
    PanelRig r;
    PipelineChatPanel& panel = r.open();
    r.propose(u"Fast"_s);
    QWidget* reply = r.lastRow();
    ASSERT_TRUE(reply);
    // Moved meanwhile: applying first saves the move, and thinks while it does.
    r.state->edit([](PipelineDocument& d) { d.nodes[0].x = 90; });
    // The write this starts is left unanswered on purpose, which holds the session in its thinking
    // state for the checks below.
    QTest::mouseClick(buttonIn(reply, "chat.apply"), Qt::LeftButton);
    ASSERT_TRUE(r.session().thinking());
    EXPECT_FALSE(buttonIn(reply, "chat.apply")->isEnabled());
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    EXPECT_EQ(panel.shownRows().last(), panel.findChild<QWidget*>(u"chat.thinking"_s));
    ASSERT_TRUE(buttonIn(reply, "chat.discard")->isEnabled());
    QTest::mouseClick(buttonIn(reply, "chat.discard"), Qt::LeftButton);
    EXPECT_EQ(r.session().lines().back().state, ProposalState::Discarded);
}

// A reply without change lines is its text alone, whatever its state.
TEST(PipelineChatPanel, AReplyWithoutChangesShowsOnlyItsText)
{
    PanelRig r;
    PipelineChatPanel& panel = r.open();
    PipelineChatLine odd{.role = Role::Orvane, .text = u"Which report?"_s};
    // An open state would normally bring Apply and Discard; here there is no change for them to
    // act on.
    odd.state = ProposalState::Open;
    r.session().append(odd);
    // The id is the one the line had before it was added, so append() must keep the id a line
    // brings with it.
    QWidget* row = panel.row(odd.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(labelTexts(row), QStringList{u"Which report?"_s});
    EXPECT_FALSE(row->findChild<QWidget*>(u"chat.proposal"_s));
    EXPECT_FALSE(buttonIn(row, "chat.apply"));
    EXPECT_FALSE(buttonIn(row, "chat.discard"));
}

// A built-in pipeline's proposal is applied as a new pipeline, which then opens.
TEST(PipelineChatPanel, ABuiltInPipelinesProposalBecomesANewPipeline)
{
    PanelRig r(u"builtin"_s);
    r.open();
    r.propose(u"Fast"_s);
    kit::OrvaneButton* apply = buttonIn(r.lastRow(), "chat.apply");
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->text(), u"Apply as a new pipeline"_s);
    PipelineDocument copy = editorDocument();
    copy.id = u"mine-copy-2"_s;
    copy.name = u"Mine — copy"_s;
    // The fake reports this id for the copy and shows the detail below for it, which is how the
    // test can follow the new pipeline by its id.
    r.agent().duplicated = copy.id;
    r.agent().shown = PipelineDetail{u"user"_s, copy, {}, true};
    // While the copy is made its Apply waits, so a second press makes no second copy.
    bool waitedWhileSaving = false;
    // Runs inside the click below, while the copy is being saved. The flag starts false, so the
    // test also fails if this is never called.
    r.agent().duringSave = [&] {
        kit::OrvaneButton* during = buttonIn(r.lastRow(), "chat.apply");
        waitedWhileSaving = during && !during->isEnabled();
    };
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_TRUE(waitedWhileSaving);
    EXPECT_EQ(r.agent().duplicates.size(), 1u);
    EXPECT_EQ(r.agent().opened, QStringList{copy.id});
    EXPECT_EQ(r.state->doc()->name, u"Mine"_s) << "the built-in one is left alone";
    EXPECT_EQ(r.session().lines().back().state, ProposalState::Applied);
    // Compares addresses: the copy's id must lead to the very same session, so the conversation
    // goes on in the new pipeline.
    EXPECT_EQ(&r.services.sessions.pipelineChatSession(copy.id), &r.session());
}

// The wish a new pipeline was made with is taken out of the table and sent when the panel
// opens; an empty one is only taken out.
TEST(PipelineChatPanel, AWaitingWishIsTakenAndSent)
{
    PanelRig r;
    // The second entry belongs to another pipeline and must be left in the table.
    r.services.pending = {{u"mine"_s, u"Make it fast"_s}, {u"other"_s, u"Not this"_s}};
    PipelineChatPanel& panel = r.open();
    EXPECT_EQ(r.services.pending.keys(), QStringList{u"other"_s});
    ASSERT_EQ(r.session().lines().size(), 1u);
    EXPECT_EQ(r.session().lines()[0].text, u"Make it fast"_s);
    // A freshly loaded document has nothing to save, so the ask goes out without saveAll().
    EXPECT_EQ(r.agent().asks.size(), 1u);
    EXPECT_TRUE(panel.draft().isEmpty());
    // Shown again, it sends nothing more.
    panel.hide();
    panel.show();
    EXPECT_EQ(r.agent().asks.size(), 1u);

    PanelRig quiet;
    quiet.services.pending = {{u"mine"_s, QString()}};
    quiet.open();
    EXPECT_TRUE(quiet.services.pending.isEmpty());
    EXPECT_TRUE(quiet.session().lines().empty());
    EXPECT_TRUE(quiet.agent().asks.empty());
}

// A wish that cannot be sent yet (the pipeline or the registry is still being read, the
// chat still thinks) stays where the library left it, and goes once the editor can ask.
TEST(PipelineChatPanel, AWaitingWishWaitsUntilItCanBeSent)
{
    // One thing is missing in each round; all else is ready, so that alone must be what holds the
    // wish back.
    enum class Missing { Registry, Document, Answer };
    for (const Missing missing : {Missing::Registry, Missing::Document, Missing::Answer}) {
        SCOPED_TRACE(static_cast<int>(missing));
        PanelRig r;
        if (missing == Missing::Registry)
            r.services.registry.reset();
        // A fresh state that has not been loaded. It replaces the rig's own before open(), while
        // no panel refers to the old one.
        if (missing == Missing::Document)
            r.state = std::make_unique<PipelineEditorState>(u"mine"_s, r.clock);
        if (missing == Missing::Answer) {
            // Sent through the session, as there is no panel yet. Its ask stays unanswered, so the
            // panel opens on a chat that still thinks.
            r.session().send(u"Earlier"_s, *r.state, PipelineRegistry{});
            r.saveAll();
            ASSERT_TRUE(r.session().thinking());
        }
        // 0 when the registry or the document is missing, and 1 when an earlier ask is open. The
        // wish must bring the count to 1 or 2 in turn.
        const size_t asked = r.agent().asks.size();
        r.services.pending = {{u"mine"_s, u"Make it fast"_s}};
        PipelineChatPanel& panel = r.open();
        EXPECT_EQ(r.services.pending.value(u"mine"_s), u"Make it fast"_s);
        EXPECT_EQ(r.agent().asks.size(), asked);

        switch (missing) {
        case Missing::Registry:
            // Set before the backend is told, so that whatever the news sets off already finds a
            // registry in the services.
            r.services.registry = PipelineRegistry{};
            r.model.setRegistry(PipelineRegistry{});
            break;
        case Missing::Document: r.state->load(r.model); break;
        // The empty patch proposes nothing, so this reply just ends the thinking and frees the
        // chat for the wish.
        case Missing::Answer: r.agent().answerAsk(0, u"{\"say\":\"Nothing to change.\",\"patch\":[]}"_s); break;
        }
        r.saveAll();
        EXPECT_TRUE(r.services.pending.isEmpty());
        ASSERT_EQ(r.agent().asks.size(), asked + 1);
        EXPECT_EQ(r.session().lines().at(r.session().lines().size() - 1).text, u"Make it fast"_s);
        EXPECT_TRUE(panel.draft().isEmpty());
    }
}

// The conversation lives in the session: a panel opened again shows it as it was, without
// scrolling by itself; each new line scrolls to the end.
TEST(PipelineChatPanel, NewLinesScrollToTheEndAndALongChatOpensWhereItStarts)
{
    PanelRig r;
    // Added before the panel exists, so its rows have to be built from what the session already
    // holds.
    for (int i = 0; i < 30; ++i)
        r.session().append({.role = Role::Note, .text = u"Note number %1"_s.arg(i)});
    PipelineChatPanel& panel = r.open();
    QScrollBar* bar = panel.conversation()->verticalScrollBar();
    // The range is known once the rows are laid out, which happens some time after the window is
    // shown.
    ASSERT_TRUE(waitFor("the long chat's scroll range", [&] { return bar->maximum() > 0; }));
    // Gives a scroll that was queued by mistake the chance to run before the position is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    // One row for each line; neither the empty chat's text nor the progress row may be among them.
    EXPECT_EQ(panel.shownRows().size(), 30);

    r.session().append({.role = Role::Note, .text = u"The newest"_s});
    QWidget* newest = r.lastRow();
    const auto bottomShown = [&] {
        // The row's lower edge in the coordinates of the visible area. In an area 400 high, a
        // value from 399 to 401 counts as being at the bottom.
        const QPoint bottom = newest->mapTo(panel.conversation()->viewport(), QPoint(0, newest->height()));
        return bar->value() > 0 && std::abs(bottom.y() - panel.conversation()->viewport()->height()) <= 1;
    };
    EXPECT_TRUE(waitFor("the newest line at the bottom", bottomShown))
        << bar->value() << " of " << bar->maximum() << ", bottom at "
        << newest->mapTo(panel.conversation()->viewport(), QPoint(0, newest->height())).y() << " in "
        << panel.conversation()->viewport()->height();
}

// A short request's bubble is as wide as its text; a long one wraps inside the row and shows
// every line.
TEST(PipelineChatPanel, RequestsWrapInsideTheirBubbles)
{
    PanelRig r;
    PipelineChatPanel& panel = r.open();
    r.session().append({.role = Role::You, .text = u"Now add a test check"_s});
    // One long text without line breaks, so extra lines can come from wrapping alone.
    r.session().append({.role = Role::You, .text = QString(u"Make Codex review the research report twice. "_s).repeated(4)});
    for (const PipelineChatLine& line : r.session().lines()) {
        QWidget* row = panel.row(line.id);
        ASSERT_TRUE(row);
        auto* bubble = row->findChild<QWidget*>(u"chat.bubble"_s);
        // The bubble is itself the label. The cast also gives null when no bubble was found, so
        // the assertion below covers both.
        auto* text = qobject_cast<QLabel*>(bubble);
        ASSERT_TRUE(text);
        // No line is cut off.
        EXPECT_TRUE(waitFor("the whole text shown", [&] {
            // heightForWidth() is the height the text needs at its present width, so a label any
            // lower would hide part of it. A width of 0 means the layout has not run yet.
            return text->width() > 0 && text->height() >= text->heightForWidth(text->width());
        })) << text->height() << " for " << text->heightForWidth(text->width());
        EXPECT_LE(bubble->geometry().right(), row->width());
    }
    QWidget* shortBubble = panel.row(r.session().lines()[0].id)->findChild<QWidget*>(u"chat.bubble"_s);
    QWidget* longBubble = panel.row(r.session().lines()[1].id)->findChild<QWidget*>(u"chat.bubble"_s);
    // If the long bubble is 270 wide, the short one must stay under 180.
    EXPECT_LT(shortBubble->width(), longBubble->width() * 2 / 3);
    auto* longText = qobject_cast<QLabel*>(longBubble);
    // With a line spacing of 16 the label must be more than 48 high, which proves that the text
    // wrapped.
    EXPECT_GT(longText->height(), 3 * longText->fontMetrics().lineSpacing());
}

// The composer grows with its lines up to six, then scrolls.
TEST(PipelineChatPanel, TheComposerGrowsToSixLines)
{
    PanelRig r;
    PipelineChatPanel& panel = r.open();
    // The height of the empty composer is the measure for growing, and for shrinking back at the
    // end.
    const int one = panel.composer()->height();
    panel.setDraft(u"a\nb\nc"_s);
    EXPECT_TRUE(waitFor("three lines", [&] { return panel.composer()->height() > 2 * one; }));
    const int three = panel.composer()->height();
    // Nine lines are already past the limit, so the height reached here is the largest one.
    panel.setDraft(u"1\n2\n3\n4\n5\n6\n7\n8\n9"_s);
    EXPECT_TRUE(waitFor("six lines", [&] { return panel.composer()->height() > three; }));
    const int six = panel.composer()->height();
    panel.setDraft(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"_s);
    // No change is expected, so there is nothing to wait for; running the events lets a wrong
    // resize show itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.composer()->height(), six);
    panel.setDraft(QString());
    EXPECT_TRUE(waitFor("one line again", [&] { return panel.composer()->height() == one; }));
}

// Every fixed text of the panel has its Ukrainian and Russian.
TEST(PipelineChatPanel, EveryTextHasItsUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(u"src/pipelines/views/editor/chat"_s);
    // With no keys the check below would pass without having looked at a single text.
    ASSERT_FALSE(keys.isEmpty());
    for (const char* language : {"uk", "ru"}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(untranslatedKeys(u":/i18n/pipelines_views_editor_chat_%1.qm"_s.arg(QString::fromLatin1(language)), keys),
                  QStringList());
    }
}

// Pictures of the panel for a person to look at, in English and Ukrainian: the empty chat,
// and a conversation with a proposal, an applied one, a note and the progress row. Taken only
// when ORVANE_CHAT_PICTURES names a folder (run it under xvfb-run with QT_QPA_PLATFORM=xcb
// for the desktop's fonts).
TEST(PipelineChatPanel, PicturesInEnglishAndUkrainian)
{
    const QString out = qEnvironmentVariable("ORVANE_CHAT_PICTURES");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_CHAT_PICTURES is not set";
    QDir().mkpath(out);
    // A default QLocale takes on the current default, which the guard puts back however the test
    // ends. The translators are removed separately, at the end of each round.
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    kit::Theme::shared().applyTo(*qApp);
    // The panel stands on the inspector pane's card white.
    const auto onPane = [](PipelineChatPanel& panel) {
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, kit::colors::panel().now());
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
    };
    for (const QString& language : {u"en"_s, u"uk"_s}) {
        // Installing a translator does not hand over its ownership, so this list keeps the tables
        // alive while the panels of one language are shown.
        std::vector<std::unique_ptr<QTranslator>> tables;
        for (const QString& name : QDir(u":/i18n"_s).entryList(QDir::Files)) {
            // The file names end in the language, so the round for "uk" takes the files that end
            // in _uk.qm.
            if (!name.endsWith(u'_' + language + u".qm"_s))
                continue;
            auto table = std::make_unique<QTranslator>();
            if (table->load(u":/i18n/"_s + name)) {
                QCoreApplication::installTranslator(table.get());
                tables.push_back(std::move(table));
            }
        }
        // Set before any rig is built, so the panels are made with the language's locale and
        // tables in place.
        QLocale::setDefault(QLocale(language));
        for (const QString& kind : {u"user"_s, u"builtin"_s}) {
            PanelRig r(kind);
            PipelineChatPanel& panel = r.open();
            onPane(panel);
            QCoreApplication::processEvents();
            EXPECT_TRUE(panel.grab().save(out + u"/chat-empty-"_s + kind + u'-' + language + u".png"_s));
        }
        PanelRig r;
        PipelineChatPanel& panel = r.open();
        onPane(panel);
        const bool uk = language == u"uk"_s;
        // The first proposal is applied and the second left open, so one picture shows both
        // states. The draft is set after them because propose() uses the composer itself.
        r.propose(uk ? u"Швидкий"_s : u"Fast"_s);
        QTest::mouseClick(buttonIn(r.lastRow(), "chat.apply"), Qt::LeftButton);
        r.propose(uk ? u"Повільний"_s : u"Slow"_s,
                  {PipelineIssue{u"error"_s, u"x"_s, PipelineText{u"Робота більше не перевіряється"_s, u"The work is no longer checked"_s}, {}, {}}});
        r.session().append({.role = Role::Note,
                            .text = uk ? u"Поки пропозиція чекала, конвеєр змінився."_s : u"The pipeline changed while this proposal waited."_s});
        panel.setDraft(uk ? u"А тепер додай перевірку тестів"_s : u"Now add a test check"_s);
        // Leaves time for the layout and the scroll to the end to settle before the picture is
        // taken.
        QTest::qWait(400);
        EXPECT_TRUE(panel.grab().save(out + u"/chat-conversation-"_s + language + u".png"_s));
        // This request is not answered, so the progress row is still there in the last picture.
        QTest::mouseClick(panel.sendButton(), Qt::LeftButton);
        QTest::qWait(400);
        EXPECT_TRUE(panel.grab().save(out + u"/chat-thinking-"_s + language + u".png"_s));
        // Taken out before the next round, so that one language's texts don't show up in the
        // other's pictures.
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
}

} // namespace
} // namespace orvane::test
