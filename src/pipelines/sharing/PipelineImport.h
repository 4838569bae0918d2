#pragma once

#include "engine/files/PipelineToolResults.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class PipelineSharingNeighbours;

// Where one import stands: the address form, the download and audit, the preview waiting for
// the user, the installation. The engine decides every outcome; this holds the sheet's state
// and turns the engine's answers into it.
//
// Made shared: a running download or installation keeps it alive, so what a download the user
// left brings is still dropped from the quarantine. Main thread only.
class PipelineImport final : public QObject, public std::enable_shared_from_this<PipelineImport> {
    Q_OBJECT
public:
    enum class Stage { Address, Fetching, Preview, Installing };

    [[nodiscard]] static std::shared_ptr<PipelineImport> make(PipelineSharingNeighbours& neighbours);

    [[nodiscard]] Stage stage() const { return m_stage; }
    [[nodiscard]] const QString& source() const { return m_source; }
    [[nodiscard]] const QString& subfolder() const { return m_subfolder; }
    [[nodiscard]] const std::vector<QString>& candidates() const { return m_candidates; }
    [[nodiscard]] const std::optional<QString>& failure() const { return m_failure; }
    // The download the preview and installing stages show.
    [[nodiscard]] const std::optional<PipelineImportPreview>& preview() const { return m_preview; }

    void setSource(const QString& text);
    void setSubfolder(const QString& text);

    // "Download and check": the address trimmed of spaces and tabs is not empty. A line break
    // alone enables it; fetch trims those too and then does nothing.
    [[nodiscard]] bool canFetch() const;
    // "Add to my pipelines": a preview the audit passed, or one it neither passed nor
    // rejected that the user has said they read. A rejected one is never added.
    [[nodiscard]] bool canInstall() const;
    // The preview's verdict is not a plain "PASS", so adding it takes the user's word.
    [[nodiscard]] bool needsConfirmation() const;
    [[nodiscard]] bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed);
    // Leaving is refused while the engine installs: the sheet would say it was cancelled
    // while the pipeline still arrives and the window moves to it.
    [[nodiscard]] bool canCancel() const { return m_stage != Stage::Installing; }

    void fetch();
    // The user picked one of the repository's pipelines: fetch that folder.
    void chooseCandidate(const QString& folder);
    void install();
    // The user left the sheet. A preview's quarantine is dropped; a running download goes on,
    // and what it brings is dropped too, since nobody can add it any more. Does nothing while
    // installing (see canCancel); false then.
    bool cancel();
    [[nodiscard]] bool cancelled() const { return m_cancelled; }

    // The texts of the engine's failures.
    [[nodiscard]] static std::optional<QString> fetchFailureText(const PipelineImportFailure& failure);
    [[nodiscard]] static QString installFailureText(const PipelineImportFailure& failure);

signals:
    void changed();
    // The address form shows again after a failed download: its field takes the focus.
    void addressShown();
    // The pipeline was added; the sheet closes.
    void finished();

private:
    explicit PipelineImport(PipelineSharingNeighbours& neighbours) : m_neighbours(neighbours) {}

    PipelineSharingNeighbours& m_neighbours;
    Stage m_stage = Stage::Address;
    QString m_source;
    QString m_subfolder;
    std::vector<QString> m_candidates;
    std::optional<QString> m_failure;
    std::optional<PipelineImportPreview> m_preview;
    bool m_confirmed = false;
    bool m_cancelled = false;
};

} // namespace orvane
