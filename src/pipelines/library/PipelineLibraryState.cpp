#include "pipelines/library/PipelineLibraryState.h"

#include "model/common/UiText.h"
#include "pipelines/library/PipelineLibraryNeighbours.h"

#include <algorithm>

namespace orvane {

PipelineLibraryState::PipelineLibraryState(PipelineLibraryNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_n(neighbours)
{
}

std::vector<LibraryRow> PipelineLibraryState::rowsOf(const QList<PipelineSummary>& summaries) const
{
    const QString forNewChats = m_n.pipelineForNewChats();
    const QHash<QString, qint64> uses = libraryrows::useCounts(m_n.chats(), m_n.automations());
    std::vector<LibraryRow> rows;
    rows.reserve(summaries.size());
    for (const PipelineSummary& summary : summaries)
        rows.push_back({summary, summary.id == forNewChats, uses.value(summary.id)});
    return rows;
}

std::vector<LibraryRow> PipelineLibraryState::ownRows() const
{
    return rowsOf(libraryrows::ownPipelines(m_n.library()));
}

std::vector<LibraryRow> PipelineLibraryState::builtInRows() const
{
    return rowsOf(libraryrows::builtInPipelines(m_n.library()));
}

bool PipelineLibraryState::canOpen() const
{
    return m_n.offers(PipelineLibraryNeighbours::Operation::Open);
}

bool PipelineLibraryState::canCreate() const
{
    return m_n.offers(PipelineLibraryNeighbours::Operation::Create);
}

bool PipelineLibraryState::listingFailed() const
{
    return m_n.listingFailed();
}

bool PipelineLibraryState::knownToHaveNothingOfYourOwn() const
{
    const QList<PipelineSummary> library = m_n.library();
    // Before the first reading ends an empty library says nothing yet; a failed one never does.
    if (m_n.listingFailed() || (m_loading && library.isEmpty()))
        return false;
    return std::all_of(library.begin(), library.end(), libraryrows::isBuiltIn);
}

libraryrows::MenuOffers PipelineLibraryState::menuOffers(bool canShare) const
{
    using Operation = PipelineLibraryNeighbours::Operation;
    return {.open = m_n.offers(Operation::Open),
            .copy = m_n.offers(Operation::Duplicate),
            .useForNewChats = m_n.offers(Operation::UseForNewChats),
            .share = canShare,
            .remove = m_n.offers(Operation::Delete)};
}

void PipelineLibraryState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_n.reload(this, [this] {
        m_loading = false;
        emit changed();
    });
}

void PipelineLibraryState::setImporting(bool importing)
{
    if (m_importing == importing)
        return;
    m_importing = importing;
    emit changed();
}

void PipelineLibraryState::setFailure(std::optional<QString> failure)
{
    if (m_failure == failure)
        return;
    m_failure = std::move(failure);
    emit changed();
}

void PipelineLibraryState::newPipeline()
{
    m_naming = NamingRequest::newPipeline();
    emit changed();
}

void PipelineLibraryState::duplicate(const PipelineSummary& row)
{
    m_naming = NamingRequest::duplicate(row);
    emit changed();
}

void PipelineLibraryState::exportPipeline(const PipelineSummary& row)
{
    m_exporting = row;
    emit changed();
}

void PipelineLibraryState::closeExport()
{
    if (!m_exporting)
        return;
    m_exporting.reset();
    emit changed();
}

void PipelineLibraryState::askDelete(const PipelineSummary& row)
{
    m_pendingDelete = row;
    emit changed();
}

void PipelineLibraryState::keepPipeline()
{
    if (!m_pendingDelete)
        return;
    m_pendingDelete.reset();
    emit changed();
}

void PipelineLibraryState::cancelNaming()
{
    if (!m_naming)
        return;
    m_naming.reset();
    emit changed();
}

void PipelineLibraryState::useForNewChats(const QString& pipelineID)
{
    m_n.useForNewChats(pipelineID);
    emit changed();
}

void PipelineLibraryState::open(const QString& pipelineID)
{
    if (canOpen())
        m_n.openPipeline(pipelineID);
}

void PipelineLibraryState::finishNaming(const QString& name, const QString& wish)
{
    if (!m_naming)
        return;
    const NamingRequest request = *m_naming;
    m_naming.reset();
    emit changed();
    if (request.kind == NamingRequest::Kind::Duplicate && request.source) {
        const QString newID = m_n.uniquePipelineID(name);
        // A copy is made without a wish, and the library is read again however it went.
        m_n.duplicatePipeline(request.source->id, newID, name, this,
                              [this](const std::expected<QString, PipelineToolError>& outcome) {
                                  m_n.reload(this, [this, outcome] { finished(outcome, QString()); });
                              });
        return;
    }
    m_n.createPipeline(name, this, [this, wish](const std::expected<QString, PipelineToolError>& outcome) {
        finished(outcome, wish);
    });
}

void PipelineLibraryState::finished(const std::expected<QString, PipelineToolError>& outcome, const QString& wish)
{
    if (!outcome) {
        if (const auto* message = std::get_if<PipelineToolError::Message>(&outcome.error().value))
            setFailure(message->text);
        else
            setFailure(uiText("Someone changed this pipeline in the meantime."));
        return;
    }
    setFailure(std::nullopt);
    if (!wish.isEmpty())
        m_n.leaveWish(*outcome, wish);
    open(*outcome);
}

void PipelineLibraryState::confirmDelete()
{
    if (!m_pendingDelete)
        return;
    const QString pipelineID = m_pendingDelete->id;
    m_pendingDelete.reset();
    emit changed();
    m_n.deletePipeline(pipelineID, this, [this](bool deleted) {
        if (!deleted)
            setFailure(uiText("Could not delete it."));
        else
            emit changed();
    });
}

} // namespace orvane
