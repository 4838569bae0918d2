/*
 * Builds the foreman's parts over one model and ends them in a fixed order. The brain and the
 * application's neighbours are joined into the narrower interface the chat turn takes, while the
 * launcher feeds the pool and the pool feeds the chat turn. Session state goes under the state
 * folder passed in.
 */
#include "foreman/ForemanArea.h"

#include "foreman/pool/ForemanPool.h"
#include "foreman/routing/ForemanRouter.h"
#include "foreman/sandbox/SandboxedLauncher.h"
#include "foreman/turn/ForemanChatTurn.h"

namespace orvane {

// Answers the chat turn from two sources: summaries from the brain, the rest from the application.
// It holds references, so both must outlive it.
class ForemanArea::ChatNeighbours final : public ForemanChatNeighbours {
public:
    ChatNeighbours(ForemanAreaNeighbours& neighbours, const ForemanBrain& brain)
        : m_neighbours(neighbours)
        , m_brain(brain)
    {
    }
    bool claudeAvailable() const override { return m_neighbours.claudeAvailable(); }
    QString stateSummary() const override { return m_brain.stateSummary(); }
    QString statusSummary() const override { return m_brain.statusSummary(); }
    void postForemanMessage(const QString& text, const QUuid& productID) override
    {
        m_neighbours.postForemanMessage(text, productID);
    }

private:
    ForemanAreaNeighbours& m_neighbours;
    const ForemanBrain& m_brain;
};

ForemanArea::ForemanArea(ForemanModel& model, ForemanAreaNeighbours& neighbours, QString stateFolder, QString pathValue,
                         QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_neighbours(neighbours)
{
    // Each part is built after those it takes by reference; moving one up would dereference an
    // empty pointer.
    m_brain = std::make_unique<ForemanBrain>(m_model, m_neighbours);
    m_chatNeighbours = std::make_unique<ChatNeighbours>(m_neighbours, *m_brain);
    // An empty `pathValue`, the default, means the launcher's own `processPath()`.
    m_launcher = std::make_unique<SandboxedLauncher>(
        stateFolder, pathValue.isEmpty() ? SandboxedLauncher::processPath() : std::move(pathValue));
    m_pool = std::make_unique<ForemanPool>(stateFolder + QStringLiteral("/foreman-sessions.json"), *m_launcher);
    m_chatTurn = std::make_unique<ForemanChatTurn>(m_model, *m_pool, *m_chatNeighbours, stateFolder);
}

ForemanArea::~ForemanArea()
{
    // The chat turn goes first, so it no longer listens when the pool stops its sessions.
    m_chatTurn.reset();
    m_pool->stopAll();
}

QString ForemanArea::routingPrompt(const QString& message, const std::optional<QUuid>& conversationTarget) const
{
    return ForemanRouter::prompt(message, ForemanRoutingReader(m_model, m_neighbours).read(conversationTarget));
}

void ForemanArea::stopAll()
{
    m_pool->stopAll();
}

} // namespace orvane
