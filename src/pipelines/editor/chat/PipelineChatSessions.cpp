#include "pipelines/editor/chat/PipelineChatSessions.h"

#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/chat/PipelineChatNeighbours.h"
#include "pipelines/editor/chat/PipelineChatSession.h"

#include <QPointer>

#include <memory>

namespace orvane {

namespace {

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

PipelineChatSessions::PipelineChatSessions(PipelineChatNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

PipelineChatSession& PipelineChatSessions::pipelineChatSession(const QString& pipelineID)
{
    if (PipelineChatSession* kept = m_sessions.value(pipelineID))
        return *kept;
    auto* made = new PipelineChatSession(m_neighbours, this);
    m_sessions.insert(pipelineID, made);
    return *made;
}

void PipelineChatSessions::applyAsNewPipeline(PipelineChatSession& session, const QUuid& lineID,
                                              const PipelineEditorState& state, std::function<void()> done)
{
    const std::optional<PipelineChatSession::Proposal> proposal = session.proposal(lineID);
    if (!proposal) {
        copyEnded(done);
        return;
    }
    const QString sourceID = state.id();
    const QString name = uiText("%@ — copy", {state.doc() ? state.doc()->name : sourceID});
    const QString newID = m_neighbours.uniquePipelineID(name);
    QPointer<PipelineChatSession> chat(&session);
    QPointer<PipelineChatSessions> self(this);
    const PipelineDocument proposed = proposal->preview.document;
    const auto saved = [self, chat, lineID, done](const QString& copyID) {
        self->m_neighbours.reloadPipelines(self, [self, chat, lineID, copyID, done] {
            if (chat) {
                chat->setState(lineID, PipelineChatLine::ProposalState::Applied);
                self->m_sessions.insert(copyID, chat);
                self->m_neighbours.openPipeline(copyID);
            }
            copyEnded(done);
        });
    };
    const auto write = [self, proposed, saved, done](const PipelineDetail& copy) {
        self->m_neighbours.savePipeline(asCopy(proposed, copy.document), copy.document.revision, self,
                                        [saved, copyID = copy.document.id, done](const PipelineWriteResult& result) {
                                            if (!std::holds_alternative<PipelineWriteResult::Saved>(result.value)) {
                                                copyEnded(done);
                                                return;
                                            }
                                            saved(copyID);
                                        });
    };
    m_neighbours.duplicatePipeline(
        sourceID, newID, name, this,
        [self, chat, write, done](const std::expected<QString, PipelineToolError>& copied) {
            self->m_neighbours.reloadPipelines(self, [self, chat, copied, write, done] {
                if (!copied) {
                    const auto* message = std::get_if<PipelineToolError::Message>(&copied.error().value);
                    if (chat)
                        chat->append({.role = PipelineChatLine::Role::Note,
                                      .text = message ? message->text
                                                      : uiText("Someone changed this pipeline in the meantime.")});
                    copyEnded(done);
                    return;
                }
                self->m_neighbours.showPipeline(*copied, self, [write, done](const std::optional<PipelineDetail>& copy) {
                    if (!copy) {
                        copyEnded(done);
                        return;
                    }
                    write(*copy);
                });
            });
        });
}

} // namespace orvane
