/*
 * Carries a user's request from chat line to agent prompt, to a dry run by the engine, to a stored
 * proposal that can be applied to the editor. A request starts in send, waits in readyToAsk for
 * the save, and then loops between askAgent, readAnswer and refuseOrAskAgain until a reply line or
 * a note is posted and finishAsking ends it. Applying goes straight into the editor state while
 * the document still equals the proposal's basis; otherwise carryOver tries the operations on the
 * newer document or asks again. Lines and proposals are tied by line id, and setLines, setThinking
 * and setApplying signal real changes only.
 */
#include "pipelines/editor/chat/PipelineChatSession.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEdits.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/changes/ChangeLines.h"
#include "pipelines/editor/chat/PipelineChatNeighbours.h"
#include "pipelines/editor/chat/PipelineChatPrompt.h"

#include <memory>
#include <utility>

namespace orvane {

using Role = PipelineChatLine::Role;
using ProposalState = PipelineChatLine::ProposalState;

// One request on its way through the agent and the dry run.
struct PipelineChatSession::Asking {
    QString request;
    QString pipelineID;
    // A copy, so the callbacks don't depend on the caller's registry still being there when an
    // answer arrives.
    PipelineRegistry registry;
    // The document as it stood once saved. The prompt, the pinned revision and the change lines
    // are all worked out from this one copy, whatever the user edits meanwhile.
    PipelineDocument basis;
    // Grows by the reason for a refusal before the agent is asked a second time.
    QString prompt;
    int asksLeft = kAsks;
    std::function<void()> done;
};

namespace {

// The text serves twice: refuseOrAskAgain adds it to the next prompt for the agent, or shows it to
// the user when no asks are left. An error that carries no message is told as a change made by
// someone else.
QString chatToolFailure(const PipelineToolError& error)
{
    if (const auto* message = std::get_if<PipelineToolError::Message>(&error.value))
        return message->text;
    return uiText("Someone changed this pipeline in the meantime.");
}

PipelineChatLine chatLine(Role role, QString text)
{
    PipelineChatLine line;
    line.role = role;
    line.text = std::move(text);
    return line;
}

void tellOutcome(const std::function<void(PipelineChatSession::ApplyOutcome)>& done, PipelineChatSession::ApplyOutcome outcome)
{
    if (done)
        done(outcome);
}

} // namespace

PipelineChatSession::PipelineChatSession(PipelineChatNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

void PipelineChatSession::setLines(std::vector<PipelineChatLine> lines)
{
    // Equal lines end here without a signal, so listeners hear of real changes only.
    if (lines == m_lines)
        return;
    m_lines = std::move(lines);
    emit changed(Aspect::Lines);
}

void PipelineChatSession::setThinking(bool thinking)
{
    if (thinking == m_thinking)
        return;
    m_thinking = thinking;
    emit changed(Aspect::Thinking);
}

// Returns a copy, which stays usable after setState has erased the stored proposal.
std::optional<PipelineChatSession::Proposal> PipelineChatSession::proposal(const QUuid& lineID) const
{
    const auto found = m_proposals.find(lineID);
    if (found == m_proposals.end())
        return std::nullopt;
    return found->second;
}

void PipelineChatSession::setApplying(const QUuid& lineID, bool applying)
{
    // Inserting reports true only for an id not yet in the set, and erasing counts above 0 only
    // for one that was there, so repeating the same call emits nothing.
    const bool changedNow = applying ? m_applying.insert(lineID).second : m_applying.erase(lineID) > 0;
    if (changedNow)
        emit changed(Aspect::Applying);
}

void PipelineChatSession::append(PipelineChatLine line)
{
    std::vector<PipelineChatLine> lines = m_lines;
    lines.push_back(std::move(line));
    setLines(std::move(lines));
}

void PipelineChatSession::postNote(const QString& text)
{
    append(chatLine(Role::Note, text));
}

void PipelineChatSession::setState(const QUuid& lineID, ProposalState state)
{
    // An unknown id leaves both the lines and the stored proposals untouched.
    const auto line = std::ranges::find(m_lines, lineID, &PipelineChatLine::id);
    if (line == m_lines.end())
        return;
    // Dropped before setLines emits, so a listener that reacts to the new state no longer finds
    // the proposal.
    if (state != ProposalState::Open)
        m_proposals.erase(lineID);
    std::vector<PipelineChatLine> lines = m_lines;
    lines[static_cast<size_t>(line - m_lines.begin())].state = state;
    setLines(std::move(lines));
}

void PipelineChatSession::send(const QString& request, PipelineEditorState& state, const PipelineRegistry& registry,
                               std::function<void()> done)
{
    const QString trimmed = request.trimmed();
    if (trimmed.isEmpty() || m_thinking) {
        if (done)
            done();
        return;
    }
    // Taken before the request's own line is appended: the prompt carries the request separately
    // at its end and would otherwise show it twice.
    std::vector<PipelineChatLine> earlier = m_lines;
    append(chatLine(Role::You, trimmed));
    propose(trimmed, state, registry, std::move(earlier), std::move(done));
}

void PipelineChatSession::propose(const QString& request, PipelineEditorState& state, const PipelineRegistry& registry,
                                  std::vector<PipelineChatLine> earlier, std::function<void()> done)
{
    // Set before the save starts, not when the agent is asked, so a second send during the save
    // returns at once.
    setThinking(true);
    auto asking = std::make_shared<Asking>();
    asking->request = request;
    asking->registry = registry;
    asking->done = std::move(done);
    QPointer<PipelineEditorState> editor(&state);
    readyToAsk(state, [this, editor, asking, earlier = std::move(earlier)](bool ready) {
        // When not ready, readyToAsk has already posted the reason, or the editor is gone; no
        // further note is needed. The pointer is checked because it turns null when the editor is
        // destroyed.
        if (!ready || !editor || !editor->doc() || !editor->backend()) {
            finishAsking(asking);
            return;
        }
        // A new request replaces whatever still waits to be applied.
        std::vector<QUuid> open;
        // The ids are collected first because setState replaces m_lines, which would invalidate a
        // loop still running over it.
        for (const PipelineChatLine& line : m_lines) {
            if (line.state == ProposalState::Open)
                open.push_back(line.id);
        }
        for (const QUuid& id : open)
            setState(id, ProposalState::Discarded);
        asking->pipelineID = editor->id();
        asking->basis = *editor->doc();
        asking->prompt = PipelineChatPrompt::build(asking->registry.modules, asking->registry.reviewCeiling, asking->basis,
                                                   editor->validation().issues, earlier, asking->request);
        askAgent(asking);
    });
}

void PipelineChatSession::askAgent(std::shared_ptr<Asking> asking)
{
    // Counted before the call, so a refusal of this answer sees only the asks that remain.
    --asking->asksLeft;
    // A separate copy, because a refused answer appends to the shared prompt.
    const QString prompt = asking->prompt;
    m_neighbours.askClaude(prompt, kAskLimit, this, [this, asking](const std::optional<QString>& answer) {
        readAnswer(asking, answer);
    });
}

void PipelineChatSession::readAnswer(std::shared_ptr<Asking> asking, const std::optional<QString>& answer)
{
    if (!answer) {
        postNote(uiText("Claude did not answer. Check that it is signed in, then try again."));
        finishAsking(asking);
        return;
    }
    const std::optional<PipelineChatPrompt::Answer> read = PipelineChatPrompt::Answer::parse(*answer);
    if (!read) {
        // Not a failure: what the agent said is the reply.
        append(chatLine(Role::Orvane, answer->trimmed()));
        finishAsking(asking);
        return;
    }
    // A plain answer or a question back: the line is posted without a proposal, and the engine is
    // not called.
    if (read->isEmpty) {
        append(chatLine(Role::Orvane, read->say));
        finishAsking(asking);
        return;
    }
    if (PipelineChatPrompt::replacesWholeDocument(read->patch)) {
        // Refused before the engine sees it; the agent may still say it in operations on parts.
        refuseOrAskAgain(asking, QStringLiteral("a patch may not replace the whole document (path \"\")"));
        return;
    }
    // The pinned test makes the engine refuse once the stored revision is not the basis's.
    const QByteArray operations = PipelineChatPrompt::pinRevision(read->patch, asking->basis.revision).value_or(read->patch);
    const QString say = read->say;
    m_neighbours.patchPipeline(
        asking->pipelineID, operations, this,
        [this, asking, say, operations](const std::expected<PipelinePatchPreview, PipelineToolError>& result) {
            if (result) {
                // The reply line is posted before finishAsking, so the caller's callback finds it
                // already in the conversation.
                offer(say, *result, operations, asking->basis, asking->request, asking->registry);
                finishAsking(asking);
                return;
            }
            refuseOrAskAgain(asking, chatToolFailure(result.error()));
        });
}

void PipelineChatSession::refuseOrAskAgain(std::shared_ptr<Asking> asking, const QString& failure)
{
    // With kAsks at 2, the first ask leaves 1, so a first refusal asks again; the second ask
    // leaves 0, and a second refusal ends in the note. Whole-document patches and engine refusals
    // draw on the same count.
    if (asking->asksLeft > 0) {
        // The one-shot agent remembers nothing of its first call, so the reason is added to the
        // full earlier prompt, not sent alone.
        asking->prompt += QStringLiteral("\n\nYOUR PREVIOUS ANSWER COULD NOT BE APPLIED: ") + failure
                          + QStringLiteral("\nReturn a corrected JSON object.");
        askAgent(asking);
        return;
    }
    postNote(uiText("The change Claude proposed does not fit this pipeline: %@", {failure}));
    finishAsking(asking);
}

void PipelineChatSession::finishAsking(const std::shared_ptr<Asking>& asking)
{
    // Cleared before the callback runs, so the callback may send the next request itself. The
    // exchange empties it first, so it can't run twice.
    setThinking(false);
    if (asking->done)
        std::exchange(asking->done, nullptr)();
}

// Turns a dry run's result into a reply line and a proposal under the same id. The document is
// corrected before the change lines are computed, so the user sees exactly what apply will hand to
// the editor.
void PipelineChatSession::offer(const QString& say, PipelinePatchPreview preview, QByteArray operations,
                                const PipelineDocument& basis, const QString& request, const PipelineRegistry& registry)
{
    pipelineedits::dropStaleTranslations(preview.document, basis);
    // The agent reads prompts an imported pipeline brought along: whatever it was talked into,
    // a proposal never moves the pipeline to another id, switches it on, or changes where it
    // came from or whether it is built in. None of these shows as a change line either.
    PipelineDocument& proposed = preview.document;
    // The whole proposed document goes to the editor on apply, so every field that must not change
    // is put back here.
    proposed.id = basis.id;
    proposed.revision = basis.revision;
    proposed.armed = basis.armed;
    proposed.builtin = basis.builtin;
    proposed.executes = basis.executes;
    proposed.origin = basis.origin;
    // A prompt the agent saw cut and copied back (a whole step replaced, say) would lose its
    // tail for good: the step keeps the prompt it has.
    const QString cut = PipelineChatPrompt::cutNote().trimmed();
    for (PipelineNode& node : proposed.nodes) {
        if (!node.prompt || !node.prompt->contains(cut))
            continue;
        // Matched by step id, not position. A step that is new in the proposal, or had no prompt
        // before, has nothing to restore and keeps the proposed text.
        const PipelineNode* before = basis.nodeWithID(node.id);
        if (before && before->prompt)
            node.prompt = before->prompt;
    }
    const bool ukrainian = pipelinelayout::ukrainian();
    const QStringList changes = changelines::changeLines(basis, preview.document, &registry, ukrainian);
    PipelineChatLine line = chatLine(Role::Orvane, say);
    line.changes.assign(changes.begin(), changes.end());
    for (const PipelineIssue& issue : preview.newErrors)
        line.newProblems.push_back(ukrainian ? issue.msg.uk : issue.msg.en);
    line.state = changes.isEmpty() ? ProposalState::None : ProposalState::Open;
    // Stored before the line is appended, since append emits and a listener may look the proposal
    // up by id at once. The new problems are read above because the preview is moved away here.
    m_proposals[line.id] = Proposal{std::move(preview), std::move(operations), basis, request, say};
    append(std::move(line));
}

void PipelineChatSession::readyToAsk(PipelineEditorState& state, std::function<void(bool ready)> done)
{
    // An editor closed while its save runs never answers: its end answers instead.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
    // Shared because finish is built before the connection exists; it sees the handle once connect
    // has filled it in.
    auto gone = std::make_shared<QMetaObject::Connection>();
    const auto finish = [once, gone](bool ready) {
        // Whichever comes first, the save's answer or the editor's end, empties the callback; the
        // later one stops here.
        if (!*once)
            return;
        QObject::disconnect(*gone);
        std::exchange(*once, nullptr)(ready);
    };
    *gone = connect(&state, &QObject::destroyed, this, [finish] { finish(false); });
    QPointer<PipelineEditorState> editor(&state);
    state.saveNow([this, editor, finish] {
        if (!editor) {
            finish(false);
            return;
        }
        // Counts as saved only when no edit is newer than the last save. An edit made while the
        // save ran leaves the two apart, and then a note is posted instead.
        if (editor->editGeneration() == editor->savedGeneration()) {
            finish(true);
            return;
        }
        const PipelineEditorState::SaveState& save = editor->saveState();
        if (const auto* failed = std::get_if<PipelineEditorState::SaveState::Failed>(&save.value))
            postNote(uiText("Your last change is not saved (%@), so nothing is proposed: a proposal would be worked out on "
                            "the old version and undo it. It stays in the editor; ask again once it is saved.",
                            {failed->text}));
        else if (save.is<PipelineEditorState::SaveState::Stale>())
            postNote(uiText("This pipeline was changed elsewhere. Reload it or keep your version first, then ask again."));
        else
            postNote(uiText("Your last change is not saved yet, so nothing is proposed. Ask again in a moment."));
        finish(false);
    });
}

void PipelineChatSession::apply(const QUuid& lineID, PipelineEditorState& state, const PipelineRegistry& registry,
                                std::function<void(ApplyOutcome)> done)
{
    const std::optional<Proposal> waiting = proposal(lineID);
    if (!waiting) {
        tellOutcome(done, ApplyOutcome::Nothing);
        return;
    }
    // The proposal stays open here, so the caller can still read it to apply it to a copy.
    if (state.isReadOnly()) {
        tellOutcome(done, ApplyOutcome::NeedsNewPipeline);
        return;
    }
    if (!state.doc()) {
        tellOutcome(done, ApplyOutcome::Nothing);
        return;
    }
    // Compares the whole document, not just its revision, so unsaved edits count as a change too.
    // When equal, no save or new dry run is needed.
    if (*state.doc() == waiting->basis) {
        state.apply(waiting->preview.document);
        setState(lineID, ProposalState::Applied);
        tellOutcome(done, ApplyOutcome::InPlace);
        return;
    }
    setThinking(true);
    QPointer<PipelineEditorState> editor(&state);
    readyToAsk(state, [this, lineID, editor, registry, proposal = *waiting, done = std::move(done)](bool ready) mutable {
        // Cleared on both paths. If carryOver has to ask again, propose sets it anew.
        setThinking(false);
        // The proposal has not been superseded yet, so its line stays open and can be applied
        // later.
        if (!ready) {
            tellOutcome(done, ApplyOutcome::Nothing);
            return;
        }
        carryOver(lineID, std::move(proposal), editor, registry, std::move(done));
    });
}

void PipelineChatSession::carryOver(const QUuid& lineID, Proposal proposal, QPointer<PipelineEditorState> state,
                                    const PipelineRegistry& registry, std::function<void(ApplyOutcome)> done)
{
    if (!state || !state->doc() || !state->backend()) {
        tellOutcome(done, ApplyOutcome::Nothing);
        return;
    }
    // Held as a copy: the revision pinned below and the basis of the renewed proposal must
    // describe the same document, even if the user edits during the dry run.
    const PipelineDocument current = *state->doc();
    // Retires the old line and its stored proposal. From here on only the copy passed in is used,
    // and a renewed proposal gets a line of its own.
    setState(lineID, ProposalState::Superseded);
    // Captures by value because it may run from the dry run's callback, after this method has
    // returned.
    const auto askAgain = [this, state, registry, request = proposal.request, done] {
        postNote(uiText("The proposal no longer fits the pipeline as you changed it. Asking again."));
        if (!state) {
            tellOutcome(done, ApplyOutcome::Nothing);
            return;
        }
        propose(request, *state, registry, m_lines, [done] { tellOutcome(done, ApplyOutcome::Renewed); });
    };
    // JSON Patch addresses list entries by index: index 2 means the third step, which is another
    // step once an earlier one is removed. The operations are therefore reused only on the same
    // shape, with the revision test moved on, say from 5 to 7, so that it matches the current
    // document.
    const std::optional<QByteArray> operations =
        sameShape(proposal.basis, current) ? PipelineChatPrompt::pinRevision(proposal.operations, current.revision) : std::nullopt;
    if (!operations) {
        askAgain();
        return;
    }
    m_neighbours.patchPipeline(
        state->id(), *operations, this,
        [this, askAgain, current, registry, operations = *operations, proposal = std::move(proposal),
         done](const std::expected<PipelinePatchPreview, PipelineToolError>& result) {
            // A refusal here goes back to the agent with the original request, as a fresh round
            // with its own two asks.
            if (!result) {
                askAgain();
                return;
            }
            postNote(uiText("The pipeline changed while this proposal waited. Here is the same change on top of your "
                            "edits: check it and apply again."));
            offer(proposal.say, *result, operations, current, proposal.request, registry);
            tellOutcome(done, ApplyOutcome::Renewed);
        });
}

// Compares ids and their order only. Steps a, b with edited prompts still match a, b, while b, a
// or a, b, c do not.
bool PipelineChatSession::sameShape(const PipelineDocument& a, const PipelineDocument& b)
{
    return std::ranges::equal(a.nodes, b.nodes, {}, &PipelineNode::id, &PipelineNode::id)
           && std::ranges::equal(a.edges, b.edges, {}, &PipelineEdge::id, &PipelineEdge::id);
}

} // namespace orvane
