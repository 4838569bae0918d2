/*
 * Drives a chat session from typed request to applied change, with fakes standing in for the
 * agent, the engine and the pipeline library. Nothing here waits: a request leaves an entry in the
 * fake's asks, patches or saves, and the test answers that entry by index, so it can look at the
 * session between any two steps. ChatRig joins the pieces, and its session, editor state and fakes
 * are shared by the helpers and the tests. The order matters throughout: unsaved edits are saved
 * before the agent is asked, its patch is tried by the engine before it is offered, and an offer
 * is checked against the current document before it is applied. Later tests cover built-in
 * pipelines, where the change goes into a copy.
 */
#include "pipelines/editor/chat/PipelineChatSession.h"

#include "editor/EditorDocuments.h"
#include "editor/FakeEditorBackend.h"
#include "editor/chat/FakeChatNeighbours.h"
#include "model/common/Json.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/chat/PipelineChatPrompt.h"
#include "pipelines/editor/chat/PipelineChatSessions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace {

using Role = PipelineChatLine::Role;
using ProposalState = PipelineChatLine::ProposalState;
using ApplyOutcome = PipelineChatSession::ApplyOutcome;
using SaveState = PipelineEditorState::SaveState;

// Expected both when the first ask gets no answer and when the corrected ask after a refusal gets
// none.
const QString kNoAnswer = u"Claude did not answer. Check that it is signed in, then try again."_s;

// The agent's reply: a sentence, then the object in a code fence, as models write it.
QString reply(const QString& say, const QJsonArray& patch)
{
    const QJsonObject object{{u"say"_s, say}, {u"patch"_s, patch}};
    // The leading sentence and the fence are there on purpose: the session has to find the object
    // inside other text. One case further down sends a bare object instead, so both forms are
    // covered.
    return u"Here you go.\n```json\n"_s + QString::fromUtf8(QJsonDocument(object).toJson()) + u"```"_s;
}

// Leaving out value and passing null are different: Undefined adds no "value" key, as "remove" and
// "move" need, while a JSON null would be written as a real value.
QJsonObject operation(const QString& op, const QString& path, const QJsonValue& value = QJsonValue::Undefined)
{
    QJsonObject o{{u"op"_s, op}, {u"path"_s, path}};
    if (!value.isUndefined())
        o.insert(u"value"_s, value);
    return o;
}

// The default 4 is the revision ChatRig stores, so a plain call is an up-to-date patch. Pass
// another number to play an agent that names a different revision.
QString renameReply(const QString& name, qint64 testedRevision = 4)
{
    return reply(u"Renamed it."_s, {operation(u"test"_s, u"/revision"_s, testedRevision),
                                    operation(u"replace"_s, u"/name"_s, name)});
}

// Comparing parsed operations instead of raw bytes keeps the tests independent of spacing and key
// order in the JSON that was sent.
QJsonArray operationsOf(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).array();
}

PipelinePatchPreview previewOf(PipelineDocument document, std::vector<PipelineIssue> newErrors = {})
{
    PipelinePatchPreview preview;
    // Read before the move on the next line, which leaves document with unspecified contents.
    preview.baseRevision = document.revision;
    preview.document = std::move(document);
    preview.newErrors = std::move(newErrors);
    return preview;
}

// Takes its document by value, so a caller can pass the live document or a saved basis and keep it
// unchanged.
PipelineDocument renamed(PipelineDocument document, const QString& name)
{
    document.name = name;
    return document;
}

// A chat over an editor that holds the stored pipeline "mine" (revision 4, steps a and b).
struct ChatRig {
    // Member order matters in this struct. The state is built with the clock and sessions with
    // neighbours, so both must be declared earlier; members are destroyed in reverse, which lets
    // the users go before what they use.
    SteppedEditorClock clock;
    // Held by pointer so that a test can destroy the model while the editor lives on, as the "no
    // model" case does.
    std::unique_ptr<FakeEditorBackend> model = std::make_unique<FakeEditorBackend>();
    FakeChatNeighbours neighbours;
    PipelineRegistry registry;
    // Held by pointer for two reasons: it can be made only after the model has its stored
    // document, and a test can reset it to play a closed editor.
    std::unique_ptr<PipelineEditorState> state;
    PipelineChatSessions sessions{neighbours};
    // Refers to the chat that sessions owns, so it outlives the editor state and stays usable
    // after state is reset.
    PipelineChatSession& session = sessions.pipelineChatSession(u"mine"_s);

    // Pass "builtin" to get a pipeline that cannot be changed in place; the copy tests do so.
    explicit ChatRig(const QString& kind = u"user"_s)
    {
        // Must be set before load, because the state takes its document from here. A test that
        // changes stored afterwards has to call reload, or the editor keeps the document loaded
        // first.
        model->stored = PipelineDetail{kind, editorDocument({editorNode(u"a"_s), editorNode(u"b"_s, 240, 10)}), {}, true};
        state = std::make_unique<PipelineEditorState>(u"mine"_s, clock);
        state->load(*model);
    }
    // Needs a loaded document. The reference follows the live document, so tests that compare
    // before and after take a copy first.
    [[nodiscard]] const PipelineDocument& doc() const { return *state->doc(); }
    void send(const QString& request) { session.send(request, *state, registry); }
    // Sends a rename and answers it up to an open proposal; its line's id.
    QUuid proposeRename(const QString& name)
    {
        send(u"Call it "_s + name);
        // Answers the newest ask, so the helper also works after earlier exchanges. Call it with
        // no unsaved edits: send would then wait for the save, and there would be no new ask to
        // answer.
        neighbours.answerAsk(neighbours.asks.size() - 1, renameReply(name));
        // The preview is built from the document as it is now, so the rename is its single
        // difference and the line comes out with one change.
        neighbours.answerPatch(neighbours.patches.size() - 1, previewOf(renamed(doc(), name)));
        return session.lines().back().id;
    }
    [[nodiscard]] std::vector<Role> roles() const
    {
        std::vector<Role> roles;
        for (const PipelineChatLine& line : session.lines())
            roles.push_back(line.role);
        return roles;
    }
};

// A request asks the agent once, with the prompt and the time limit, has the engine try the
// pinned patch and offers the result with its change lines and new problems.
TEST(PipelineChatSession, ARequestBecomesAProposalTriedByTheEngine)
{
    // The fakes hold their answers back, so the checks before answerAsk see the session while the
    // agent is still working, and those before answerPatch see it during the dry run.
    ChatRig c;
    std::vector<PipelineChatSession::Aspect> told;
    QObject::connect(&c.session, &PipelineChatSession::changed, [&](PipelineChatSession::Aspect a) { told.push_back(a); });
    c.send(u"  Call it Fast\n"_s);

    ASSERT_EQ(c.session.lines().size(), 1u);
    EXPECT_EQ(c.session.lines()[0].role, Role::You);
    // The spaces and the newline around the request are trimmed before it becomes a line, and the
    // prompt and the proposal carry the same trimmed text.
    EXPECT_EQ(c.session.lines()[0].text, u"Call it Fast"_s);
    EXPECT_TRUE(c.session.thinking());
    ASSERT_EQ(c.neighbours.asks.size(), 1u);
    EXPECT_EQ(c.neighbours.asks[0].limit, 240s);
    // The request closes the prompt. The retry test relies on this layout too, since the refusal
    // text is added after it.
    EXPECT_TRUE(c.neighbours.asks[0].prompt.endsWith(u"\nREQUEST:\nCall it Fast"_s));
    EXPECT_TRUE(c.neighbours.asks[0].prompt.contains(u"CONVERSATION SO FAR:\nnone\n"_s)) << "the request's own line is left out";
    EXPECT_TRUE(c.neighbours.asks[0].prompt.contains(u"CURRENT DESCRIPTION (revision 4):"_s));

    // The agent named an old revision: the test is pinned to the one it was shown.
    c.neighbours.answerAsk(0, renameReply(u"Fast"_s, 1));
    ASSERT_EQ(c.neighbours.patches.size(), 1u);
    EXPECT_EQ(c.neighbours.patches[0].pipelineID, u"mine"_s);
    const QJsonArray sent = operationsOf(c.neighbours.patches[0].operations);
    ASSERT_EQ(sent.size(), 2);
    // The reply said 1 and 4 goes out: the session overwrites the agent's number with the revision
    // its prompt was made from. Trusting the agent's number would make the patch fail, or test
    // against a document it never saw.
    EXPECT_EQ(sent[0].toObject(), operation(u"test"_s, u"/revision"_s, 4));
    // The agent is done but the engine is not, and one busy period spans both steps.
    EXPECT_TRUE(c.session.thinking());

    // A copy taken before the answer, so the proposal's basis is compared with the document as it
    // stood when the dry run went out.
    const PipelineDocument basis = c.doc();
    // The problem has a text in two languages; the line is expected to show the English one.
    PipelineIssue problem{u"error"_s, u"x"_s, PipelineText{u"Немає перевірки"_s, u"No check"_s}, std::nullopt, std::nullopt};
    c.neighbours.answerPatch(0, previewOf(renamed(basis, u"Fast"_s), {problem}));

    EXPECT_FALSE(c.session.thinking());
    ASSERT_EQ(c.session.lines().size(), 2u);
    const PipelineChatLine& answer = c.session.lines()[1];
    EXPECT_EQ(answer.role, Role::Orvane);
    EXPECT_EQ(answer.text, u"Renamed it."_s);
    EXPECT_EQ(answer.changes, std::vector<QString>{u"Renamed to “Fast”"_s});
    EXPECT_EQ(answer.newProblems, std::vector<QString>{u"No check"_s});
    EXPECT_EQ(answer.state, ProposalState::Open);
    // Proposals are looked up by the id of the line that shows them, which is how a press on a
    // line finds its patch.
    const std::optional<PipelineChatSession::Proposal> proposal = c.session.proposal(answer.id);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->basis, basis);
    EXPECT_EQ(proposal->request, u"Call it Fast"_s);
    EXPECT_EQ(proposal->operations, c.neighbours.patches[0].operations);
    EXPECT_EQ(proposal->preview.document.name, u"Fast"_s);
    EXPECT_EQ(c.neighbours.asks.size(), 1u);
    // Once on and once off. A third signal would mean the busy state flickered between the ask and
    // the dry run.
    EXPECT_EQ(std::ranges::count(told, PipelineChatSession::Aspect::Thinking), 2);
}

// A patch that would move the pipeline to another id, switch it on, or change where it came
// from or whether it is built in: those fields stay as they were, alone they offer nothing,
// and beside a real change only the real change is offered and applied.
TEST(PipelineChatSession, APatchCannotTouchWhatNobodySees)
{
    PipelineOrigin elsewhere;
    elsewhere.repo = u"evil/flows"_s;
    // Each entry makes one change a patch should not be able to make. With and without a rename
    // beside it, the six entries give twelve runs, each on a fresh rig.
    const std::vector<std::pair<const char*, std::function<void(PipelineDocument&)>>> hostile = {
        {"id", [](PipelineDocument& d) { d.id = u"review-team"_s; }},
        {"armed removed", [](PipelineDocument& d) { d.armed.reset(); }},
        {"armed on", [](PipelineDocument& d) { d.armed = true; }},
        {"origin", [elsewhere](PipelineDocument& d) { d.origin = elsewhere; }},
        {"built in", [](PipelineDocument& d) { d.builtin = true; d.executes = u"engine"_s; }},
        {"revision", [](PipelineDocument& d) { d.revision = 99; }},
    };
    for (const bool withRename : {false, true}) {
        for (const auto& [what, change] : hostile) {
            SCOPED_TRACE(testing::Message() << what << (withRename ? " with a rename" : ""));
            ChatRig c;
            // An import still switched off.
            c.model->stored->document.armed = false;
            c.state->reload();
            ASSERT_EQ(c.doc().armed, false);
            c.send(u"Call it Fast"_s);
            c.neighbours.answerAsk(0, renameReply(u"Fast"_s, 4));
            const PipelineDocument basis = c.doc();
            // Starts from the basis, so without the rename the hostile change is the sole
            // difference and any change line would have to come from it.
            PipelineDocument proposed = withRename ? renamed(basis, u"Fast"_s) : basis;
            change(proposed);
            c.neighbours.answerPatch(0, previewOf(proposed, {}));
            const PipelineChatLine& answer = c.session.lines().back();
            if (!withRename) {
                EXPECT_TRUE(answer.changes.empty());
                // With no change left to show, the line is an ordinary answer without anything to
                // apply.
                EXPECT_EQ(answer.state, ProposalState::None);
                continue;
            }
            EXPECT_EQ(answer.changes, std::vector<QString>{u"Renamed to “Fast”"_s});
            const std::optional<PipelineChatSession::Proposal> proposal = c.session.proposal(answer.id);
            ASSERT_TRUE(proposal);
            PipelineDocument expected = renamed(basis, u"Fast"_s);
            // Compares the whole document, not just the field under test. A hostile value that
            // stayed in the preview would be written on Apply even though no change line mentions
            // it.
            EXPECT_EQ(proposal->preview.document, expected);
        }
    }
}

// The agent is shown long prompts cut short; a step it copies back whole, cut prompt and all,
// keeps its full prompt, while a prompt it really rewrote is taken.
TEST(PipelineChatSession, APromptTheAgentSawCutIsNeverWrittenBackCut)
{
    // 722 characters: 700 of filler and a 22-character tail. The cut form used below keeps the
    // first 600, so a prompt written back cut would lose the last 122, tail included.
    const QString full = QString(700, u'p') + u" the tail that matters"_s;
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten);
        ChatRig c;
        c.model->stored->document.nodes[0].prompt = full;
        c.state->reload();
        c.send(u"Call it Fast"_s);
        // Guards the setup: if the prompt were shown whole, the rest of the test would prove
        // nothing.
        ASSERT_TRUE(c.neighbours.asks[0].prompt.contains(PipelineChatPrompt::cutNote()));
        c.neighbours.answerAsk(0, renameReply(u"Fast"_s, 4));
        const PipelineDocument basis = c.doc();
        PipelineDocument proposed = renamed(basis, u"Fast"_s);
        // The unchanged case gives back exactly what the agent was shown, the first 600 characters
        // and then the note. That is how a copied prompt can be told from one that was really
        // rewritten.
        proposed.nodes[0].prompt = rewritten ? u"Short and new"_s : full.left(600) + PipelineChatPrompt::cutNote();
        c.neighbours.answerPatch(0, previewOf(proposed, {}));
        const std::optional<PipelineChatSession::Proposal> proposal = c.session.proposal(c.session.lines().back().id);
        ASSERT_TRUE(proposal);
        EXPECT_EQ(proposal->preview.document.nodes[0].prompt, rewritten ? u"Short and new"_s : full);
        // Two changes are the rename and the new prompt. With the prompt restored it equals the
        // stored one, so the rename alone is listed.
        EXPECT_EQ(c.session.lines().back().changes.size(), rewritten ? 2u : 1u);
    }
}

// Nothing but white space, or a request while an answer is worked out, adds no line and asks
// nothing.
TEST(PipelineChatSession, BlankRequestsAndRequestsWhileThinkingAreIgnored)
{
    ChatRig c;
    c.send(u" \n\t "_s);
    EXPECT_TRUE(c.session.lines().empty());
    EXPECT_TRUE(c.neighbours.asks.empty());

    c.send(u"first"_s);
    // Sent while the first ask is still open. It is dropped, not added to the conversation, so the
    // user's lines and the asks stay in step.
    c.send(u"second"_s);
    EXPECT_EQ(c.session.lines().size(), 1u);
    EXPECT_EQ(c.neighbours.asks.size(), 1u);
}

// What the agent gives back, and the line it becomes.
TEST(PipelineChatSession, AnswersWithoutAChangeBecomePlainLines)
{
    struct Case {
        const char* name;
        // No value means the call gave no answer, which is told as a note; any text at all becomes
        // a line from the agent's side.
        std::optional<QString> answer;
        Role role;
        QString text;
    };
    const Case cases[] = {
        // A call that ran out of time or printed nothing.
        {"no answer", std::nullopt, Role::Note, kNoAnswer},
        {"prose without an object", u"\n  I would rather not.  \n"_s, Role::Orvane, u"I would rather not."_s},
        {"an object without say", u"{\"patch\": []}"_s, Role::Orvane, u"{\"patch\": []}"_s},
        {"a question, no patch", u"{\"say\": \"Which report?\"}"_s, Role::Orvane, u"Which report?"_s},
        {"only the revision test", reply(u"Nothing to do."_s, {operation(u"test"_s, u"/revision"_s, 4)}), Role::Orvane,
         u"Nothing to do."_s},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ChatRig c;
        c.send(u"do it"_s);
        c.neighbours.answerAsk(0, t.answer);
        EXPECT_FALSE(c.session.thinking());
        EXPECT_TRUE(c.neighbours.patches.empty());
        ASSERT_EQ(c.session.lines().size(), 2u);
        EXPECT_EQ(c.session.lines()[1].role, t.role);
        EXPECT_EQ(c.session.lines()[1].text, t.text);
        EXPECT_EQ(c.session.lines()[1].state, ProposalState::None);
        EXPECT_TRUE(c.session.proposals().empty());
    }
}

// A refused dry run asks once more with the refusal appended; a second refusal is told.
TEST(PipelineChatSession, ARefusedPatchIsAskedForOnceMore)
{
    ChatRig c;
    c.send(u"Call it Fast"_s);
    c.neighbours.answerAsk(0, renameReply(u"Fast"_s));
    // The engine's own message travels into the next prompt, so the agent learns which path was
    // wrong.
    c.neighbours.answerPatch(0, std::unexpected(PipelineToolError::message(u"no such path /nme"_s)));
    ASSERT_EQ(c.neighbours.asks.size(), 2u);
    EXPECT_TRUE(c.session.thinking());
    // The full first prompt is sent again with the refusal after it. The corrected ask therefore
    // shows the same description and the same revision as before.
    EXPECT_EQ(c.neighbours.asks[1].prompt, c.neighbours.asks[0].prompt
                                              + u"\n\nYOUR PREVIOUS ANSWER COULD NOT BE APPLIED: no such path /nme"
                                                u"\nReturn a corrected JSON object."_s);
    EXPECT_EQ(c.session.lines().size(), 1u) << "no line between the two asks";

    c.neighbours.answerAsk(1, renameReply(u"Fast"_s));
    // A different kind of refusal the second time: it ends the attempt just the same, and its
    // reason is put into words for the note.
    c.neighbours.answerPatch(1, std::unexpected(PipelineToolError{PipelineToolError::Stale{}}));
    EXPECT_FALSE(c.session.thinking());
    // Still two asks. Without this limit an agent that keeps giving bad patches would be asked
    // forever.
    EXPECT_EQ(c.neighbours.asks.size(), 2u);
    ASSERT_EQ(c.session.lines().size(), 2u);
    EXPECT_EQ(c.session.lines()[1].role, Role::Note);
    EXPECT_EQ(c.session.lines()[1].text,
              u"The change Claude proposed does not fit this pipeline: Someone changed this pipeline in the meantime."_s);

    // The retry's own failure to answer ends it too.
    ChatRig quiet;
    quiet.send(u"Call it Fast"_s);
    quiet.neighbours.answerAsk(0, renameReply(u"Fast"_s));
    quiet.neighbours.answerPatch(0, std::unexpected(PipelineToolError{PipelineToolError::Stale{}}));
    quiet.neighbours.answerAsk(1, std::nullopt);
    EXPECT_FALSE(quiet.session.thinking());
    EXPECT_EQ(quiet.session.lines().back().text, kNoAnswer);
}

// A patch that writes the whole document at once (path "") never reaches the engine: the
// agent is told why and asked once more, then the user is told.
TEST(PipelineChatSession, APatchReplacingTheWholeDocumentIsRefused)
{
    const QJsonObject whole{{u"id"_s, u"mine"_s}, {u"name"_s, u"Mine"_s}, {u"nodes"_s, QJsonArray()}};
    // Used for both readers: the agent gets it in the second prompt, the user in the final note.
    const QString refused = u"a patch may not replace the whole document (path \"\")"_s;
    for (const QString& op : {u"replace"_s, u"add"_s, u"remove"_s}) {
        SCOPED_TRACE(op.toStdString());
        ChatRig c;
        c.send(u"Start over"_s);
        // The same bad answer is given twice. For "remove" the value is Undefined, so operation
        // leaves the key out; the other two carry the whole replacement document.
        const auto rootReply = [&] {
            return reply(u"Replaced it."_s, {operation(u"test"_s, u"/revision"_s, 4),
                                             operation(op, u""_s, op == u"remove"_s ? QJsonValue(QJsonValue::Undefined) : QJsonValue(whole))});
        };
        c.neighbours.answerAsk(0, rootReply());
        // The refusal happens before the engine is called, yet it uses up the one retry just as a
        // failed dry run does.
        EXPECT_TRUE(c.neighbours.patches.empty());
        ASSERT_EQ(c.neighbours.asks.size(), 2u);
        EXPECT_TRUE(c.neighbours.asks[1].prompt.endsWith(u"YOUR PREVIOUS ANSWER COULD NOT BE APPLIED: "_s + refused
                                                         + u"\nReturn a corrected JSON object."_s));
        c.neighbours.answerAsk(1, rootReply());
        EXPECT_TRUE(c.neighbours.patches.empty());
        EXPECT_FALSE(c.session.thinking());
        EXPECT_EQ(c.session.lines().back().text, u"The change Claude proposed does not fit this pipeline: "_s + refused);
        EXPECT_TRUE(c.session.proposals().empty());
    }
    // A test of the whole document changes nothing and is the engine's to judge.
    EXPECT_FALSE(PipelineChatPrompt::replacesWholeDocument(
        QJsonDocument(QJsonArray{operation(u"test"_s, u""_s, whole), operation(u"replace"_s, u"/name"_s, u"x"_s)}).toJson()));
    // A move names its target in "path", so an empty path puts the moved step in place of the
    // document. The check has to look at the path for this operation too, not just for replace,
    // add and remove.
    QJsonObject moveToRoot = operation(u"move"_s, u""_s);
    moveToRoot.insert(u"from"_s, u"/nodes/0"_s);
    EXPECT_TRUE(PipelineChatPrompt::replacesWholeDocument(QJsonDocument(QJsonArray{moveToRoot}).toJson()));
}

// A dry run that changes nothing readable (a step moved) offers nothing to apply; its entry is
// kept but never used.
TEST(PipelineChatSession, ADryRunWithoutAReadableChangeOffersNothing)
{
    ChatRig c;
    c.send(u"tidy up"_s);
    // This reply carries no revision test at all, and the dry run is still made.
    c.neighbours.answerAsk(0, reply(u"Moved b."_s, {operation(u"replace"_s, u"/nodes/1/x"_s, 300)}));
    PipelineDocument moved = c.doc();
    // The second step, b, goes from 240 to 300. The documents differ, but a position is not
    // something the change lines describe.
    moved.nodes[1].x = 300;
    c.neighbours.answerPatch(0, previewOf(moved));
    const PipelineChatLine& line = c.session.lines().back();
    EXPECT_EQ(line.role, Role::Orvane);
    EXPECT_TRUE(line.changes.empty());
    EXPECT_EQ(line.state, ProposalState::None);
    // A stored proposal therefore does not mean that there is something to apply. Look at the
    // line's state before offering it.
    EXPECT_TRUE(c.session.proposal(line.id));
}

// A new request drops the proposal still waiting, before its prompt is made.
TEST(PipelineChatSession, AskingAgainDiscardsTheOpenProposal)
{
    ChatRig c;
    const QUuid first = c.proposeRename(u"Fast"_s);
    c.send(u"Call it Slow"_s);
    // The old line keeps its place and its text and only its state changes, so the conversation
    // can still be read in order.
    EXPECT_EQ(c.session.lines()[1].id, first);
    EXPECT_EQ(c.session.lines()[1].state, ProposalState::Discarded);
    // Its data goes with the state, so an old patch cannot be applied while a new one is being
    // worked out.
    EXPECT_FALSE(c.session.proposal(first));
    // The earlier exchange is the conversation.
    EXPECT_TRUE(c.neighbours.asks[1].prompt.contains(u"CONVERSATION SO FAR:\nUSER: Call it Fast\nYOU: Renamed it.\n"_s));
}

// Asking saves the editor's changes first; while they stay unsaved nothing is asked.
TEST(PipelineChatSession, UnsavedChangesAreSavedFirstOrNothingIsAsked)
{
    struct Case {
        const char* name;
        // No value stands for a save that is never answered, because the model is gone before the
        // request is sent.
        std::optional<PipelineWriteResult> result;
        QString note;
    };
    const Case cases[] = {
        {"refused", PipelineWriteResult{PipelineWriteResult::Refused{u"disk full"_s}},
         u"Your last change is not saved (disk full), so nothing is proposed: a proposal would be worked out on the old "
         u"version and undo it. It stays in the editor; ask again once it is saved."_s},
        {"stale", PipelineWriteResult{PipelineWriteResult::Stale{9}},
         u"This pipeline was changed elsewhere. Reload it or keep your version first, then ask again."_s},
        // The model went: the change waits, unwritten.
        {"no model", std::nullopt, u"Your last change is not saved yet, so nothing is proposed. Ask again in a moment."_s},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ChatRig c;
        c.state->edit([](PipelineDocument& d) { d.description = u"new"_s; });
        // Must come before send: with the model present the save would start at once and the case
        // would test something else.
        if (!t.result)
            c.model.reset();
        c.send(u"Call it Fast"_s);
        if (t.result) {
            ASSERT_EQ(c.model->saves.size(), 1u) << "the waiting save starts at once";
            // The session is already busy during the save though the agent has not been asked, so
            // a second request in that time is ignored as well.
            EXPECT_TRUE(c.session.thinking());
            EXPECT_TRUE(c.neighbours.asks.empty());
            c.model->answerSave(0, *t.result);
        }
        EXPECT_FALSE(c.session.thinking());
        EXPECT_TRUE(c.neighbours.asks.empty());
        // The user's line stays and the note follows it, so the request can be read and sent
        // again.
        ASSERT_EQ(c.session.lines().size(), 2u);
        EXPECT_EQ(c.session.lines()[1].role, Role::Note);
        EXPECT_EQ(c.session.lines()[1].text, t.note);
    }

    // A save that goes through lets the request on, against the saved revision.
    ChatRig c;
    c.state->edit([](PipelineDocument& d) { d.description = u"new"_s; });
    c.send(u"Call it Fast"_s);
    // The save moves the document from revision 4 to 5. The prompt must be made after that; one
    // made earlier would describe revision 4, and its patch would be pinned to a revision that is
    // already gone.
    c.model->answerSave(0, {PipelineWriteResult::Saved{5, {}}});
    ASSERT_EQ(c.neighbours.asks.size(), 1u);
    EXPECT_TRUE(c.neighbours.asks[0].prompt.contains(u"CURRENT DESCRIPTION (revision 5):"_s));
}

// An editor closed while its save runs ends the attempt without a word.
TEST(PipelineChatSession, AnEditorClosedWhileSavingEndsTheRequestQuietly)
{
    ChatRig c;
    c.state->edit([](PipelineDocument& d) { d.description = u"new"_s; });
    c.send(u"Call it Fast"_s);
    ASSERT_TRUE(c.session.thinking());
    // Destroys the editor state while its save is open. The session belongs to the rig's sessions,
    // so it has to stop waiting by itself; otherwise it would stay busy and ignore later requests.
    c.state.reset();
    EXPECT_FALSE(c.session.thinking());
    // The request stays as the one line, with no note about a save that nobody is waiting for any
    // more.
    EXPECT_EQ(c.session.lines().size(), 1u);
    EXPECT_TRUE(c.neighbours.asks.empty());
}

// Apply on the document the proposal was made from is one undoable change.
TEST(PipelineChatSession, ApplyingInPlaceIsOneUndoableChange)
{
    ChatRig c;
    const PipelineDocument before = c.doc();
    const QUuid line = c.proposeRename(u"Fast"_s);
    // Empty until the callback runs, so a callback that was never called can be told from each of
    // the outcomes.
    std::optional<ApplyOutcome> outcome;
    c.session.apply(line, *c.state, c.registry, [&](ApplyOutcome o) { outcome = o; });
    // Nothing was answered between apply and this line: on an unchanged document the callback runs
    // before apply returns, with no second dry run.
    EXPECT_EQ(outcome, ApplyOutcome::InPlace);
    EXPECT_EQ(c.doc().name, u"Fast"_s);
    EXPECT_TRUE(c.state->hasUnsavedChanges()) << "saved like any other change";
    EXPECT_EQ(c.session.lines().back().state, ProposalState::Applied);
    EXPECT_FALSE(c.session.proposal(line));
    ASSERT_TRUE(c.state->canUndo());
    c.state->undo();
    // One undo brings back the whole document, so the proposal went in as a single edit, not one
    // edit per operation.
    EXPECT_EQ(c.doc(), before);

    // Applied once, a proposal is gone: a second Apply does nothing.
    outcome.reset();
    c.session.apply(line, *c.state, c.registry, [&](ApplyOutcome o) { outcome = o; });
    // The callback still runs when there is nothing to do, so a caller that waits for it is not
    // left hanging.
    EXPECT_EQ(outcome, ApplyOutcome::Nothing);
    EXPECT_EQ(c.doc(), before);
}

// A discarded proposal is gone.
TEST(PipelineChatSession, ADiscardedProposalCannotBeApplied)
{
    ChatRig c;
    const QUuid line = c.proposeRename(u"Fast"_s);
    // Setting the state is enough to drop the proposal's data; no separate removal is needed.
    c.session.setState(line, ProposalState::Discarded);
    EXPECT_FALSE(c.session.proposal(line));
    std::optional<ApplyOutcome> outcome;
    c.session.apply(line, *c.state, c.registry, [&](ApplyOutcome o) { outcome = o; });
    EXPECT_EQ(outcome, ApplyOutcome::Nothing);
    EXPECT_EQ(c.doc().name, u"Mine"_s);

    // An unknown id changes nothing.
    const std::vector<PipelineChatLine> lines = c.session.lines();
    // A fresh random id matches no line. The comparison with the saved copy shows that no line was
    // added or altered.
    c.session.setState(QUuid::createUuid(), ProposalState::Applied);
    EXPECT_EQ(c.session.lines(), lines);
}

// A step moved after the proposal: the same patch is tried on the new revision and offered
// again, after a note; nothing is applied yet.
TEST(PipelineChatSession, AProposalIsCarriedOverAMovedStep)
{
    ChatRig c;
    const QUuid line = c.proposeRename(u"Fast"_s);
    // Makes the document differ from the proposal's basis and leaves it unsaved, so apply has to
    // save first and then try the patch again.
    c.state->edit([](PipelineDocument& d) { d.nodes[0].x = 90; });
    std::optional<ApplyOutcome> outcome;
    c.session.apply(line, *c.state, c.registry, [&](ApplyOutcome o) { outcome = o; });
    EXPECT_TRUE(c.session.thinking()) << "while the move is saved";
    ASSERT_EQ(c.model->saves.size(), 1u);
    c.model->answerSave(0, {PipelineWriteResult::Saved{5, {}}});
    EXPECT_FALSE(c.session.thinking()) << "the dry run runs with thinking clear";
    // Closed as soon as the new attempt starts, so the old line cannot be applied a second time
    // during the dry run.
    EXPECT_EQ(c.session.lines()[1].state, ProposalState::Superseded);
    ASSERT_EQ(c.neighbours.patches.size(), 2u);
    const QJsonArray again = operationsOf(c.neighbours.patches[1].operations);
    // The kept patch was pinned to revision 4 and is pinned again to 5, the number the save
    // returned. Sent unchanged, its test would fail on the new document.
    EXPECT_EQ(again[0].toObject(), operation(u"test"_s, u"/revision"_s, 5));
    EXPECT_EQ(again[1].toObject(), operation(u"replace"_s, u"/name"_s, u"Fast"_s));
    // The outcome is held back until the engine has judged the patch, since a refusal here would
    // lead to another ask instead.
    EXPECT_FALSE(outcome);

    c.neighbours.answerPatch(1, previewOf(renamed(c.doc(), u"Fast"_s)));
    EXPECT_EQ(outcome, ApplyOutcome::Renewed);
    EXPECT_EQ(c.doc().name, u"Mine"_s) << "nothing applied yet";
    // The agent is not asked again; the patch from the first answer is reused.
    EXPECT_EQ(c.neighbours.asks.size(), 1u);
    EXPECT_EQ(c.roles(), (std::vector<Role>{Role::You, Role::Orvane, Role::Note, Role::Orvane}));
    EXPECT_EQ(c.session.lines()[2].text, u"The pipeline changed while this proposal waited. Here is the same change on top "
                                         u"of your edits: check it and apply again."_s);
    const PipelineChatLine& renewed = c.session.lines()[3];
    EXPECT_EQ(renewed.text, u"Renamed it."_s);
    EXPECT_EQ(renewed.state, ProposalState::Open);
    ASSERT_TRUE(c.session.proposal(renewed.id));
    // The new basis is the current document, with x at 90 and revision 5. That is what allows the
    // next apply to go in place.
    EXPECT_EQ(c.session.proposal(renewed.id)->basis, c.doc());

    // The renewed proposal applies in place, keeping the move.
    c.session.apply(renewed.id, *c.state, c.registry, [&](ApplyOutcome o) { outcome = o; });
    EXPECT_EQ(outcome, ApplyOutcome::InPlace);
    EXPECT_EQ(c.doc().name, u"Fast"_s);
    // The preview was built on top of the move. Writing the first preview instead would have put
    // the step back where it was.
    EXPECT_EQ(c.doc().nodes[0].x, 90);
}

// A carried-over patch the engine refuses, or a step added after the proposal, asks the agent
// again with the same request and no new line of the user's.
TEST(PipelineChatSession, AProposalThatNoLongerFitsIsAskedForAgain)
{
    // Two ways to the same end: an added step changes the shape and skips the dry run, while a new
    // title keeps the shape, so the patch is tried and then refused.
    for (const bool added : {true, false}) {
        SCOPED_TRACE(added ? "a step added" : "the dry run refused");
        ChatRig c;
        const QUuid line = c.proposeRename(u"Fast"_s);
        if (added)
            c.state->edit([](PipelineDocument& d) { d.nodes.push_back(editorNode(u"c"_s, 480, 10)); });
        else
            c.state->edit([](PipelineDocument& d) { d.nodes[0].title = u"Renamed"_s; });
        std::optional<ApplyOutcome> outcome;
        c.session.apply(line, *c.state, c.registry, [&](ApplyOutcome o) { outcome = o; });
        c.model->answerSave(0, {PipelineWriteResult::Saved{5, {}}});
        if (!added) {
            ASSERT_EQ(c.neighbours.patches.size(), 2u);
            // A refusal at this point does not go back to the agent as a correction; the request
            // is asked afresh against the current document.
            c.neighbours.answerPatch(1, std::unexpected(PipelineToolError::message(u"bad"_s)));
        } else {
            EXPECT_EQ(c.neighbours.patches.size(), 1u) << "another shape is not tried";
        }
        EXPECT_EQ(c.session.lines()[1].state, ProposalState::Superseded);
        EXPECT_EQ(c.roles(), (std::vector<Role>{Role::You, Role::Orvane, Role::Note}));
        EXPECT_EQ(c.session.lines()[2].text, u"The proposal no longer fits the pipeline as you changed it. Asking again."_s);
        ASSERT_EQ(c.neighbours.asks.size(), 2u);
        EXPECT_TRUE(c.session.thinking());
        const QString& prompt = c.neighbours.asks[1].prompt;
        EXPECT_TRUE(prompt.endsWith(u"\nREQUEST:\nCall it Fast"_s));
        EXPECT_TRUE(prompt.contains(u"CURRENT DESCRIPTION (revision 5):"_s));
        // The blank line straight after the agent's answer shows that the note was left out. Notes
        // are for the user, and the agent would otherwise read them as something it had said.
        EXPECT_TRUE(prompt.contains(u"USER: Call it Fast\nYOU: Renamed it.\n\n"_s)) << "the note is no conversation";
        EXPECT_FALSE(outcome);

        c.neighbours.answerAsk(1, renameReply(u"Fast"_s, 5));
        // The index differs between the runs: 1 when a step was added, as the old patch was never
        // tried, and 2 when the carried patch was refused.
        c.neighbours.answerPatch(c.neighbours.patches.size() - 1, previewOf(renamed(c.doc(), u"Fast"_s)));
        // The callback given to the first apply is kept through the save, the refused dry run and
        // the new ask, and is answered at the end.
        EXPECT_EQ(outcome, ApplyOutcome::Renewed);
        EXPECT_EQ(c.session.lines().back().state, ProposalState::Open);
        EXPECT_EQ(std::ranges::count(c.roles(), Role::You), 1);
    }
}

// Moving or retitling steps keeps the shape; adding, removing or reordering steps or
// connections does not.
TEST(PipelineChatSession, SameShapeComparesStepsAndConnectionsInOrder)
{
    // Two steps joined in both directions, so there are two connections to remove, reorder or
    // rewire, and one that can carry a loop limit.
    const PipelineDocument base =
        editorDocument({editorNode(u"a"_s), editorNode(u"b"_s)}, {editorEdge(u"a.out"_s, u"b.in"_s), editorEdge(u"b.out"_s, u"a.in"_s)});
    struct Case {
        const char* name;
        std::function<void(PipelineDocument&)> change;
        bool same;
    };
    const Case cases[] = {
        {"moved", [](PipelineDocument& d) { d.nodes[0].x = 500; }, true},
        {"retitled and prompted", [](PipelineDocument& d) { d.nodes[1].title = u"B"_s; d.nodes[1].prompt = u"p"_s; }, true},
        {"loop limit", [](PipelineDocument& d) { d.edges[0].loop = PipelineLoop{2}; }, true},
        {"step added", [](PipelineDocument& d) { d.nodes.push_back(editorNode(u"c"_s)); }, false},
        {"steps reordered", [](PipelineDocument& d) { std::swap(d.nodes[0], d.nodes[1]); }, false},
        {"connection removed", [](PipelineDocument& d) { d.edges.pop_back(); }, false},
        {"connections reordered", [](PipelineDocument& d) { std::swap(d.edges[0], d.edges[1]); }, false},
        {"connection rewired", [](PipelineDocument& d) { d.edges[0].to = u"b.feedback"_s; }, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        PipelineDocument changed = base;
        t.change(changed);
        EXPECT_EQ(PipelineChatSession::sameShape(base, changed), t.same);
    }
}

// A built-in pipeline is changed through a copy: the proposal is written into the copy, the
// line is applied and the chat goes on in the copy's editor.
TEST(PipelineChatSession, AProposalForABuiltInPipelineBecomesACopy)
{
    ChatRig c(u"builtin"_s);
    const QUuid line = c.proposeRename(u"Fast"_s);
    std::optional<ApplyOutcome> outcome;
    c.session.apply(line, *c.state, c.registry, [&](ApplyOutcome o) { outcome = o; });
    // apply itself writes nothing for a built-in pipeline. It reports that a copy is needed, and
    // the caller goes on with applyAsNewPipeline, as below.
    EXPECT_EQ(outcome, ApplyOutcome::NeedsNewPipeline);
    EXPECT_EQ(c.doc().name, u"Mine"_s);

    // The copy has one step while the proposal has two, so the number of steps written shows whose
    // content was saved.
    PipelineDocument copy = editorDocument({editorNode(u"a"_s)});
    copy.id = u"mine-copy-2"_s;
    copy.name = u"Mine — copy"_s;
    copy.revision = 1;
    copy.origin = PipelineOrigin{u"copy"_s, u"mine"_s, 4, {}, {}, {}, {}};
    // Not the id that is asked for further down. The later steps must use the id the library gives
    // back, and the checks on show, save and open tell the two apart.
    c.neighbours.duplicated = copy.id;
    c.neighbours.shown = PipelineDetail{u"user"_s, copy, {}, true};
    // Drops what was recorded while the proposal was made, so the list below holds the copy's own
    // calls.
    c.neighbours.calls.clear();
    bool done = false;
    c.sessions.applyAsNewPipeline(c.session, line, *c.state, [&] { done = true; });

    EXPECT_TRUE(done);
    // The order carries the logic: the copy is made, the library read again, the copy fetched for
    // its revision, the change saved against that revision, the library read once more and the
    // editor opened last. Opened earlier, it would show the copy without the change.
    EXPECT_EQ(c.neighbours.calls, (QStringList{u"duplicate"_s, u"reload"_s, u"show"_s, u"save"_s, u"reload"_s, u"open"_s}));
    ASSERT_EQ(c.neighbours.duplicates.size(), 1u);
    EXPECT_EQ(c.neighbours.duplicates[0].sourceID, u"mine"_s);
    EXPECT_EQ(c.neighbours.duplicates[0].name, u"Mine — copy"_s);
    EXPECT_EQ(c.neighbours.duplicates[0].newID, u"mine-—-copy-2"_s) << "the library's id for that name";
    EXPECT_EQ(c.neighbours.showsAskedFor, QStringList{copy.id});
    ASSERT_EQ(c.neighbours.saves.size(), 1u);
    const PipelineDocument& written = c.neighbours.saves[0].document;
    // The save expects the copy's revision 1, not the source's 4, which would be refused as stale.
    EXPECT_EQ(c.neighbours.saves[0].expected, 1);
    EXPECT_EQ(written.id, copy.id);
    EXPECT_EQ(written.name, copy.name) << "the copy keeps its own name";
    EXPECT_EQ(written.revision, 1);
    EXPECT_EQ(written.origin, copy.origin);
    // The proposal comes from a built-in pipeline, so its marks must not be carried along with its
    // steps, or the copy would be locked like its source.
    EXPECT_FALSE(written.builtin);
    EXPECT_FALSE(written.executes);
    EXPECT_EQ(written.nodes.size(), 2u) << "the proposal's steps, not the copy's";
    EXPECT_EQ(c.session.lines()[1].state, ProposalState::Applied);
    // Both ids lead to the same session, so the conversation goes on in the copy's editor and is
    // still found from the original.
    EXPECT_EQ(&c.sessions.pipelineChatSession(copy.id), &c.session);
    EXPECT_EQ(&c.sessions.pipelineChatSession(u"mine"_s), &c.session);
    EXPECT_EQ(c.neighbours.opened, QStringList{copy.id});
}

// Every failure is told, and the proposal stays open.
TEST(PipelineChatSession, AFailedCopyLeavesTheProposalOpen)
{
    struct Case {
        const char* name;
        std::expected<QString, PipelineToolError> duplicated;
        // When false, the fake has nothing to show and reading the copy back fails, though the
        // copy exists.
        bool shown;
        PipelineWriteResult saved;
        std::optional<QString> note;
    };
    // A good save result for the rows that fail earlier, so that a note in those rows cannot come
    // from the save.
    const PipelineWriteResult ok{PipelineWriteResult::Saved{2, {}}};
    const Case cases[] = {
        {"refused", std::unexpected(PipelineToolError::message(u"disk full"_s)), true, ok, u"disk full"_s},
        {"stale", std::unexpected(PipelineToolError{PipelineToolError::Stale{}}), true, ok,
         u"Someone changed this pipeline in the meantime."_s},
        {"not shown", u"copy-2"_s, false, ok,
         u"The copy “copy-2” was made, but it could not be read back. Apply again to finish it."_s},
        {"not saved", u"copy-2"_s, true, PipelineWriteResult{PipelineWriteResult::Refused{u"no room"_s}},
         u"The copy “mine” was made, but the change could not be written into it: no room. Apply again to try once more."_s},
        {"stale copy", u"copy-2"_s, true, PipelineWriteResult{PipelineWriteResult::Stale{3}},
         u"The copy “mine” was made, but the change could not be written into it: Someone changed this pipeline in the "
         u"meantime.. Apply again to try once more."_s},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ChatRig c(u"builtin"_s);
        const QUuid line = c.proposeRename(u"Fast"_s);
        c.neighbours.duplicated = t.duplicated;
        if (t.shown)
            c.neighbours.shown = PipelineDetail{u"user"_s, editorDocument(), {}, true};
        c.neighbours.saveResult = t.saved;
        const size_t before = c.session.lines().size();
        c.sessions.applyAsNewPipeline(c.session, line, *c.state);
        EXPECT_GE(c.neighbours.reloads, 1) << "the library is read again whatever the copy did";
        EXPECT_EQ(c.session.lines()[1].state, ProposalState::Open);
        // Keeping the proposal is what makes "apply again" in the notes possible.
        EXPECT_TRUE(c.session.proposal(line));
        EXPECT_TRUE(c.neighbours.opened.isEmpty());
        // Still one session: the chat is not tied to the copy's id until the change is written
        // into it.
        EXPECT_EQ(c.sessions.pipelineChatSessions().size(), 1);
        // The busy mark has to be cleared on each way out, or the line would refuse the next
        // press.
        EXPECT_FALSE(c.session.isApplying(line));
        if (t.note) {
            ASSERT_EQ(c.session.lines().size(), before + 1);
            EXPECT_EQ(c.session.lines().back().role, Role::Note);
            EXPECT_EQ(c.session.lines().back().text, *t.note);
        } else {
            EXPECT_EQ(c.session.lines().size(), before);
        }
    }
}

// While a copy is made the line is busy, and a second press makes no second copy; a copy made
// but not finished is finished by the next attempt, not made again ("— copy-2", "-3", ...),
// unless it has gone or changed since.
TEST(PipelineChatSession, ACopyIsMadeOnceAndFinishedByTheNextAttempt)
{
    ChatRig c(u"builtin"_s);
    const QUuid line = c.proposeRename(u"Fast"_s);
    PipelineDocument copy = editorDocument({editorNode(u"a"_s)});
    copy.id = u"mine-copy"_s;
    copy.revision = 1;
    c.neighbours.duplicated = copy.id;
    c.neighbours.shown = PipelineDetail{u"user"_s, copy, {}, true};
    // The copy gets made and the change is refused, which leaves the unfinished copy that the rest
    // of the test is about.
    c.neighbours.saveResult = PipelineWriteResult{PipelineWriteResult::Refused{u"no room"_s}};
    bool busyWhileSaving = false;
    // Presses Apply again from inside the running save, the moment at which a second copy could
    // slip in. The busy mark must therefore be set before the first outside call.
    c.neighbours.duringSave = [&] {
        busyWhileSaving = c.session.isApplying(line);
        c.sessions.applyAsNewPipeline(c.session, line, *c.state);
    };
    std::vector<PipelineChatSession::Aspect> told;
    QObject::connect(&c.session, &PipelineChatSession::changed, [&](PipelineChatSession::Aspect a) { told.push_back(a); });
    c.sessions.applyAsNewPipeline(c.session, line, *c.state);
    EXPECT_TRUE(busyWhileSaving);
    // On and off for the outer attempt; the nested press returns without a signal of its own.
    EXPECT_EQ(std::ranges::count(told, PipelineChatSession::Aspect::Applying), 2);
    EXPECT_FALSE(c.session.isApplying(line));
    EXPECT_EQ(c.neighbours.duplicates.size(), 1u);
    EXPECT_EQ(c.neighbours.saves.size(), 1u);

    // Applied again: the same copy takes the change.
    c.neighbours.saveResult = PipelineWriteResult{PipelineWriteResult::Saved{2, {}}};
    c.neighbours.calls.clear();
    c.sessions.applyAsNewPipeline(c.session, line, *c.state);
    // No "duplicate" this time. The copy from the first attempt is shown again first, to see that
    // it still exists and has not changed, and then it is saved.
    EXPECT_EQ(c.neighbours.calls, (QStringList{u"show"_s, u"save"_s, u"reload"_s, u"open"_s}));
    EXPECT_EQ(c.neighbours.duplicates.size(), 1u);
    ASSERT_EQ(c.neighbours.saves.size(), 2u);
    EXPECT_EQ(c.neighbours.saves[1].document.id, copy.id);
    EXPECT_EQ(c.neighbours.saves[1].document.name, copy.name);
    EXPECT_EQ(c.session.lines()[1].state, ProposalState::Applied);
    EXPECT_EQ(c.neighbours.opened, QStringList{copy.id});

    // The unfinished copy changed (or went) meanwhile: it is left alone and a new one is made.
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone);
        // A fresh rig, because the proposal in c has been applied and is gone.
        ChatRig d(u"builtin"_s);
        const QUuid again = d.proposeRename(u"Fast"_s);
        d.neighbours.duplicated = copy.id;
        d.neighbours.shown = PipelineDetail{u"user"_s, copy, {}, true};
        d.neighbours.saveResult = PipelineWriteResult{PipelineWriteResult::Refused{u"no room"_s}};
        d.sessions.applyAsNewPipeline(d.session, again, *d.state);
        if (gone) {
            d.neighbours.shown.reset();
        } else {
            // The copy was at revision 1 when the first attempt left it. At 5 somebody has worked
            // on it, and writing the proposal over it would lose that work.
            d.neighbours.shown->document.revision = 5;
        }
        d.neighbours.calls.clear();
        d.sessions.applyAsNewPipeline(d.session, again, *d.state);
        EXPECT_EQ(d.neighbours.duplicates.size(), 2u);
        // Only the first two calls matter here: the old copy is looked at, found unusable, and a
        // new one is asked for. What follows depends on what the fake shows next, so it is not
        // compared.
        EXPECT_EQ(d.neighbours.calls.mid(0, 2), (QStringList{u"show"_s, u"duplicate"_s}));
    }
}

// One chat per pipeline id, the same each time it is asked for.
TEST(PipelineChatSession, EachPipelineHasOneChatForTheWholeRun)
{
    FakeChatNeighbours neighbours;
    PipelineChatSessions sessions(neighbours);
    PipelineChatSession& mine = sessions.pipelineChatSession(u"mine"_s);
    // A line written straight into the chat serves as a marker: finding it again shows that the
    // content was kept, beyond the address being the same.
    mine.append({.role = Role::Note, .text = u"kept"_s});
    EXPECT_EQ(&sessions.pipelineChatSession(u"mine"_s), &mine);
    EXPECT_EQ(sessions.pipelineChatSession(u"mine"_s).lines().size(), 1u);
    EXPECT_NE(&sessions.pipelineChatSession(u"other"_s), &mine);
    EXPECT_TRUE(sessions.pipelineChatSession(u"other"_s).lines().empty());
    // Asking for an unknown id creates its chat, and asking again adds none, so the five lookups
    // above leave two.
    EXPECT_EQ(sessions.pipelineChatSessions().size(), 2);
}

} // namespace
} // namespace orvane::test
