#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orvane {

class PipelineChatNeighbours;
struct PipelineDetail;
class PipelineChatSession;
class PipelineEditorState;

// The editing chats of the running application, one per pipeline id, made on first use and
// kept until the application ends (nothing of them is written down): a chat survives closing
// and reopening its editor. A copy of a built-in pipeline made from a chat goes on with that
// same chat under the copy's id. Main thread only.
class PipelineChatSessions final : public QObject {
    Q_OBJECT
public:
    explicit PipelineChatSessions(PipelineChatNeighbours& neighbours, QObject* parent = nullptr);

    // That pipeline's chat, made empty the first time.
    [[nodiscard]] PipelineChatSession& pipelineChatSession(const QString& pipelineID);
    // Every chat by pipeline id; one chat may stand under several ids.
    [[nodiscard]] const QHash<QString, PipelineChatSession*>& pipelineChatSessions() const { return m_sessions; }

    // Applies the line's proposal to a copy of the built-in pipeline `state` holds: copies it
    // under its name and " — copy", writes the proposed document into the copy, marks the line
    // applied, keeps the chat under the copy's id too and opens the copy. While it runs the
    // line is applying (a second press does nothing). Every failure is told in a note and
    // leaves the line open; a copy made but not yet holding the change is finished by the next
    // attempt instead of another copy being made. `done` runs once it has ended.
    void applyAsNewPipeline(PipelineChatSession& session, const QUuid& lineID, const PipelineEditorState& state,
                            std::function<void()> done = {});

private:
    struct CopyFlow;
    // A copy made for a line that does not hold the change yet.
    struct Orphan {
        QString copyID;
        // As the copy was read after it was made; none when it could not be read.
        std::optional<qint64> revision;
    };

    void makeCopy(const std::shared_ptr<CopyFlow>& flow);
    void writeCopy(const std::shared_ptr<CopyFlow>& flow, const PipelineDetail& copy);
    void endCopy(const std::shared_ptr<CopyFlow>& flow, const std::optional<QString>& failure);

    PipelineChatNeighbours& m_neighbours;
    QHash<QString, PipelineChatSession*> m_sessions;
    std::map<QUuid, Orphan> m_orphans;
};

} // namespace orvane
