#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AutomationStore;
class ConversationStore;

// Deleting an automation at the user's word. Refused while a run still works or still has
// changes waiting; otherwise its runs' chats are archived and unlinked, its record goes (the
// runs stay in the history), and a job automation's artifacts are kept, with the chats'
// report links moved to where they now are. Main thread.
class AutomationDeletion final {
public:
    struct Neighbours {
        // The chat is working, sending or making its report.
        std::function<bool(const QUuid& chatID)> chatBusy;
        // The engine's plain-folder mark of a job folder taken off; its failure is ignored.
        std::function<void(const QString& folder)> removePlainFolderMark;
        // The automation's job folder, and its artifacts kept (where they are now); the job
        // folders' own operations when empty.
        std::function<std::optional<QString>(const QUuid& automationID)> jobFolder;
        std::function<std::optional<QString>(const QUuid& automationID)> keepArtifacts;
        // After the deletion (the screen showing it goes back to the list).
        std::function<void(const QUuid& automationID)> deleted;
    };

    // A refusal text, or nothing when the automation was deleted.
    [[nodiscard]] static std::optional<QString> deleteAutomation(AutomationStore& store, ConversationStore& conversations,
                                                                 const QUuid& automationID, const Neighbours& neighbours);

    // Every chat's report paths under `oldPrefix` (canonical, ending in "/") rewritten under
    // `newPrefix`; the other paths stay exactly as they were.
    static void moveReportPaths(ConversationStore& conversations, const QString& oldPrefix, const QString& newPrefix);

    [[nodiscard]] static QString stillGoingText();
    [[nodiscard]] static QString changesWaitingText();
};

} // namespace orvane
