#pragma once

#include "automations/AutomationSteps.h"
#include "base/Clock.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkCopy.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class AutomationState;

// What the work after a run (closing, merging, sweeping, reports, continuing, chat copies)
// asks of the rest of the application. The application fills these once; a missing one
// does the least that loses nothing (nothing stopped counts as nothing running, nothing sent
// counts as not sent). All are called on the main thread.
struct AfterRunNeighbours {
    Clock now;
    // The area's busy marks; the area is made after its steps, so they are asked for.
    std::function<AutomationState*()> state;
    // The chat's phase is a working one.
    std::function<bool(const QUuid& chatID)> chatWorking;
    // A message to the chat is being delivered right now.
    std::function<bool(const QUuid& chatID)> chatSending;
    // The engine's instances as the last refresh read them.
    std::function<std::vector<SupervisorInstance>()> instances;
    // Whether that reading saw every instance; a listing that failed is not whole.
    std::function<bool()> instancesWhole;
    // The engine instance a chat's binding belongs to.
    std::function<std::optional<SupervisorInstance>(const ChatSessionBinding&)> engineInstance;
    // Stops the engine run of `session` working in `folder`; `done` with none when it was
    // stopped, else the text that tells why not.
    std::function<void(const QString& folder, const QString& session, std::function<void(std::optional<QString>)> done)>
        stopEngineRun;
    // Stops the answer of a chat and lets its engine session go; `done` with whether an engine
    // run was stopped.
    std::function<void(const QUuid& chatID, std::function<void(bool stopped)> done)> stopChatSession;
    // Sends `text` as the user's new message of the chat; `done` with whether it was sent
    // (or had been sent already).
    std::function<void(const QUuid& chatID, const QUuid& productID, const QString& text, std::function<void(bool)> done)>
        sendToChat;
    // Marks a new copy's folder trusted for Claude Code, as runs' copies are.
    std::function<void(const WorkCopy& copy, std::function<void()> done)> trustCopyFolder;
    // The projects read their current branches again.
    std::function<void(std::function<void()> done)> refreshBranches;
    // Lets a copy go under its busy mark (the one way, the area's decisions).
    std::function<void(const WorkCopy&, const CopyRelease&, std::function<void(std::optional<QString>)> done)>
        releaseRunCopy;
    // The desktop: a file opened with its application, a folder opened, a file or folder shown
    // in the file manager, an HTML report in the application's viewer, a product shown.
    std::function<void(const QString& path)> openWithSystem;
    std::function<void(const QString& path)> openFolder;
    std::function<void(const QString& path)> reveal;
    std::function<void(const QUuid& productID, const QString& path, const QString& title)> openReport;
    std::function<void(const QUuid& productID)> showProduct;
    // Tells the user why what they asked to open was not opened.
    std::function<void(const QString& why)> cannotOpen;
    // The engine's reports folder, where it writes the report page of a chat's run; none:
    // no report is opened from there.
    std::function<QString()> engineReportsFolder;
    // Claude Code's ".claude.json" of the user; empty: left alone.
    QString claudeConfigFile;
};

} // namespace orvane
