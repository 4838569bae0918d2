/*
 * Drives one import through its stages: address, download and audit, preview, installation. Each
 * request sets its stage first and the engine's answer moves it on, or back to where the user can
 * try again. A download that will not be offered is handed back to be discarded, whether it was
 * unreadable, held forbidden characters or arrived after the user left. Stage, preview and the
 * user's confirmation together decide what is allowed, and the actions check this themselves
 * instead of relying on disabled buttons. Callbacks hold a shared pointer, so the object lasts
 * until its answer arrives.
 */
#include "pipelines/sharing/PipelineImport.h"

#include "base/TypedText.h"
#include "model/common/UiText.h"
#include "pipelines/sharing/Blanks.h"
#include "pipelines/sharing/PipelineSharingNeighbours.h"

namespace orvane {

namespace {

// Spaces, tabs and line breaks.
QString trimmedOfWhitespace(const QString& text)
{
    return text.trimmed();
}

} // namespace

std::shared_ptr<PipelineImport> PipelineImport::make(PipelineSharingNeighbours& neighbours)
{
    return std::shared_ptr<PipelineImport>(new PipelineImport(neighbours));
}

void PipelineImport::setSource(const QString& text)
{
    if (m_source == text)
        return;
    m_source = text;
    emit changed();
}

void PipelineImport::setSubfolder(const QString& text)
{
    if (m_subfolder == text)
        return;
    m_subfolder = text;
    emit changed();
}

bool PipelineImport::canFetch() const
{
    return m_stage == Stage::Address && !sharing::trimmedOfBlanks(m_source).isEmpty();
}

bool PipelineImport::canInstall() const
{
    // A rejection is tested apart from confirmation because needsConfirmation() is true for it as
    // well, and a ticked box would otherwise let it through. So "PASS" installs at once, an
    // unfamiliar word after confirmation, "REJECT" not at all.
    if (m_stage != Stage::Preview || !m_preview || m_preview->verdict == QLatin1String("REJECT"))
        return false;
    return !needsConfirmation() || m_confirmed;
}

bool PipelineImport::needsConfirmation() const
{
    // Exactly "PASS": a verdict in another case, a new word or none at all is not a pass.
    return m_preview && m_preview->verdict != QLatin1String("PASS");
}

void PipelineImport::setConfirmed(bool confirmed)
{
    if (m_confirmed == confirmed)
        return;
    m_confirmed = confirmed;
    emit changed();
}

void PipelineImport::fetch()
{
    const QString source = trimmedOfWhitespace(m_source);
    // The stage check also stops a second download while one is running, and a cancelled import
    // cannot start another.
    if (source.isEmpty() || m_stage != Stage::Address || m_cancelled)
        return;
    m_failure.reset();
    m_candidates.clear();
    // Set before the request, so that the stage chosen by the answer is not overwritten, even if
    // the callback were to run at once.
    m_stage = Stage::Fetching;
    emit changed();
    // A folder of nothing but whitespace is sent as no folder.
    const QString folder = trimmedOfWhitespace(m_subfolder);
    m_neighbours.fetchPipeline(
        source, folder.isEmpty() ? std::nullopt : std::optional<QString>(folder),
        [self = shared_from_this()](const std::expected<PipelineImportPreview, PipelineImportFailure>& answer) {
            // A download that cannot be previewed can never be added: nothing of it is kept.
            if (const auto* other = answer ? nullptr : std::get_if<PipelineImportFailure::Other>(&answer.error().value);
                other && other->quarantine) {
                // Only the quarantine is known here, so an otherwise empty preview carries it to
                // the discard call. This comes before the cancelled check, so the files are
                // dropped whether or not the user has left.
                PipelineImportPreview unreadable;
                unreadable.quarantine = *other->quarantine;
                self->m_neighbours.discardImportedPipeline(unreadable);
            }
            // After leaving, a finished download is discarded and no state changes or signals
            // follow.
            if (self->m_cancelled) {
                if (answer)
                    self->m_neighbours.discardImportedPipeline(*answer);
                return;
            }
            // Typed into an agent's terminal, a control character would act as a key: such a
            // document is never added, whatever the engine's audit said of it.
            if (const std::optional<QString> field = answer ? answer->document.controlCharacterField() : std::nullopt) {
                // Dropped before it can reach m_preview, the only place install() takes a document
                // from.
                self->m_neighbours.discardImportedPipeline(*answer);
                self->m_stage = Stage::Address;
                self->m_failure = uiText("It cannot be added: the field %1 holds a control character (an invisible key such as "
                                         "Escape).")
                                      .arg(*field);
                emit self->changed();
                emit self->addressShown();
                return;
            }
            // Nor one whose text shows the user other words than the agent reads.
            if (const auto hidden = answer ? answer->document.invisibleCharacterField() : std::nullopt) {
                // Same steps as for a control character. That check comes first, so a document
                // with both problems is reported for the control character.
                self->m_neighbours.discardImportedPipeline(*answer);
                self->m_stage = Stage::Address;
                self->m_failure =
                    uiText("It cannot be added: the field %1 holds an invisible character (%2) that changes what a reader sees.")
                        .arg(hidden->field, TypedText::codeName(hidden->character));
                emit self->changed();
                emit self->addressShown();
                return;
            }
            if (answer) {
                self->m_preview = *answer;
                // A confirmation counts for the download the user read, so a new preview starts
                // without one.
                self->m_confirmed = false;
                self->m_stage = Stage::Preview;
                emit self->changed();
                return;
            }
            // Successful answers have all returned above, so answer.error() is valid from here on.
            self->m_stage = Stage::Address;
            if (const auto* several = std::get_if<PipelineImportFailure::Several>(&answer.error().value))
                self->m_candidates = several->candidates;
            // For several pipelines this gives no text: the candidates take the place of a
            // message. With two candidates the failure stays empty; with none, the block below
            // supplies the words.
            self->m_failure = fetchFailureText(answer.error());
            // Several pipelines but no list of them: without a word the form would look as if
            // nothing had happened.
            if (const auto* several = std::get_if<PipelineImportFailure::Several>(&answer.error().value);
                several && several->candidates.empty())
                self->m_failure = uiText("This repository holds several pipelines but did not say which. Type the folder of the one "
                                         "you want under “Folder inside it, if it holds several”.");
            // changed() goes first so that a view can bring the form back before its field is
            // asked to take the focus.
            emit self->changed();
            emit self->addressShown();
        });
}

void PipelineImport::chooseCandidate(const QString& folder)
{
    if (m_stage != Stage::Address)
        return;
    // The picked folder stays in the field, and fetch() reads it from there. The candidate list is
    // cleared once that download starts.
    setSubfolder(folder);
    fetch();
}

void PipelineImport::install()
{
    if (!canInstall())
        return;
    // A copy of the preview goes into the request, and the member stays in place to be shown
    // during installation and after a failure.
    const PipelineImportPreview preview = *m_preview;
    // From this stage canInstall() and canCancel() are both false, so neither a second
    // installation nor leaving is possible until an answer comes.
    m_stage = Stage::Installing;
    emit changed();
    m_neighbours.installImportedPipeline(
        preview, [self = shared_from_this()](const std::expected<QString, PipelineImportFailure>& answer) {
            if (answer) {
                // The sheet is told to close before the window moves to the new pipeline. A slot
                // may release the sheet's pointer here; the captured self keeps the object alive
                // for the next call. The stage stays Installing, so the preview cannot be
                // installed again.
                emit self->finished();
                self->m_neighbours.showAddedPipeline(*answer);
                return;
            }
            if (self->m_cancelled)
                return;
            // Back to the preview with the confirmation kept, so the user can retry without
            // ticking the box again.
            self->m_stage = Stage::Preview;
            self->m_failure = installFailureText(answer.error());
            emit self->changed();
        });
}

bool PipelineImport::cancel()
{
    // A repeated call succeeds without discarding the same quarantine twice.
    if (m_cancelled)
        return true;
    if (!canCancel())
        return false;
    m_cancelled = true;
    // While fetching there is nothing to discard yet; the download's callback sees m_cancelled and
    // does it. No signal is emitted, so the caller acts on the returned value.
    if (m_stage == Stage::Preview && m_preview)
        m_neighbours.discardImportedPipeline(*m_preview);
    return true;
}

// Chooses the text at compile time for each kind of failure. The last branch shows the failure's
// own text, so a new kind without a text member does not compile until it gets a branch. Several
// pipelines give no text, because fetch() handles that case itself.
std::optional<QString> PipelineImport::fetchFailureText(const PipelineImportFailure& failure)
{
    return std::visit(
        [](const auto& f) -> std::optional<QString> {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, PipelineImportFailure::Several>)
                return std::nullopt;
            else if constexpr (std::is_same_v<F, PipelineImportFailure::Download>)
                return uiText("Could not download it: ") + f.text;
            else if constexpr (std::is_same_v<F, PipelineImportFailure::BadAddress>)
                return uiText("That is not an address I can read. Give it as owner/repository or as a link to the "
                              "repository on github.com.");
            else if constexpr (std::is_same_v<F, PipelineImportFailure::NotFound>)
                return uiText("There is no pipeline.json there.");
            else if constexpr (std::is_same_v<F, PipelineImportFailure::Rejected>)
                return uiText("The audit rejected it.");
            else
                return f.text;
        },
        failure.value);
}

// Uses the engine's own words where it gave some and a fixed sentence for a rejection. The
// remaining kinds, such as a bad address, describe fetching and get the general sentence.
QString PipelineImport::installFailureText(const PipelineImportFailure& failure)
{
    if (const auto* other = std::get_if<PipelineImportFailure::Other>(&failure.value))
        return other->text;
    if (std::holds_alternative<PipelineImportFailure::Rejected>(failure.value))
        return uiText("The audit rejected it, so it cannot be added.");
    return uiText("It could not be added.");
}

} // namespace orvane
