/*
 * Keeps one chat per pipeline id and carries a chat's proposal over into a fresh copy of the
 * pipeline. An attempt starts in applyAsNewPipeline, runs through makeCopy and writeCopy as a
 * chain of callbacks, and ends in endCopy whether it worked or not. The callbacks share one
 * CopyFlow, which holds everything the attempt needs by value. m_orphans remembers, per chat line,
 * a copy that exists but lacks the change, so a later attempt can enter the chain at writeCopy
 * instead of makeCopy.
 */
#include "pipelines/editor/chat/PipelineChatSessions.h"

#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/chat/PipelineChatNeighbours.h"
#include "pipelines/editor/chat/PipelineChatSession.h"

#include <QPointer>

#include <memory>

namespace orvane {

namespace {

// Callers may leave `done` out, and calling an empty std::function throws, so the check has to
// come first.
void copyEnded(const std::function<void()>& done)
{
    if (done)
        done();
}

// The proposed document as the copy: the copy's identity, name, revision and origin, and
// nothing that marks it as built in.
PipelineDocument asCopy(PipelineDocument proposed, const PipelineDocument& copy)
{
    proposed.id = copy.id;
    proposed.name = copy.name;
    proposed.revision = copy.revision;
    proposed.origin = copy.origin;
    proposed.builtin.reset();
    proposed.executes.reset();
    return proposed;
}

} // namespace

// One attempt at applying a line's proposal to a copy.
struct PipelineChatSessions::CopyFlow {
    // Held weakly because the chat may be destroyed while a callback is pending; it is tested
    // before each use at the end of the chain.
    QPointer<PipelineChatSession> chat;
    QUuid lineID;
    QString sourceID;
    QString name;
    PipelineDocument proposed;
    std::function<void()> done;
};

PipelineChatSessions::PipelineChatSessions(PipelineChatNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

PipelineChatSession& PipelineChatSessions::pipelineChatSession(const QString& pipelineID)
{
    // QHash::value gives a null pointer for an unknown id, which leads on to making the chat.
    if (PipelineChatSession* kept = m_sessions.value(pipelineID))
        return *kept;
    // Owned through the QObject parent, not through the hash: the same pointer may stand under
    // several ids and must still be deleted once.
    auto* made = new PipelineChatSession(m_neighbours, this);
    m_sessions.insert(pipelineID, made);
    return *made;
}

void PipelineChatSessions::applyAsNewPipeline(PipelineChatSession& session, const QUuid& lineID,
                                              const PipelineEditorState& state, std::function<void()> done)
{
    const std::optional<PipelineChatSession::Proposal> proposal = session.proposal(lineID);
    // One copy at a time per line: a second press while one is made would make another.
    if (!proposal || session.isApplying(lineID)) {
        copyEnded(done);
        return;
    }
    // Set before the first request goes out. endCopy is where it is cleared, so every branch
    // further down has to end there, or the line would stay locked.
    session.setApplying(lineID, true);
    auto flow = std::make_shared<CopyFlow>();
    flow->chat = &session;
    flow->lineID = lineID;
    // `state` is read here and not captured by any callback, so the attempt does not depend on the
    // editor staying open. Without a loaded document the id takes the place of the name.
    flow->sourceID = state.id();
    flow->name = uiText("%@ — copy", {state.doc() ? state.doc()->name : flow->sourceID});
    flow->proposed = proposal->preview.document;
    flow->done = std::move(done);
    // A copy an earlier attempt made and could not finish is finished now, not made again.
    const auto orphan = m_orphans.find(lineID);
    if (orphan == m_orphans.end()) {
        makeCopy(flow);
        return;
    }
    // Taken by value, since the map entry may be erased while the answer is awaited.
    const Orphan left = orphan->second;
    QPointer<PipelineChatSessions> self(this);
    m_neighbours.showPipeline(left.copyID, this, [self, flow, left](const std::optional<PipelineDetail>& copy) {
        // Gone, or changed since: that copy is someone's now, and a new one is made.
        if (!copy || (left.revision && *left.revision != copy->document.revision)) {
            // Forgets the entry; the earlier copy itself is left where it is.
            self->m_orphans.erase(flow->lineID);
            self->makeCopy(flow);
            return;
        }
        self->writeCopy(flow, *copy);
    });
}

void PipelineChatSessions::makeCopy(const std::shared_ptr<CopyFlow>& flow)
{
    const QString newID = m_neighbours.uniquePipelineID(flow->name);
    QPointer<PipelineChatSessions> self(this);
    m_neighbours.duplicatePipeline(
        flow->sourceID, newID, flow->name, this, [self, flow](const std::expected<QString, PipelineToolError>& copied) {
            // Recorded before anything else can fail, still without a revision, so that a failed
            // read-back leaves a copy the next attempt can pick up.
            if (copied)
                self->m_orphans[flow->lineID] = Orphan{*copied, std::nullopt};
            // The list is reloaded after a refused duplication too, and the failure is told after
            // that.
            self->m_neighbours.reloadPipelines(self, [self, flow, copied] {
                if (!copied) {
                    const auto* message = std::get_if<PipelineToolError::Message>(&copied.error().value);
                    self->endCopy(flow, message ? message->text : uiText("Someone changed this pipeline in the meantime."));
                    return;
                }
                self->m_neighbours.showPipeline(*copied, self, [self, flow, copyID = *copied](const std::optional<PipelineDetail>& copy) {
                    if (!copy) {
                        self->endCopy(flow, uiText("The copy “%@” was made, but it could not be read back. Apply again to "
                                                   "finish it.",
                                                   {copyID}));
                        return;
                    }
                    // From here on the next attempt can tell whether someone has edited the copy
                    // since this read.
                    self->m_orphans[flow->lineID].revision = copy->document.revision;
                    self->writeCopy(flow, *copy);
                });
            });
        });
}

void PipelineChatSessions::writeCopy(const std::shared_ptr<CopyFlow>& flow, const PipelineDetail& copy)
{
    QPointer<PipelineChatSessions> self(this);
    // `copy` is a reference that need not live until the answer arrives, so the id is taken out
    // for the callback.
    const QString copyID = copy.document.id;
    m_neighbours.savePipeline(
        asCopy(flow->proposed, copy.document), copy.document.revision, this,
        [self, flow, copyID](const PipelineWriteResult& result) {
            // Any outcome but Saved keeps the orphan entry, which is what makes applying again
            // resume with this copy.
            if (!std::holds_alternative<PipelineWriteResult::Saved>(result.value)) {
                const auto* refused = std::get_if<PipelineWriteResult::Refused>(&result.value);
                const QString why = refused ? refused->text : uiText("Someone changed this pipeline in the meantime.");
                self->endCopy(flow, uiText("The copy “%@” was made, but the change could not be written into it: %@. "
                                           "Apply again to try once more.",
                                           {copyID, why}));
                return;
            }
            // The copy holds the change now; left in place, the entry would send a later attempt
            // for this line back into it.
            self->m_orphans.erase(flow->lineID);
            self->m_neighbours.reloadPipelines(self, [self, flow, copyID] {
                if (flow->chat) {
                    flow->chat->setState(flow->lineID, PipelineChatLine::ProposalState::Applied);
                    // Entered before the copy is opened, so that asking for the chat under the new
                    // id finds this one instead of making an empty one.
                    self->m_sessions.insert(copyID, flow->chat);
                    self->m_neighbours.openPipeline(copyID);
                }
                self->endCopy(flow, std::nullopt);
            });
        });
}

// The single end of an attempt, with `failure` empty on success. `done` runs even when the chat
// has gone.
void PipelineChatSessions::endCopy(const std::shared_ptr<CopyFlow>& flow, const std::optional<QString>& failure)
{
    if (flow->chat) {
        if (failure)
            flow->chat->append({.role = PipelineChatLine::Role::Note, .text = *failure});
        flow->chat->setApplying(flow->lineID, false);
    }
    copyEnded(flow->done);
}

} // namespace orvane
