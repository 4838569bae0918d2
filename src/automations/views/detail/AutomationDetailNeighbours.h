#pragma once

#include "core/ToastMessage.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the automation detail screen, its run rows and the copy-changes sheet ask of the
// automation runs and of the window. An operation the running application does not provide
// yet is not offered, and the control that would start it is hidden. Answers come on the main
// thread, possibly after the widget that asked is gone: callers guard them with themselves as
// context. Main thread only.
class AutomationDetailNeighbours {
public:
    // None on success, else the problem to show as returned.
    using Answer = std::function<void(std::optional<QString> problem)>;

    enum class Offer {
        RunNow,
        ApproveRun,
        PrepareRun,
        SkipRun,
        StopRun,
        OpenRunChat,
        MergeRunCopy,
        DiscardRunCopy,
        MarkRunHandled,
        OpenRunReport,
        OpenRunArtifacts,
        RevealRunCopy,
        CopyChanges,
        DeleteAutomation,
        ChooseCalendarFolder,
        ShowReadiness,
    };

    virtual ~AutomationDetailNeighbours() = default;

    [[nodiscard]] virtual bool offers(Offer offer) const = 0;

    virtual void runAutomationNow(const QUuid& automationID) = 0;
    // Only while the stored run still waits for approval.
    virtual void approveRun(const QUuid& runID) = 0;
    // Prepares a run just set preparing (later, on the main thread).
    virtual void prepareRun(const QUuid& runID) = 0;
    virtual void skipRun(const QUuid& runID) = 0;
    virtual void stopRun(const QUuid& runID) = 0;
    virtual void openRunChat(const AutomationRun& run) = 0;
    virtual void mergeRunCopy(const AutomationRun& run, Answer answer) = 0;
    virtual void discardRunCopy(const AutomationRun& run, Answer answer) = 0;
    virtual void markRunHandled(const AutomationRun& run, Answer answer) = 0;
    // Through the checked openers only: the files are an agent's.
    virtual void openRunReport(const AutomationRun& run) = 0;
    virtual void openRunArtifacts(const AutomationRun& run) = 0;
    virtual void revealRunCopy(const WorkCopy& copy) = 0;
    // A refusal to show, none when the automation is gone.
    [[nodiscard]] virtual std::optional<QString> deleteAutomation(const QUuid& automationID) = 0;

    // What a run row reads on every redraw.
    [[nodiscard]] virtual bool chatWantsAnswer(const AutomationRun& run) const = 0;
    [[nodiscard]] virtual std::optional<QString> stillWorkingRefusal(const AutomationRun& run) const = 0;
    [[nodiscard]] virtual bool hasReport(const AutomationRun& run) const = 0;
    [[nodiscard]] virtual bool writingReport(const AutomationRun& run) const = 0;
    [[nodiscard]] virtual bool hasArtifacts(const AutomationRun& run) const = 0;
    // The readiness checks hold the run's start back now; `then` runs whenever that may have
    // changed for some run, while `context` lives.
    [[nodiscard]] virtual bool heldForReadiness(const AutomationRun& run) const
    {
        (void)run;
        return false;
    }
    virtual void whenHeldChange(QObject* context, std::function<void()> then)
    {
        (void)context;
        (void)then;
    }

    // The copy-changes sheet's loads: the copy read again by id, its status, then its diff
    // (the empty status and text when the record is gone). Nothing once `context` is gone.
    virtual void copyState(const WorkCopy& copy, QObject* context, std::function<void(WorkCopyStatus)> done) = 0;
    virtual void copyDiff(const WorkCopy& copy, QObject* context, std::function<void(QString)> done) = 0;

    // The window: the list of automations, notices, addresses handed to the desktop.
    virtual void showAutomations() = 0;
    virtual void postToast(ToastMessage toast) = 0;
    virtual void openAddress(const QUrl& url) = 0;
    // Asks for the folder of .ics files meeting watches read; only when offered.
    virtual void chooseCalendarFolder() {}
    // The readiness screen, which says what holds work back; only when offered.
    virtual void showReadiness() {}
};

} // namespace orvane
