#pragma once

#include "engine/files/PipelineToolResults.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "pipelines/editor/chat/PipelineChatLine.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace orvane {

class PipelineChatNeighbours;
class PipelineEditorState;

// The editing chat of one pipeline: its conversation, and the proposals the agent made in it.
// A request is asked of the one-shot agent only once the editor's document is saved exactly as
// it is held; the agent's patch is tried by the engine as a dry run, and the result waits as a
// proposal until the user applies it (one undoable change of the editing state) or discards
// it. A proposal whose document was edited meanwhile is carried over to the new document, or
// asked for again. The session never writes the pipeline itself. Main thread only.
class PipelineChatSession final : public QObject {
    Q_OBJECT
public:
    // One dry run's result, waiting behind its reply line.
    struct Proposal {
        PipelinePatchPreview preview;
        // Exactly the operations the dry run was given; the first tests "/revision".
        QByteArray operations;
        // The document the operations were worked out against.
        PipelineDocument basis;
        // The user's request, trimmed, for asking again.
        QString request;
        // The agent's reply, for a carried-over proposal.
        QString say;

        bool operator==(const Proposal&) const = default;
    };

    enum class ApplyOutcome {
        // Applied to the editing state.
        InPlace,
        // The document had changed: the proposal was carried over, or asked for again.
        Renewed,
        // A built-in pipeline: the caller applies the proposal to a copy.
        NeedsNewPipeline,
        // Nothing beyond the notes posted.
        Nothing,
    };

    enum class Aspect { Lines, Thinking, Applying };
    Q_ENUM(Aspect)

    static constexpr std::chrono::seconds kAskLimit{240};
    // The agent is asked once more when the engine refuses its first patch.
    static constexpr int kAsks = 2;

    explicit PipelineChatSession(PipelineChatNeighbours& neighbours, QObject* parent = nullptr);

    [[nodiscard]] const std::vector<PipelineChatLine>& lines() const { return m_lines; }
    void setLines(std::vector<PipelineChatLine> lines);
    // An answer is being worked out: sending and applying wait.
    [[nodiscard]] bool thinking() const { return m_thinking; }
    [[nodiscard]] const std::map<QUuid, Proposal>& proposals() const { return m_proposals; }
    [[nodiscard]] std::optional<Proposal> proposal(const QUuid& lineID) const;
    [[nodiscard]] PipelineChatNeighbours& neighbours() const { return m_neighbours; }

    // The line's proposal is being applied to a copy of a built-in pipeline: its Apply waits.
    [[nodiscard]] bool isApplying(const QUuid& lineID) const { return m_applying.contains(lineID); }
    void setApplying(const QUuid& lineID, bool applying);

    void append(PipelineChatLine line);
    // Moves the first line of that id to `state`; any state but open drops its proposal.
    void setState(const QUuid& lineID, PipelineChatLine::ProposalState state);

    // Asks for the change the request describes; `done` runs once the reply line or note is
    // posted (at once when nothing is asked: an empty request, or one sent while thinking).
    void send(const QString& request, PipelineEditorState& state, const PipelineRegistry& registry,
              std::function<void()> done = {});
    // Applies the line's proposal, carrying it over first when the document changed.
    void apply(const QUuid& lineID, PipelineEditorState& state, const PipelineRegistry& registry,
               std::function<void(ApplyOutcome)> done = {});

    // The same steps in the same order and the same connections in the same order: a patch
    // worked out for one still means the same on the other.
    [[nodiscard]] static bool sameShape(const PipelineDocument& a, const PipelineDocument& b);

signals:
    void changed(orvane::PipelineChatSession::Aspect aspect);

private:
    struct Asking;

    void setThinking(bool thinking);
    void postNote(const QString& text);
    void propose(const QString& request, PipelineEditorState& state, const PipelineRegistry& registry,
                 std::vector<PipelineChatLine> earlier, std::function<void()> done);
    void askAgent(std::shared_ptr<Asking> asking);
    void readAnswer(std::shared_ptr<Asking> asking, const std::optional<QString>& answer);
    // The agent's patch could not be used: asked once more with the reason, else told.
    void refuseOrAskAgain(std::shared_ptr<Asking> asking, const QString& failure);
    void finishAsking(const std::shared_ptr<Asking>& asking);
    // Saves the editor's changes; true once nothing is left unsaved, else a note says why.
    void readyToAsk(PipelineEditorState& state, std::function<void(bool ready)> done);
    // The reply line of a successful dry run, with its proposal stored.
    void offer(const QString& say, PipelinePatchPreview preview, QByteArray operations, const PipelineDocument& basis,
               const QString& request, const PipelineRegistry& registry);
    void carryOver(const QUuid& lineID, Proposal proposal, QPointer<PipelineEditorState> state,
                   const PipelineRegistry& registry, std::function<void(ApplyOutcome)> done);

    PipelineChatNeighbours& m_neighbours;
    std::vector<PipelineChatLine> m_lines;
    bool m_thinking = false;
    std::map<QUuid, Proposal> m_proposals;
    std::set<QUuid> m_applying;
};

} // namespace orvane
