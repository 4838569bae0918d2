#pragma once

#include "agents/workers/WorkspaceScan.h"
#include "model/chat/Chat.h"
#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorSnapshot.h"
#include "model/chat/ChatProjectInspection.h"
#include "model/product/Product.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class ChatModel;
class ChatRunFollower;
class InspectorNeighbours;

// The state and the loads of the product inspector, the side panel that describes the
// product the route points at: the inspection of its folders for the shown chat, read again
// 4 s after each read ends while the panel is on screen; the scan of its folders for
// workspace folders holding several repositories; the diff of the selected changed file.
//
// Each load is tied to a key (the product and chat, the product, the selected file). A new
// key drops the old load's result, whenever it arrives; only a new key resets the state, so
// the reads in between replace the picture in place. Each read looks the product up again,
// so a folder added or disconnected shows at the next read and a removed product stops the
// reads. Main thread only.
class ProductInspector final : public QObject {
    Q_OBJECT
public:
    // The panel's sections, top to bottom.
    enum class Section { PipelineRun, Resources, Changes, Verification, Reports, Instructions, Skills };

    // One changed file and the inspected folder it lies in.
    struct SelectedChange {
        ChatProjectInspection project;
        ChatFileChange change;
        bool operator==(const SelectedChange&) const = default;
    };

    static constexpr int kReadPauseMs = 4000;

    // `neighbours` outlives the inspector.
    ProductInspector(ChatModel& model, InspectorNeighbours& neighbours, QObject* parent = nullptr);

    // Loads run only while the shell shows the panel; leaving drops every load in flight and
    // coming back starts afresh.
    void setOnScreen(bool onScreen);
    [[nodiscard]] bool onScreen() const { return m_onScreen; }
    // The window the panel is in is on the desktop (not minimised or hidden). Out of sight the
    // reads pause and the state stays: coming back reads again at once, without a reset.
    void setWindowSeen(bool seen);
    [[nodiscard]] bool windowSeen() const { return m_windowSeen; }
    // The reads go on: on screen, in a window the user can see.
    [[nodiscard]] bool reading() const { return m_onScreen && m_windowSeen; }

    // ---- read from the model each time ----
    [[nodiscard]] std::optional<Product> routedProduct() const;
    [[nodiscard]] std::optional<QUuid> shownChatID() const;
    [[nodiscard]] std::optional<Chat> shownChat() const;
    // "<PRODUCT-ID>:<CHAT-ID>", with "none" and "new" for the missing parts.
    [[nodiscard]] QString loadKey() const;
    // The chat session's primary project, else the product's.
    [[nodiscard]] std::optional<QUuid> primaryProjectID() const;
    [[nodiscard]] bool hasInstructions() const;
    [[nodiscard]] bool shows(Section section) const;

    // ---- the panel's own state ----
    [[nodiscard]] const ChatInspectorSnapshot& snapshot() const { return m_snapshot; }
    // A first read for a new product or chat is under way.
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] qsizetype changedFileTotal() const;
    // The branch the last read found in the project's folder.
    [[nodiscard]] std::optional<QString> branchOf(const QUuid& projectID) const;

    [[nodiscard]] const std::optional<SelectedChange>& selectedChange() const { return m_selected; }
    void setSelectedChange(const std::optional<SelectedChange>& change);
    // The project folder, NUL and the file's path; none without a selection.
    [[nodiscard]] std::optional<QString> diffKey() const;
    [[nodiscard]] const QString& diffText() const { return m_diffText; }
    // The diff shown is not the whole diff (cut at its cap or by the time-out).
    [[nodiscard]] bool diffCut() const { return m_diffCut; }
    [[nodiscard]] bool loadingDiff() const { return m_loadingDiff; }

    // Resource id to the workspace folder the scan found there (a folder of repositories).
    [[nodiscard]] const QHash<QUuid, FolderConnection>& workspaceFolders() const { return m_workspace; }
    // Connects the repositories of a workspace folder of the routed product one by one;
    // nothing when the product, the resource or the scan's answer is gone.
    void connectFolders(const QUuid& resourceID);

    // The follower of the shown chat's pipeline run while the panel is on screen; null when
    // the neighbours keep no runs.
    [[nodiscard]] ChatRunFollower* runFollower() const { return m_runs; }

    [[nodiscard]] ChatModel& model() const { return m_model; }
    [[nodiscard]] InspectorNeighbours& neighbours() const { return m_neighbours; }

    // Tests only: a shorter pause between reads.
    void setReadPause(int milliseconds) { m_pause.setInterval(milliseconds); }
    [[nodiscard]] int readPause() const { return m_pause.interval(); }

signals:
    void onScreenChanged(bool onScreen);
    // The routed product, the shown chat or what is derived from them may have changed.
    void routedChanged();
    void snapshotChanged();
    void loadingChanged();
    void selectionChanged();
    void diffChanged();
    void workspaceChanged();
    // The shown chat's run, its phase or the module registry may have changed.
    void runChanged();

private:
    void sync();
    void restartInspection();
    void read();
    void restartWorkspace();
    void scanNext(std::vector<std::pair<QUuid, QString>> pending, quint64 generation);
    void loadDiff();
    void setLoading(bool loading);
    void syncRun();

    ChatModel& m_model;
    InspectorNeighbours& m_neighbours;
    bool m_onScreen = false;
    bool m_windowSeen = true;
    ChatRunFollower* m_runs = nullptr;

    ChatInspectorSnapshot m_snapshot;
    bool m_loading = true;
    std::optional<QString> m_loadKey;
    quint64 m_readGeneration = 0;
    // A read of the current generation has not answered yet.
    bool m_readInFlight = false;
    QTimer m_pause;

    std::optional<QUuid> m_workspaceProduct;
    bool m_workspaceStarted = false;
    quint64 m_workspaceGeneration = 0;
    QHash<QUuid, FolderConnection> m_workspace;

    std::optional<SelectedChange> m_selected;
    QString m_diffText;
    bool m_diffCut = false;
    bool m_loadingDiff = false;
    quint64 m_diffGeneration = 0;
};

} // namespace orvane
