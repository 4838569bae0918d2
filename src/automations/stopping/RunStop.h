#pragma once

#include "base/Clock.h"
#include "model/chat/Chat.h"
#include "model/chat/ConversationEntry.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/snapshot/EngineInstance.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class AutomationStore;

// Stopping a run by hand from its row, the still-working check before its copy is merged,
// discarded or marked handled, and letting a run chat's engine session go once the chat is
// idle. Main thread only; the engine is read and stopped off it, and the chat read again after.
class RunStop final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        Clock now;
        std::function<std::optional<Chat>(const QUuid& chatID)> chat;
        // The chat's phase is a working one.
        std::function<bool(const QUuid& chatID)> chatWorking;
        std::function<bool(const QUuid& chatID)> chatSending;
        std::function<bool(const QUuid& chatID)> reportBeingMade;
        // Stops the answer the chat is producing.
        std::function<void(const QUuid& chatID)> stopChatAnswer;
        // The engine's instances as they are on disk now, read off the main thread.
        std::function<void(std::function<void(std::vector<SupervisorInstance>)> done)> instances;
        // Stops the engine run of the session in the folder; true when it stopped.
        std::function<void(const QString& folder, const QString& session, std::function<void(bool)> done)> stopEngineRun;
        // The chat's entries, and adding one.
        std::function<QList<ConversationEntry>(const QUuid& chatID)> entriesInChat;
        std::function<void(ConversationEntry)> appendEntry;
        // Starts one copy sweep pass.
        std::function<void()> sweep;
        // CanonicalPaths::canonicalPath when empty.
        std::function<QString(const QString&)> canonical{};
    };

    RunStop(AutomationStore& store, Neighbours neighbours, QObject* parent = nullptr);

    // The user stops the run: its chat's answer stops, a run not ended (or waiting for the
    // user) is recorded failed by hand with its items given up, and once that is stored its
    // session is let go and the copies are swept.
    void stopAutomationRun(const QUuid& runID);
    // Why the run's copy may not be merged, discarded or marked handled now.
    [[nodiscard]] std::optional<QString> stillWorkingRefusal(const AutomationRun& run) const;
    // `done(true)` exactly when an engine run was stopped.
    void stopRunAnswering(const QUuid& runID, std::function<void(bool)> done);
    // Before a new job run takes the automation's folder: the sessions of its older job runs
    // that wait for an answer are let go one after the other, each chat told why once. Runs
    // whose chat the user is talking to are left.
    void releaseOlderJobSessions(const Automation& automation, const QUuid& newRunID, std::function<void()> done);

private:
    [[nodiscard]] bool working(const QUuid& chatID) const;
    [[nodiscard]] QString canonical(const QString& path) const;
    void releaseFrom(std::vector<QUuid> runs, std::size_t next, QString name, std::function<void()> done);
    void tellReleased(const QUuid& chatID, const QString& text);

    AutomationStore& m_store;
    Neighbours m_n;
};

} // namespace orvane
