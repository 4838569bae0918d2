/*
 * Runs one stop-and-install request as a chain of callbacks, each step starting the next when its
 * answer comes. A shared Pass carries the list of runs, the position in it and the caller's
 * callback through the chain. The path goes from the blocker refresh through the stops, the wait
 * for the engine and the clearing of leftovers to one decision: install or explain. After a failed
 * stop, a refusal or an install, readiness is refreshed before the pass ends.
 */
#include "products/EngineStop.h"

#include "core/ToastMessage.h"
#include "model/common/UiText.h"
#include "products/EngineInstallation.h"

#include <QPointer>

#include <memory>

namespace orvane {

namespace {

ToastMessage errorToast(const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = ToastMessage::Kind::Error;
    return toast;
}

} // namespace

// The state of one request, kept alive by the callbacks that capture it. `next` is the position of
// the run being stopped and moves on only after a stop succeeds.
struct EngineStop::Pass {
    QList<EngineBusy::Holder> holders;
    qsizetype next = 0;
    std::function<void()> done;
};

EngineStop::EngineStop(std::function<void(ToastMessage)> postToast, EngineInstallation& installation,
                       EngineUpdateStopNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_postToast(std::move(postToast))
    , m_installation(installation)
    , m_neighbours(neighbours)
{
}

void EngineStop::setStopping(bool stopping)
{
    // Setting the same value again sends no signal, so `changed` means a real change.
    if (m_stopping == stopping)
        return;
    m_stopping = stopping;
    emit changed();
}

QString EngineStop::stopFailureText(const StopOutcome& outcome, const QString& name)
{
    switch (outcome.kind) {
    case StopOutcome::Kind::StillRunning:
        return uiText("“%@” still counts as running. Try again in a moment.", {name});
    case StopOutcome::Kind::SessionOpen:
        return uiText("“%@” stopped, but its session is still open.", {name});
    case StopOutcome::Kind::Failed:
        // A failed stop without output gets the short sentence, so the toast does not end in a
        // bare colon.
        return outcome.text.isEmpty() ? uiText("Could not stop “%@”.", {name})
                                      : uiText("Could not stop “%@”: %@", {name, outcome.text});
    case StopOutcome::Kind::Stopped:
        break;
    }
    return {};
}

void EngineStop::stopWorkAndInstallEngine(std::function<void()> done)
{
    // Tested and set with no wait between: one stop at a time, none while an install runs.
    if (m_installation.installingEngine() || m_stopping) {
        // A refused request still calls back, so a caller that waits on `done` is not left
        // hanging.
        if (done)
            done();
        return;
    }
    // Set before the first asynchronous step, so a second request arriving during the refresh is
    // turned away.
    setStopping(true);
    auto pass = std::make_shared<Pass>();
    pass->done = std::move(done);
    QPointer<EngineStop> self(this);
    m_installation.refreshEngineBlocker([self, pass] {
        if (!self)
            return;
        // The holders are copied into the pass, so later refreshes of the blocker do not change
        // the list being walked. Without a blocker the list stays empty.
        if (const auto& blocker = self->m_installation.engineBlocker())
            pass->holders = blocker->holders;
        self->stopNext(pass);
    });
}

void EngineStop::stopNext(std::shared_ptr<Pass> pass)
{
    // Also true at once for an empty list, 0 >= 0, which goes straight to the look at the engine.
    if (pass->next >= pass->holders.size()) {
        lookAfterStops(pass);
        return;
    }
    // A copy, because the callback needs the name for its toast after this method has returned.
    const EngineBusy::Holder holder = pass->holders.at(pass->next);
    QPointer<EngineStop> self(this);
    m_neighbours.stopEngineRun(holder.projectPath, holder.session, [self, pass, holder](const StopOutcome& outcome) {
        if (!self)
            return;
        if (outcome.kind == StopOutcome::Kind::Stopped) {
            ++pass->next;
            self->stopNext(pass);
            return;
        }
        // The remaining runs are left as they are: nothing is installed.
        if (self->m_postToast)
            self->m_postToast(errorToast(stopFailureText(outcome, holder.name)));
        // Some runs may already have stopped, so the blocker is read anew before readiness is
        // refreshed and the pass ends.
        self->m_installation.refreshEngineBlocker([self, pass] {
            if (!self)
                return;
            self->m_neighbours.refreshReadiness([self, pass] {
                if (self)
                    self->end(pass);
            });
        });
    });
}

void EngineStop::lookAfterStops(std::shared_ptr<Pass> pass)
{
    // With nothing stopped there is nothing to wait for, so one look is enough; after stops up to
    // 40 are asked for.
    const int looks = pass->holders.isEmpty() ? kLooksWithoutStops : kLooksAfterStops;
    QPointer<EngineStop> self(this);
    m_installation.lookAgain(looks, [self, pass](const std::optional<EngineBusy::Blocker>& blocker) {
        if (!self)
            return;
        // True when no run holds the engine but remains do. One leftover and no holders is cleared
        // first; no blocker, or one with a holder, goes straight to settle.
        const bool onlyLeftOvers = blocker && blocker->holders.isEmpty()
                                   && (!blocker->leftovers.isEmpty() || !blocker->orphanSessions.isEmpty());
        if (!onlyLeftOvers) {
            self->settle(pass, blocker);
            return;
        }
        self->m_installation.stopLeftovers(blocker->leftovers, blocker->orphanSessions, [self, pass] {
            if (!self)
                return;
            self->m_installation.lookAgain(kLooksAfterLeftovers,
                                           [self, pass](const std::optional<EngineBusy::Blocker>& again) {
                                               if (self)
                                                   self->settle(pass, again);
                                           });
        });
    });
}

void EngineStop::settle(std::shared_ptr<Pass> pass, const std::optional<EngineBusy::Blocker>& blocker)
{
    // Published before the decision, so the installation holds the same blocker the toast speaks
    // of.
    m_installation.setEngineBlocker(blocker);
    QPointer<EngineStop> self(this);
    if (blocker) {
        if (m_postToast)
            m_postToast(errorToast(
                uiText("The engine cannot be replaced while %@. Try again when the work is done.", {blocker->text})));
        m_neighbours.refreshReadiness([self, pass] {
            if (self)
                self->end(pass);
        });
        return;
    }
    // The result is not looked at: after success and failure alike the blocker and readiness are
    // read again.
    m_installation.installEngine(EngineInstallation::Quiet::No, [self, pass](bool) {
        if (!self)
            return;
        self->m_installation.refreshEngineBlocker([self, pass] {
            if (!self)
                return;
            self->m_neighbours.refreshReadiness([self, pass] {
                if (self)
                    self->end(pass);
            });
        });
    });
}

void EngineStop::end(std::shared_ptr<Pass> pass)
{
    // Cleared before the callback, so `done` may itself start another stop without being refused.
    setStopping(false);
    if (pass->done)
        pass->done();
}

} // namespace orvane
