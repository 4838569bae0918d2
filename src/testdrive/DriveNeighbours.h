#pragma once

#include "automations/draft/AutomationEditorRequest.h"
#include "model/chat/Attachment.h"
#include "platform/VoiceRecorder.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace orvane {

struct AutomationRun;
struct BacklogTask;
struct PreflightCheck;
struct WorkItem;

// What the test drive asks of the shell around the model: the views' own state lives there,
// out of the drive's reach. Implemented by whoever arms the drive. Main thread only.
class DriveNeighbours {
public:
    enum class Inspector { Hidden, Shown };

    virtual ~DriveNeighbours() = default;

    // Opens or closes the product inspector of the main window.
    virtual void showInspector(Inspector inspector) = 0;

    // Shows the diagnostics sheet of the task, as its card's "Details" button does. False, and
    // nothing shown, when there is no window to show it in.
    virtual bool showTaskDetail(const QUuid& taskID)
    {
        (void)taskID;
        return false;
    }

    // The card of a work item (or of its one task) and of a task as the conversation draws
    // them, for a picture; null when no cards are drawn here.
    virtual QWidget* workItemCard(const WorkItem& item, QWidget* parent)
    {
        (void)item;
        (void)parent;
        return nullptr;
    }
    virtual QWidget* taskCard(const BacklogTask& task, QWidget* parent)
    {
        (void)task;
        (void)parent;
        return nullptr;
    }
    // Launches the task as the director's launch does; `ended` once the launch has told its
    // outcome. False, and nothing called, when nothing launches tasks here.
    virtual bool launchTask(const BacklogTask& task, std::function<void()> ended)
    {
        (void)task;
        (void)ended;
        return false;
    }
    // Accepts the reviewed task; `answer` gets the director's sentence. False, and nothing
    // called, when nothing accepts tasks here.
    virtual bool acceptTask(const BacklogTask& task, std::function<void(const QString& sentence, bool accepted)> answer)
    {
        (void)task;
        (void)answer;
        return false;
    }
    // Hands the director's message to the product's foreman. False, and nothing sent, when
    // no foreman runs here.
    virtual bool sendToForeman(const QString& text, const QUuid& productID, const std::vector<Attachment>& attachments)
    {
        (void)text;
        (void)productID;
        (void)attachments;
        return false;
    }
    // The task card buttons that hand the task to the task operations: "start" (launch with
    // the default options), "adopt" (a note taken into work), "drop" (deleted with its work
    // items and links), "decide" (a question about it posted) and "trail" (its trail read).
    // False, and nothing done, for another name or when no task operations run here.
    virtual bool tapTask(const BacklogTask& task, const QString& button)
    {
        (void)task;
        (void)button;
        return false;
    }
    // Starts the automation by hand through its start check, which refuses with its own
    // notice. False, and nothing started, when no automations run here.
    virtual bool runAutomationNow(const QUuid& automationID)
    {
        (void)automationID;
        return false;
    }
    // Shows the run's chat as its row's "Open" does. False, and nothing shown, when no
    // automations run here.
    virtual bool openRunChat(const AutomationRun& run)
    {
        (void)run;
        return false;
    }
    // Merges the run's work copy into its base branch; `answer` gets none when that was done,
    // else the text that says why not. False, and nothing called, when nothing merges runs here.
    virtual bool mergeRunCopy(const AutomationRun& run, std::function<void(std::optional<QString> problem)> answer)
    {
        (void)run;
        (void)answer;
        return false;
    }
    // What the automation editor over the main window edits; none while it is closed.
    [[nodiscard]] virtual std::optional<AutomationEditorRequest> automationEditor() const { return std::nullopt; }
    // Opens the editor for the request, or closes it with none. False, and nothing shown,
    // when there is no window to show the editor in.
    virtual bool setAutomationEditor(std::optional<AutomationEditorRequest> request)
    {
        (void)request;
        return false;
    }
    // A new recorder for the transcribe probe; none for the system's own.
    [[nodiscard]] virtual std::unique_ptr<VoiceRecorder> makeVoiceRecorder() { return nullptr; }
    // Runs the readiness check now, even when one ran a moment ago, and hands `done` (dropped
    // once `context` is gone) the checks in their order. False, and nothing run, when no
    // readiness check runs here.
    virtual bool refreshReadiness(QObject* context, std::function<void(const QList<PreflightCheck>& checks)> done)
    {
        (void)context;
        (void)done;
        return false;
    }
    // The label of the proposal waiting for confirmation in the product; none when nothing
    // waits (or no foreman runs here).
    [[nodiscard]] virtual std::optional<QString> pendingProposalLabel(const QUuid& productID) const
    {
        (void)productID;
        return std::nullopt;
    }
    // Takes the product's waiting proposal off the waiting ones and, when `confirm`, carries
    // it out; its label, or none when nothing waits (or no foreman runs here).
    virtual std::optional<QString> answerProposal(const QUuid& productID, bool confirm)
    {
        (void)productID;
        (void)confirm;
        return std::nullopt;
    }
};

} // namespace orvane
