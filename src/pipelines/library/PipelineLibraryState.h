#pragma once

#include "engine/files/PipelineToolResults.h"
#include "pipelines/library/LibraryRows.h"
#include "pipelines/library/NamingRequest.h"

#include <QObject>
#include <QString>

#include <expected>
#include <optional>

namespace orvane {

class PipelineLibraryNeighbours;

// One library row as the screen shows it.
struct LibraryRow {
    PipelineSummary summary;
    // The pipeline a new chat would get.
    bool isDefault = false;
    qint64 uses = 0;
    bool operator==(const LibraryRow&) const = default;
};

// The library screen's own state and what its actions do: which sheet or question is shown,
// the first load, the failure line, creating, copying and deleting through the model.
// Lost with the screen; a new screen starts afresh. Main thread only.
class PipelineLibraryState final : public QObject {
    Q_OBJECT
public:
    explicit PipelineLibraryState(PipelineLibraryNeighbours& neighbours, QObject* parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<NamingRequest>& naming() const { return m_naming; }
    [[nodiscard]] const std::optional<PipelineSummary>& pendingDelete() const { return m_pendingDelete; }
    [[nodiscard]] bool importing() const { return m_importing; }
    [[nodiscard]] const std::optional<PipelineSummary>& exporting() const { return m_exporting; }
    [[nodiscard]] const std::optional<QString>& failure() const { return m_failure; }

    // The two lists as the library holds them now, each row with its mark and uses.
    [[nodiscard]] std::vector<LibraryRow> ownRows() const;
    [[nodiscard]] std::vector<LibraryRow> builtInRows() const;
    [[nodiscard]] bool canOpen() const;
    // The row menu's items that the model can carry out now, beside the export sheet's.
    [[nodiscard]] libraryrows::MenuOffers menuOffers(bool canShare) const;
    [[nodiscard]] bool canCreate() const;
    // The engine could not list the library: the screen says so rather than showing an empty one.
    [[nodiscard]] bool listingFailed() const;
    // "Yours" is known to be empty: the library was read and has no row of the user's own.
    [[nodiscard]] bool knownToHaveNothingOfYourOwn() const;

    // The screen came on: the first reload, which ends `loading` however it went.
    void start();

    void importPipeline() { setImporting(true); }
    void closeImport() { setImporting(false); }
    void newPipeline();
    void duplicate(const PipelineSummary& row);
    void exportPipeline(const PipelineSummary& row);
    void closeExport();
    void askDelete(const PipelineSummary& row);
    // "Keep", Escape or any other dismissal of the question.
    void keepPipeline();
    void useForNewChats(const QString& pipelineID);
    // Does nothing while there is no editor.
    void open(const QString& pipelineID);

    // The name sheet's done, with the name and wish it trimmed: the sheet closes at once, then
    // the pipeline is made or copied, and the editor opens on it.
    void finishNaming(const QString& name, const QString& wish);
    void cancelNaming();
    // Deletes the pending row; nothing without one.
    void confirmDelete();

signals:
    // Any of the fields above changed.
    void changed();

private:
    void setImporting(bool importing);
    void setFailure(std::optional<QString> failure);
    void finished(const std::expected<QString, PipelineToolError>& outcome, const QString& wish);
    [[nodiscard]] std::vector<LibraryRow> rowsOf(const QList<PipelineSummary>& summaries) const;

    PipelineLibraryNeighbours& m_n;
    bool m_loading = true;
    bool m_started = false;
    std::optional<NamingRequest> m_naming;
    std::optional<PipelineSummary> m_pendingDelete;
    bool m_importing = false;
    std::optional<PipelineSummary> m_exporting;
    std::optional<QString> m_failure;
};

} // namespace orvane
