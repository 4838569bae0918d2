#pragma once

#include "model/chat/Chat.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

namespace orvane {

class AutomationStore;
class TimeWords;

// What a run's engine session is told and asked of its run: the run section of the chat's
// context prompt (a copy run's brief, a job's brief, or only the copy's section for a chat
// that works in a copy of its own), whether a newer job run holds the shared folder, and the
// note of an engine start refused. Only reads the stores. Main thread.
class RunSessionContext final {
public:
    struct Neighbours {
        std::function<std::optional<Chat>(const QUuid& chatID)> chat;
        // The chat's phase is one of the working ones.
        std::function<bool(const QUuid& chatID)> chatWorking;
        // A message to the chat is being delivered.
        std::function<bool(const QUuid& chatID)> chatSending;
        // The folders a job run may read.
        std::function<QStringList(const Automation&)> runFolderPolicy;
        // The automation's existing job folder; nothing is made.
        std::function<std::optional<QString>(const QUuid& automationID)> jobFolder;
        // A copy operation (merge, discard, release) works on the copy now.
        std::function<bool(const QUuid& copyID)> copyBusy;
        // The words of the headings; the shared ones when null.
        const TimeWords* words = nullptr;
    };
    struct RunOfChat {
        AutomationRun run;
        Automation automation;
    };

    // Why a run's chat has nowhere to work: the text, whether only the user can clear it,
    // and the automation a fresh run of which would.
    struct FolderRefusal {
        QString message;
        bool needsYou = false;
        std::optional<QUuid> startAgain;
        bool operator==(const FolderRefusal&) const = default;
    };
    // The folder a chat's turn works in: the run's copy or job folder, or nothing for a chat
    // that is not a run's (it keeps its own); or why it cannot work.
    using FolderAnswer = std::expected<std::optional<QString>, FolderRefusal>;

    RunSessionContext(const AutomationStore& store, Neighbours neighbours);

    // git runs off the GUI thread; `done` comes on `context`'s thread, never once it is gone.
    void runFolder(const QUuid& chatID, QObject* context, std::function<void(FolderAnswer)> done) const;

    // The chat's run with its automation, for a job run only: job runs share a folder.
    [[nodiscard]] std::optional<RunOfChat> jobRunOfChat(const QUuid& chatID) const;
    // Empty, or two line breaks and the run's prompt (or the copy's section alone).
    [[nodiscard]] QString runBriefContext(const QUuid& chatID, const std::optional<WorkCopy>& copy) const;
    [[nodiscard]] std::optional<QString> jobBriefText(const QUuid& chatID) const;
    // The text that holds a message to an older job run back while a newer one works.
    [[nodiscard]] std::optional<QString> newerRunRefusal(const QUuid& chatID) const;
    [[nodiscard]] bool isWorkingRun(const AutomationRun& candidate, const AutomationRun& run) const;
    // The note of a run whose engine start was refused with this exit status; the first
    // line of `detail` that is not blank follows it, trimmed.
    [[nodiscard]] static QString startRefusalNote(int exitStatus, const QString& detail);

private:
    [[nodiscard]] std::vector<AutomationRun> pastRuns(const AutomationRun& run) const;
    [[nodiscard]] const TimeWords& words() const;

    const AutomationStore& m_store;
    Neighbours m_n;
};

} // namespace orvane
