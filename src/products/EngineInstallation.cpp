/*
 * Runs an engine install as a chain of callbacks: look for what holds the engine, stop left-overs
 * if the user asked, look again, install, then log the outcome and post or clear a toast. The
 * neighbours object makes the calls to processes, tmux and timers, and this class keeps the state
 * between callbacks. installEngine and the retry loop share m_installing, which admits one install
 * at a time and falls before the caller hears the result. The loop goes on until the engine is
 * neither stale nor missing, an install succeeds or a cancel is noticed.
 */
#include "products/EngineInstallation.h"

#include "products/inspector/StatusMark.h"

#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "engine/client/ClientCore.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "persistence/EventLog.h"
#include "products/TerminalCommands.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace orvane {

namespace {

AppEvent installEvent(const QDateTime& now, AppEvent::Severity severity, const QString& title,
                      const std::optional<QString>& detail)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = now;
    event.kind = AppEvent::Kind::TaskEdited;
    event.origin = AppEvent::Origin::Director;
    event.severity = severity;
    event.title = title;
    event.detail = detail;
    return event;
}

// A blocker may carry only its text, with all three lists empty; the refusal toast then gets no
// button.
bool installHasSomethingToShow(const EngineBusy::Blocker& blocker)
{
    return !blocker.holders.isEmpty() || !blocker.leftovers.isEmpty() || !blocker.orphanSessions.isEmpty();
}

} // namespace

EngineInstaller::State EngineInstallNeighbours::engineState() const
{
    return EngineInstaller::state();
}

void EngineInstallNeighbours::blockers(const ClientCore& client, QObject* context, BlockerDone done)
{
    // The session provider runs tmux: off the main thread, with the instances' reading.
    client.perform(
        context,
        [&client] {
            // The client is captured by reference and read during the work, so it must stay alive
            // until this reading ends.
            return EngineBusy::blockers(client.instances(), &EngineBusy::installedEngineLeftovers,
                                        &EngineBusy::orphanSessions);
        },
        std::move(done));
}

void EngineInstallNeighbours::waitForBlockers(const ClientCore& client, int readings, QObject* context,
                                              BlockerDone done)
{
    // A function is passed rather than a list, so that the instances can be read anew at a later
    // look.
    EngineBusy::waitForBlockers([&client] { return client.instances(); }, readings, context, std::move(done));
}

void EngineInstallNeighbours::install(QObject* context, std::function<void(const EngineInstaller::Outcome&)> done)
{
    EngineInstaller::install(context, std::move(done));
}

void EngineInstallNeighbours::stopLeftoverProcesses(const QList<EngineBusy::Leftover>& leftovers,
                                                    std::chrono::milliseconds limit, QObject* context,
                                                    std::function<void(const QList<EngineBusy::Leftover>&)> done)
{
    // The limit is handed on in seconds: 3000 ms becomes 3.0.
    EngineBusy::waitForLeftovers(leftovers, EngineInstaller::Locations::current().installedFolder(),
                                 double(limit.count()) / 1000.0, context, std::move(done));
}

// The script ends with success even when tmux has no such session, and the result is ignored, so
// `done` means that the attempt has ended, not that a session was closed. The name travels as an
// argument, so the shell does not parse it as part of the script.
void EngineInstallNeighbours::closeSession(const QString& name, QObject* context, std::function<void()> done)
{
    // An exact target: "corvathane-a" must never close "corvathane-ab".
    ProcessRunner::run({.script = QStringLiteral("tmux kill-session -t \"=$1\" 2>/dev/null || echo ok"),
                        .args = {name},
                        .timeout = 10},
                       context, [done = std::move(done)](const CommandResult&) { done(); });
}

void EngineInstallNeighbours::refreshReadiness(std::function<void()> done)
{
    // Nothing is refreshed here, and `done` runs before this call returns, so callers must not
    // count on a delay.
    if (done)
        done();
}

void EngineInstallNeighbours::installCommandLineTools(ChatModel& model)
{
    TerminalCommands::installPackages(TerminalCommands::modelNotices(model), {QStringLiteral("git"), QStringLiteral("python3")});
}

void EngineInstallNeighbours::fileIncident(const QString& code, const QString& message)
{
    // Only the code and the length are logged, because the message is a piece of the installer's
    // output.
    qCWarning(lcEngine).noquote() << "engine install failed:" << code << QStringLiteral("(%1 characters of log)").arg(message.size());
}

void EngineInstallNeighbours::wait(std::chrono::seconds duration, QObject* context, std::function<void()> done)
{
    QTimer::singleShot(duration, context, std::move(done));
}

EngineInstallation::EngineInstallation(ChatModel& model, EngineInstallNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_neighbours(neighbours)
{
}

void EngineInstallation::setInstalling(bool installing)
{
    if (m_installing == installing)
        return;
    m_installing = installing;
    emit changed();
}

void EngineInstallation::setEngineBlocker(std::optional<EngineBusy::Blocker> blocker)
{
    // An equal blocker is no change, so repeated looks with the same answer do not emit changed().
    if (m_blocker == blocker)
        return;
    m_blocker = std::move(blocker);
    emit changed();
}

void EngineInstallation::installEngine(Quiet quiet, std::function<void(bool)> done)
{
    if (m_installing) {
        if (done)
            done(false);
        return;
    }
    // Tested and set with no wait between: two requests cannot both pass.
    setInstalling(true);
    // The flag falls before `done` runs, so the caller may ask for another install from inside it.
    // Every path below has to end in finish, or m_installing stays set and later requests are
    // turned away.
    auto finish = [this, done = std::move(done)](bool installed) {
        setInstalling(false);
        if (done)
            done(installed);
    };
    m_neighbours.blockers(m_model.engine(), this, [this, quiet, finish](const std::optional<EngineBusy::Blocker>& found) {
        if (!found) {
            performInstall(quiet, finish);
            return;
        }
        const EngineBusy::Blocker& blocker = *found;
        // Two left-overs with no holder and no orphan session give true; one orphan session beside
        // them gives false, and so does a blocker whose lists are all empty.
        const bool onlyLeftovers =
            blocker.holders.isEmpty() && blocker.orphanSessions.isEmpty() && !blocker.leftovers.isEmpty();
        // Without a user's request nothing is stopped, not even left-overs.
        if (quiet == Quiet::Yes || !onlyLeftovers) {
            refuse(blocker, quiet);
            finish(false);
            return;
        }
        // The user asked and only left-overs of earlier runs hold it: stop them, then look again.
        stopLeftovers(blocker.leftovers, {}, [this, finish] {
            // Stopped processes may take a moment to vanish from the readings, so up to 12 looks
            // are made; at 0.25 s apart, the pauses come to 2.75 s at most.
            m_neighbours.waitForBlockers(m_model.engine(), kLooksAfterLeftovers, this,
                                         [this, finish](const std::optional<EngineBusy::Blocker>& again) {
                                             if (again) {
                                                 // This branch is reached only after a user's
                                                 // request, so the refusal is told in a toast.
                                                 refuse(*again, Quiet::No);
                                                 finish(false);
                                                 return;
                                             }
                                             performInstall(Quiet::No, finish);
                                         });
        });
    });
}

void EngineInstallation::refuse(const EngineBusy::Blocker& blocker, Quiet quiet)
{
    // Stored before the quiet check, so engineBlocker() gives the reason even when no toast is
    // shown.
    setEngineBlocker(blocker);
    if (quiet == Quiet::Yes)
        return;
    ToastMessage toast;
    toast.title = uiText("The engine was not updated");
    toast.text = uiText("The engine cannot be replaced while %@. Try again when the work is done.", {blocker.text});
    toast.kind = ToastMessage::Kind::Error;
    // Refusals and install outcomes share this key, which lets a later quiet success dismiss them
    // together.
    toast.key = QString::fromLatin1(kToastKey);
    if (installHasSomethingToShow(blocker)) {
        ToastAction show;
        show.title = uiText("Show what is holding it");
        show.primary = true;
        ChatModelPointer model(&m_model);
        // The button may be pressed long after this call, so the model is tested before use.
        show.perform = [model] {
            if (model)
                model->navigation().navigate(Route::of(Route::Kind::Preflight));
        };
        toast.actions.append(show);
    }
    m_model.postToast(std::move(toast));
}

void EngineInstallation::performInstall(Quiet quiet, std::function<void(bool)> done)
{
    // m_installing is still set throughout this callback; it falls only when `done` reaches finish
    // in installEngine.
    m_neighbours.install(this, [this, quiet, done = std::move(done)](const EngineInstaller::Outcome& outcome) {
        // The client was made before this engine was there: its commands follow the new one.
        if (outcome.installedAt)
            m_model.engine().followEngine(*outcome.installedAt);
        // Logged ahead of the branches below, so quiet successes and missing tools leave an entry
        // too.
        m_model.events().append(installEvent(m_model.now(),
                                             outcome.ok ? AppEvent::Severity::Info : AppEvent::Severity::Problem,
                                             outcome.ok ? QStringLiteral("Движок встановлено")
                                                        : QStringLiteral("Не вдалося встановити движок"),
                                             outcome.log));
        // A quiet success posts no toast and only takes down an older refusal or failure that no
        // longer holds. A quiet failure goes on below and is told like any other.
        if (outcome.ok && quiet == Quiet::Yes) {
            m_model.dismissToasts(QString::fromLatin1(kToastKey));
            done(true);
            return;
        }
        // Missing command line tools are an explained failure with a remedy in the toast, so no
        // incident is filed. Otherwise the end of the log is kept: of 5000 characters, the last
        // 800.
        if (!outcome.ok && !outcome.needsCommandLineTools)
            m_neighbours.fileIncident(QStringLiteral("engine.install_failed"),
                                      stripStatusMark(outcome.log).right(kIncidentCharacters));
        m_model.postToast(engineInstallToast(outcome));
        done(outcome.ok);
    });
}

ToastMessage EngineInstallation::engineInstallToast(const EngineInstaller::Outcome& outcome) const
{
    ToastMessage toast;
    toast.key = QString::fromLatin1(kToastKey);
    if (outcome.ok) {
        toast.kind = ToastMessage::Kind::Success;
        toast.text = uiText("The engine is ready — corvathane works in the terminal too.");
        return toast;
    }
    toast.kind = ToastMessage::Kind::Error;
    toast.title = uiText("The engine could not be installed");
    // Here the log itself is the message, shown whole, and the button offers the remedy.
    if (outcome.needsCommandLineTools) {
        toast.text = outcome.log;
        ToastAction tools;
        tools.title = uiText("Install command line tools");
        tools.primary = true;
        // The neighbours outlive this object, so a plain pointer is enough for them. The toast can
        // outlast the installation object, which is why that one is held by a QPointer and tested
        // on press.
        EngineInstallNeighbours* neighbours = &m_neighbours;
        QPointer<const EngineInstallation> self(this);
        tools.perform = [self, neighbours] {
            if (self)
                neighbours->installCommandLineTools(self->m_model);
        };
        toast.actions.append(tools);
        return toast;
    }
    // The last line serves as the short text: "Fetching\nDisk full\n" gives "Disk full". The full
    // log goes into the detail, status marks included.
    const QString last = lastLine(stripStatusMark(outcome.log));
    toast.text = last.isEmpty() ? uiText("The installer stopped without saying why.") : last;
    if (!outcome.log.isEmpty())
        toast.detail = outcome.log;
    return toast;
}

QString EngineInstallation::stripStatusMark(const QString& text)
{
    // The qualified name picks the namespace function; without it, this method would call itself.
    return orvane::stripStatusMark(text);
}

QString EngineInstallation::lastLine(const QString& text)
{
    // The pair \r\n comes first so that it matches as one break. Empty parts are skipped, so
    // trailing breaks do not matter, but a last line made of blanks still counts as a line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    const QStringList lines = text.split(breaks, Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

void EngineInstallation::stopLeftovers(const QList<EngineBusy::Leftover>& leftovers, const QStringList& sessions,
                                       std::function<void()> done)
{
    // Processes go first, then the sessions, then the log entry, then `done`. Survivors do not
    // hold up the closing of sessions; they only change the entry's title and severity.
    m_neighbours.stopLeftoverProcesses(
        leftovers, kLeftoverLimit, this,
        [this, leftovers, sessions, done = std::move(done)](const QList<EngineBusy::Leftover>& survivors) {
            // Shared because each step of the chain takes names off the same list. Empty names are
            // dropped here, so no close is asked for without a target.
            auto remaining = std::make_shared<QStringList>();
            for (const QString& name : sessions) {
                if (!name.isEmpty())
                    remaining->append(name);
            }
            auto logged = [this, leftovers, sessions, survivors, done] {
                // Built from the original arguments, since `remaining` is used up by now. It names
                // everything that was to be stopped, survivors included, as in "worker (4121),
                // corvathane-a".
                QStringList items;
                for (const EngineBusy::Leftover& leftover : leftovers)
                    items.append(QStringLiteral("%1 (%2)").arg(leftover.name).arg(leftover.pid));
                for (const QString& name : sessions) {
                    if (!name.isEmpty())
                        items.append(name);
                }
                const bool someSurvived = !survivors.isEmpty();
                m_model.events().append(installEvent(
                    m_model.now(), someSurvived ? AppEvent::Severity::Problem : AppEvent::Severity::Info,
                    someSurvived ? QStringLiteral("Не всі залишки зупинились")
                                 : QStringLiteral("Залишки попередніх запусків зупинено"),
                    items.join(QStringLiteral(", "))));
                if (done)
                    done();
            };
            // One session after another, in order; only the pending close keeps the chain.
            auto next = std::make_shared<std::function<void()>>();
            // The function holds itself only weakly; a strong capture would be a cycle that never
            // frees it.
            const std::weak_ptr<std::function<void()>> chain = next;
            *next = [this, remaining, chain, logged] {
                // With no sessions, as when installEngine calls, the very first step logs and
                // ends.
                if (remaining->isEmpty()) {
                    logged();
                    return;
                }
                const QString name = remaining->takeFirst();
                // The lock succeeds because the running step is owned either by the local `next`
                // or by the close that has just ended. Handing the strong pointer to the new close
                // keeps the chain alive until it answers.
                m_neighbours.closeSession(name, this, [step = chain.lock()] { (*step)(); });
            };
            (*next)();
        });
}

void EngineInstallation::refreshEngineBlocker(std::function<void()> done)
{
    const EngineInstaller::State state = m_neighbours.engineState();
    // In other states no install is due, so an earlier blocker is cleared without taking a
    // reading.
    if (!std::holds_alternative<EngineInstaller::Stale>(state) && !std::holds_alternative<EngineInstaller::NotInstalled>(state)) {
        setEngineBlocker(std::nullopt);
        if (done)
            done();
        return;
    }
    m_neighbours.blockers(m_model.engine(), this, [this, done = std::move(done)](const std::optional<EngineBusy::Blocker>& found) {
        // An empty answer clears the stored blocker as well.
        setEngineBlocker(found);
        if (done)
            done();
    });
}

void EngineInstallation::lookAgain(int readings, EngineInstallNeighbours::BlockerDone done)
{
    // The answer goes to `done` alone; m_blocker is left as it was.
    m_neighbours.waitForBlockers(m_model.engine(), readings, this, std::move(done));
}

void EngineInstallation::startRetryTask()
{
    if (m_retryRunning)
        return;
    m_retryRunning = true;
    m_retryCancelled = false;
    // The pause after failures starts over at 60 s for each new task.
    m_backoff = kRetryPause;
    emit changed();
    m_neighbours.wait(kRetryPause, this, [this] { retryTurn(); });
}

void EngineInstallation::cancelRetryTask()
{
    // Only sets a flag: a wait already under way is not cut short. The flag is read before another
    // turn is scheduled and after the pause that follows a failure.
    m_retryCancelled = true;
}

void EngineInstallation::endRetry()
{
    m_retryRunning = false;
    emit changed();
}

void EngineInstallation::retryTurn()
{
    // Each turn comes after its 60 s pause; a cancelled task still looks once more.
    const EngineInstaller::State state = m_neighbours.engineState();
    const bool due = std::holds_alternative<EngineInstaller::Stale>(state)
                     || std::holds_alternative<EngineInstaller::NotInstalled>(state);
    // The engine may have been installed by other means since the last turn, which ends the task
    // with nothing to do.
    if (!due) {
        endRetry();
        return;
    }
    auto again = [this] {
        // A cancelled task ends here and stays on record as it was.
        if (m_retryCancelled)
            return;
        m_neighbours.wait(kRetryPause, this, [this] { retryTurn(); });
    };
    // An install already under way is no failure of this task, so the turn is put off by 60 s and
    // the backoff does not grow.
    if (m_installing) {
        again();
        return;
    }
    // Looking first keeps a held engine from counting as a failed attempt. installEngine takes its
    // own reading afterwards, as work may have begun in between.
    m_neighbours.blockers(m_model.engine(), this, [this, again](const std::optional<EngineBusy::Blocker>& found) {
        if (found) {
            again();
            return;
        }
        installEngine(Quiet::Yes, [this](bool installed) {
            if (installed) {
                // The task counts as running until the readiness refresh has ended.
                m_neighbours.refreshReadiness([this] { endRetry(); });
                return;
            }
            // Reached after a failed install and also when installEngine turned the request away.
            retryAfterFailure();
        });
    });
}

void EngineInstallation::retryAfterFailure()
{
    const std::chrono::seconds pause = m_backoff;
    // Successive pauses are 60, 120, 240, 480, 960 and then 1800 s, since 1920 is over the cap.
    // The usual 60 s wait follows each, so the next turn comes 120 s after the first failure and
    // 180 s after the second.
    m_backoff = std::min(m_backoff * 2, kLongestBackoff);
    m_neighbours.wait(pause, this, [this] {
        if (m_retryCancelled)
            return;
        m_neighbours.wait(kRetryPause, this, [this] { retryTurn(); });
    });
}

} // namespace orvane
