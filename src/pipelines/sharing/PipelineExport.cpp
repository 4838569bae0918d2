/*
 * Runs the two ways of sharing a pipeline, saving to a folder and publishing, as asynchronous
 * requests to the neighbours. Both follow one path: mark busy, clear the old outcome, announce it,
 * send the request, then record a result or failure and finish. Publishing chains two requests, an
 * export into a staging folder and then the upload, and removes that folder on each way out once
 * it exists. The busy flag keeps the two from overlapping, and each callback holds a shared
 * pointer that keeps the object alive. The neighbours are held by reference and must outlive it.
 */
#include "pipelines/sharing/PipelineExport.h"

#include "model/common/UiText.h"
#include "pipelines/sharing/Blanks.h"
#include "pipelines/sharing/PipelineSharingNeighbours.h"
#include "persistence/PrivateTempFolder.h"

#include <QDir>
#include <QTemporaryDir>

namespace orvane {

namespace {

void removeStaging(const QString& folder)
{
    // A staging folder that cannot be removed is left to the system's temporary cleanup.
    QDir(folder).removeRecursively();
}

} // namespace

// The repository name is built from the member, since the parameter has been moved from by then.
// This relies on m_pipelineID being declared before m_repository: members are initialised in
// declaration order.
PipelineExport::PipelineExport(PipelineSharingNeighbours& neighbours, QString pipelineID)
    : m_neighbours(neighbours)
    , m_pipelineID(std::move(pipelineID))
    , m_repository(QStringLiteral("orvane-pipeline-") + m_pipelineID)
{
}

std::shared_ptr<PipelineExport> PipelineExport::make(PipelineSharingNeighbours& neighbours, QString pipelineID)
{
    // The constructor is private, so std::make_shared could not call it. The object must be owned
    // by a shared_ptr before an export starts, or shared_from_this() throws.
    return std::shared_ptr<PipelineExport>(new PipelineExport(neighbours, std::move(pipelineID)));
}

void PipelineExport::setRepository(const QString& name)
{
    if (m_repository == name)
        return;
    m_repository = name;
    emit changed();
}

void PipelineExport::setPrivate(bool isPrivate)
{
    if (m_private == isPrivate)
        return;
    m_private = isPrivate;
    emit changed();
}

bool PipelineExport::isValidRepositoryName(const QString& name)
{
    // publish() trims the same way, so the name checked is the name sent: " my-flow " passes and
    // goes out as "my-flow".
    const QString trimmed = sharing::trimmedOfBlanks(name);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : trimmed) {
        // Ranges are compared by code unit because QChar::isLetter would also accept letters
        // outside ASCII, such as "é".
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                           u == '_' || u == '.';
        if (!plain)
            return false;
    }
    return true;
}

bool PipelineExport::opensInBrowser(const QUrl& address)
{
    return address.isValid() && address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !address.host().isEmpty();
}

std::optional<QString> PipelineExport::makeStagingFolder()
{
    // Never the shared /tmp: a confined agent writes all of it, and could change what is
    // published between its writing and the push.
    const std::optional<QString> root = PrivateTempFolder::path();
    if (!root)
        return std::nullopt;
    // QTemporaryDir makes the folder 0700 under a name nobody could have taken before.
    QTemporaryDir folder(*root + QStringLiteral("/orvane-publish-XXXXXX"));
    if (!folder.isValid())
        return std::nullopt;
    // Otherwise the destructor would delete the folder as this function returns. From here the
    // caller owns it and has to remove it.
    folder.setAutoRemove(false);
    return folder.path();
}

// Stores the text without a signal; finish() announces it together with the end of the work. An
// error that carries no message of its own is reported as a conflicting change.
void PipelineExport::setFailure(const PipelineToolError& error)
{
    if (const auto* message = std::get_if<PipelineToolError::Message>(&error.value))
        m_failure = message->text;
    else
        m_failure = uiText("Someone changed this pipeline in the meantime.");
}

// Called after the outcome is stored, so a listener sees the result or failure and the idle state
// in one signal.
void PipelineExport::finish()
{
    m_busy = false;
    emit changed();
}

void PipelineExport::saveToFolder()
{
    if (m_busy)
        return;
    const std::optional<QString> destination = m_neighbours.chooseExportFolder(
        uiText("Export here"), uiText("The pipeline is written into a new folder named after it."));
    // No folder chosen: this returns before anything is reset, so the previous outcome stays on
    // show.
    if (!destination || destination->isEmpty())
        return;
    m_busy = true;
    m_failure.reset();
    m_result.reset();
    emit changed();
    m_neighbours.exportPipeline(m_pipelineID, *destination,
                                [self = shared_from_this()](const std::expected<QString, PipelineToolError>& written) {
                                    if (written) {
                                        self->m_result = uiText("Saved to ") + *written;
                                        self->m_neighbours.revealFolder(*written);
                                    } else {
                                        self->setFailure(written.error());
                                    }
                                    self->finish();
                                });
}

void PipelineExport::publish()
{
    if (!canPublish())
        return;
    m_busy = true;
    m_failure.reset();
    m_result.reset();
    m_published.reset();
    emit changed();
    // The name and visibility are taken now because the setters stay usable while busy. A later
    // edit changes neither what is published nor which closing message is shown.
    const QString name = sharing::trimmedOfBlanks(m_repository);
    const bool isPrivate = m_private;
    const std::optional<QString> made = makeStagingFolder();
    if (!made) {
        m_failure = uiText("There is no private folder to prepare the repository in.");
        // Busy was already set, so even this early way out must go through finish(), or no further
        // export could start.
        finish();
        return;
    }
    const QString staging = *made;
    m_neighbours.exportPipeline(
        m_pipelineID, staging,
        [self = shared_from_this(), name, isPrivate, staging](const std::expected<QString, PipelineToolError>& written) {
            if (!written) {
                // The publish request is never sent on this path, so its callback cannot do the
                // removal.
                removeStaging(staging);
                self->setFailure(written.error());
                self->finish();
                return;
            }
            // What is uploaded is the path the tool reports having written; the staging path is
            // carried along only to be deleted.
            self->m_neighbours.publishPipeline(
                *written, name, isPrivate ? EnginePipelines::Visibility::Private : EnginePipelines::Visibility::Public,
                [self, isPrivate, staging](const std::expected<QUrl, PipelineToolError>& address) {
                    // Removed before the outcome is looked at, so success and failure both clean
                    // up.
                    removeStaging(staging);
                    if (address) {
                        self->m_published = *address;
                        self->m_result = isPrivate
                                             ? uiText("Published privately. People you give access to can import it in Orvane.")
                                             : uiText("Published. Anyone with the link can import it in Orvane.");
                    } else {
                        self->setFailure(address.error());
                    }
                    self->finish();
                });
        });
}

} // namespace orvane
