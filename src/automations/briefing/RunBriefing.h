#pragma once

#include "automations/AutomationSteps.h"
#include "base/Clock.h"
#include "model/chat/Chat.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AutomationStore;
class TimeWords;

// The last step of preparing a run: its folder readied for Claude Code, its chat made (or
// the one it has kept), the run marked running and its first message sent through the
// ordinary chat send, which starts the engine session. A copy run arrives here with its copy
// made; a job run gets the automation's own folder instead. The run is read again after every
// wait and the step goes on only while it is still preparing; a copy nobody waits for any
// more is given up. Main thread only.
class RunBriefing final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        // Readies a run's copy (its folder trusted when its source is, its tool-server
        // decisions carried over); `done` once it has ended, whatever came of it.
        std::function<void(const WorkCopy&, std::function<void()> done)> trustCopyFolder;
        // Readies a job's folder; `done` once it has ended.
        std::function<void(const QString& folder, std::function<void()> done)> trustJobFolder;
        // The automation's own folder, found or made; nothing when it cannot be made.
        std::function<std::optional<QString>(const QUuid& automationID, const QString& name)> makeJobFolder;
        // The folder job folders are made in, for the note of a failed one.
        std::function<QString()> jobsFolder;
        // Older job runs that still hold the folder stop answering; `done` once they have.
        std::function<void(const Automation&, const QUuid& runID, std::function<void()> done)> releaseOlderJobSessions;
        std::function<void(const QUuid& runID, const QString& note)> failRun;
        std::function<void(const WorkCopy&, const CopyRelease&, std::function<void()> done)> releaseRunCopy;
        // The chats: looked up, added (saved at once), given a pipeline.
        std::function<std::optional<Chat>(const QUuid& chatID)> chat;
        std::function<void(Chat chat)> addChat;
        std::function<void(const QString& pipelineID, const QUuid& chatID)> setPipelineID;
        // The ordinary send of a message into the chat, leaving the product's worked-on dates.
        std::function<void(const QString& text, const QUuid& productID, const QUuid& chatID, const QUuid& messageID)>
            send;
        Clock now;
        // The words of dates; the shared ones when null.
        const TimeWords* words = nullptr;
    };

    RunBriefing(AutomationStore& store, Neighbours neighbours, QObject* parent = nullptr);

    // Copy modes: the copy is made and saved; `done` once the step has ended.
    void briefRun(const AutomationRun& run, const WorkCopy& copy, const Automation& automation, const QUuid& productID,
                  const QString& brief, std::function<void()> done);
    // Job mode, instead of a copy; `done` once the step has ended.
    void prepareJobRun(const AutomationRun& run, const Automation& automation, const QUuid& productID,
                       const QString& brief, std::function<void()> done);
    // The common ending: the chat made when missing, the run running, the first message sent.
    void sendRunBrief(const AutomationRun& run, const QUuid& chatID, const QUuid& productID,
                      const Automation& automation, const QString& brief, const std::optional<WorkCopy>& copy);

    // "<name> · <day and time>": the day is written out, for the title stays.
    [[nodiscard]] static QString chatTitle(const QString& automationName, const QDateTime& now, const TimeWords& words);
    [[nodiscard]] static QString jobFolderNote(const QString& jobsFolder);

private:
    [[nodiscard]] bool stillPreparing(const QUuid& runID) const;
    [[nodiscard]] const TimeWords& words() const;

    AutomationStore& m_store;
    Neighbours m_n;
};

} // namespace orvane
