#pragma once

#include "automations/closing/AfterRunNeighbours.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopyStatus.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvane {

class AutomationStore;
class ConversationStore;
class RunCopyMerging;

// What a run left to look at: its artifacts folder and report, its chat, and its copy's
// folder, diff and status. A report path comes from the agent, so only a file inside the
// run's own artifacts or kept folders (or the page the engine wrote for the run's chat in its
// reports folder) is ever opened, and only a document or a picture goes
// to the system; a page opens in the application's viewer and anything else is only shown
// in its folder. Main thread; the diff and status wait for git off it.
class RunReports final : public QObject {
    Q_OBJECT

public:
    using Window = std::pair<QDateTime, QDateTime>;

    RunReports(AutomationStore& store, ConversationStore& conversations, std::shared_ptr<RunCopyMerging> merging,
               AfterRunNeighbours neighbours, QObject* parent = nullptr);

    [[nodiscard]] std::optional<QString> runArtifactsFolder(const AutomationRun& run) const;
    [[nodiscard]] std::optional<QString> runReportFile(const AutomationRun& run) const;
    // The folder button's folder: none for a job run or a run with a report.
    [[nodiscard]] std::optional<QString> artifactsWithoutReport(const AutomationRun& run) const;
    // The folders a run's report may be opened from (canonical).
    [[nodiscard]] QStringList allowedFolders(const AutomationRun& run) const;

    void openRunReport(const AutomationRun& run);
    void openRunArtifacts(const AutomationRun& run);
    void openRunChat(const AutomationRun& run);
    void revealRunCopy(const QUuid& copyID);
    void copyDiffText(const QUuid& copyID, std::function<void(QString)> done);
    void copyStatus(const QUuid& copyID, std::function<void(WorkCopyStatus)> done);

    // A folder with at least one entry whose name does not begin with ".".
    [[nodiscard]] static bool hasVisibleEntries(const QString& folder);
    // The newest report page ("<name>/index.html") of the folder, else its newest md, html or
    // pdf file; "latest" and hidden names are skipped, the first listed wins a tie.
    [[nodiscard]] static std::optional<QString> newestReport(const QString& folder, const std::optional<Window>& window);

    enum class Opening { System, Viewer, Reveal };
    // How a report file of this name is opened.
    [[nodiscard]] static Opening openingOf(const QString& path);

private:
    [[nodiscard]] std::optional<Window> reportWindow(const AutomationRun& run) const;

    AutomationStore& m_store;
    ConversationStore& m_conversations;
    std::shared_ptr<RunCopyMerging> m_merging;
    AfterRunNeighbours m_n;
};

} // namespace orvane
