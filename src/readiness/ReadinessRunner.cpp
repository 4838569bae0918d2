/*
 * Drives one readiness run at a time and sorts its results. run builds a pass with a list of
 * steps; advance starts one step and is called again by that step's answer, until finish publishes
 * the collected list. The two sign-in steps look the program up first and then go through
 * signInCheck, which answers from the probe memory or asks live and has record update and save
 * that memory. The queries at the end are pure functions over a list of checks.
 */
#include "readiness/ReadinessRunner.h"

#include "model/common/RunContext.h"
#include "model/common/UiText.h"
#include "persistence/AppSettingsStore.h"

#include <QSettings>

#include <utility>
#include <vector>

namespace orvane {

namespace {

// These ids also key the saved probe memory, so a renamed one no longer finds its old verdict.
const QString kClaudeAuth = QStringLiteral("claude-auth");
const QString kCodexAuth = QStringLiteral("codex-auth");

PreflightCheck notInstalled(const QString& id, const char* title, const char* detail, const char* agent)
{
    PreflightCheck check;
    check.id = id;
    check.titleKey = textKey(title);
    check.detailKey = textKey(detail);
    check.status = PreflightCheck::Status::Missing;
    check.evidence = uiText("not on PATH");
    // This gate together with Missing makes the check one of blockersOf.
    check.gate = PreflightCheck::Gate::AllWork;
    check.fix = PreflightFix::withItems(PreflightFix::Kind::InstallAgent, {QString::fromLatin1(agent)});
    return check;
}

} // namespace

QDateTime StandardReadinessNeighbours::now() const { return QDateTime::currentDateTimeUtc(); }

void StandardReadinessNeighbours::saveMemory(const ProbeMemory& memory)
{
    AppSettingsStore::setValuesLater(memory.storedValues());
}

ProbeMemory StandardReadinessNeighbours::loadMemory()
{
    const auto defaults = AppSettingsStore::userDefaults();
    return ProbeMemory::load(*defaults);
}

// The state of one run, shared by the callbacks of its steps. It lives as long as a step still
// holds its continuation, and its list stays unseen until finish.
struct ReadinessRunner::ProbePass {
    using Step = std::function<void(std::function<void()> next)>;
    QList<PreflightCheck> list;
    bool askLive = true;
    std::function<void()> done;
    std::vector<Step> steps;
    std::size_t next = 0;
};

ReadinessRunner::ReadinessRunner(ReadinessProbes& probes, ReadinessNeighbours& neighbours, ProbeMemory memory, QObject* parent)
    : QObject(parent)
    , m_probes(probes)
    , m_neighbours(neighbours)
    , m_memory(std::move(memory))
{
}

ReadinessRunner::~ReadinessRunner() = default;

bool ReadinessRunner::isUnderTests() { return RunContext::underTests(); }

PreflightCheck ReadinessRunner::claudeNotInstalled()
{
    return notInstalled(kClaudeAuth, "Claude is not installed",
                        "Orvane runs work through the Claude CLI on your subscription, and cannot start any work "
                        "without it. Homebrew has the signed build.",
                        "claude-code");
}

PreflightCheck ReadinessRunner::codexNotInstalled()
{
    return notInstalled(kCodexAuth, "Codex is not installed",
                        "Codex independently reviews finished work before you see it. Homebrew has the build OpenAI "
                        "signed and Apple notarised.",
                        "codex");
}

void ReadinessRunner::run(UseMemory useMemory, std::function<void()> done)
{
    // A second run would share m_memory and overwrite the first one's list, so it is turned away
    // before anything changes.
    if (m_running) {
        if (done)
            done();
        return;
    }
    m_running = true;
    emit changed(Aspect::Running);

    auto run = std::make_shared<ProbePass>();
    run->done = std::move(done);
    if (useMemory == UseMemory::Yes) {
        const auto oldest = m_memory.oldestVerdict({kClaudeAuth, kCodexAuth});
        // One decision covers both agents, by the older verdict. If Claude's is 25 hours old and
        // Codex's 2 hours, both are asked live; so they are when either has no verdict.
        run->askLive = !oldest || oldest->msecsTo(m_neighbours.now()) >= ProbeMemory::kFreshSeconds * 1000;
    }

    // Each step appends what its probe found and then lets the next one start.
    ProbePass* r = run.get();
    // The steps are stored inside the pass, so they hold a plain pointer to it; a shared one would
    // make the pass own itself and never be freed. The pointer stays good because the continuation
    // from advance holds the shared one.
    auto one = [r](std::function<void()> next) {
        return [r, next = std::move(next)](PreflightCheck check) {
            r->list.append(std::move(check));
            next();
        };
    };
    // Builds a sign-in step: look the program up, then check the account. A program that is not
    // found gets the ready-made missing check, and the probe memory is left as it was.
    auto agent = [this, r, one](const QString& program, const QString& id, PreflightCheck missing,
                                std::function<void(ReadinessProbes::One)> live) {
        return [this, r, one, program, id, missing = std::move(missing), live = std::move(live)](std::function<void()> next) {
            m_probes.commandPath(program, [this, r, one, id, missing, live, next](const QString& path) {
                if (path.isEmpty()) {
                    r->list.append(missing);
                    next();
                    return;
                }
                signInCheck(id, r->askLive, live, one(next));
            });
        };
    };
    // The order here is the order of the published list, since each step appends before the next
    // one starts.
    run->steps = {
        [this, one](auto next) { m_probes.engine(one(std::move(next))); },
        agent(QStringLiteral("claude"), kClaudeAuth, claudeNotInstalled(),
              [this](ReadinessProbes::One done) { m_probes.claudeSignIn(std::move(done)); }),
        agent(QStringLiteral("codex"), kCodexAuth, codexNotInstalled(),
              [this](ReadinessProbes::One done) { m_probes.codexSignIn(std::move(done)); }),
        [this, r](auto next) {
            m_probes.codexUpdate([r, next](std::optional<PreflightCheck> check) {
                if (check)
                    r->list.append(std::move(*check));
                // Called with or without a check; otherwise the run would stop here and stay
                // marked as running.
                next();
            });
        },
        [this, r](auto next) {
            m_probes.tools([r, next](QList<PreflightCheck> checks) {
                r->list.append(std::move(checks));
                next();
            });
        },
        [this, one](auto next) { m_probes.gitHub(one(std::move(next))); },
        [this, one](auto next) { m_probes.folders(one(std::move(next))); },
        [this, one](auto next) { m_probes.claudeSetup(one(std::move(next))); },
        [this, one](auto next) { m_probes.folderTrust(one(std::move(next))); },
        [this, one](auto next) { m_probes.accessibility(one(std::move(next))); },
        [this, one](auto next) { m_probes.screenRecording(one(std::move(next))); },
        [this, one](auto next) { m_probes.oldCopy(one(std::move(next))); },
        [this, one](auto next) { m_probes.browser(one(std::move(next))); },
        [this, one](auto next) { m_probes.notifications(one(std::move(next))); },
        [this, one](auto next) { m_probes.keyring(one(std::move(next))); },
        [this, one](auto next) { m_probes.microphone(one(std::move(next))); },
    };
    advance(run);
}

void ReadinessRunner::advance(const std::shared_ptr<ProbePass>& run)
{
    if (run->next == run->steps.size()) {
        finish(run);
        return;
    }
    // The index moves on before the step starts, because a probe may answer at once and re-enter
    // advance from inside this call. Moved afterwards, the same step would start again.
    const ProbePass::Step& step = run->steps[run->next++];
    auto answered = std::make_shared<bool>(false);
    // The continuation holds the pass, which keeps it alive while a probe waits for its child
    // process. If the runner is gone by then, the pass ends here and its done callback is not
    // called.
    step([this, alive = std::weak_ptr<bool>(m_alive), run, answered] {
        // A probe that answers twice does not run the rest twice.
        if (*answered || !alive.lock())
            return;
        *answered = true;
        advance(run);
    });
}

void ReadinessRunner::finish(const std::shared_ptr<ProbePass>& run)
{
    // Listeners told of the new checks still see running as true and the previous lastRun; each
    // value is set just before its own signal.
    m_checks = std::move(run->list);
    emit changed(Aspect::Checks);
    m_running = false;
    emit changed(Aspect::Running);
    // The time the run ended, not the time it began.
    m_lastRun = m_neighbours.now();
    emit changed(Aspect::LastRun);
    // Comes last, with m_running already false, so the callback may start another run.
    if (run->done)
        run->done();
}

void ReadinessRunner::signInCheck(const QString& id, bool askLive, const std::function<void(ReadinessProbes::One)>& live,
                                  ReadinessProbes::One done)
{
    // Taken before the probe starts and stored as the verdict's date. A probe begun at 09:00 and
    // answered at 09:01 therefore counts as a day old at 09:00.
    const QDateTime start = m_neighbours.now();
    if (!askLive) {
        // The age is tested again for this id, as time has passed since run decided; a verdict
        // that ran out meanwhile falls through to the live probe. A remembered answer skips
        // record, so using it does not prolong its day.
        if (const auto verdict = m_memory.freshVerdict(id, start)) {
            PreflightCheck check;
            check.id = verdict->id;
            check.titleKey = verdict->titleKey;
            check.detailKey = verdict->detailKey;
            check.evidence = verdict->evidence;
            // Only ready verdicts are remembered, so the status need not be stored.
            check.status = PreflightCheck::Status::Ready;
            check.gate = PreflightCheck::Gate::AllWork;
            done(std::move(check));
            return;
        }
    }
    live([this, alive = std::weak_ptr<bool>(m_alive), id, start, done = std::move(done)](PreflightCheck check) {
        if (!alive.lock())
            return;
        // Must come before done, which moves the check away.
        record(id, check, start);
        done(std::move(check));
    });
}

void ReadinessRunner::record(const QString& id, const PreflightCheck& check, const QDateTime& start)
{
    if (check.status == PreflightCheck::Status::Ready) {
        // Filed under check.id, while lookups use id, so a live probe has to answer with the id it
        // was asked for.
        m_memory.recordReady({check.id, check.titleKey, check.detailKey, check.evidence, start});
        emit changed(Aspect::Memory);
        // erase returns how many entries it removed, so the signal is sent only if there was a
        // failure to clear.
        if (m_lastFailure.erase(id) > 0)
            emit changed(Aspect::LastFailure);
    } else {
        // Every status but Ready lands here, Unknown included, so an unclear answer also drops the
        // remembered verdict.
        m_memory.recordFailure(id, start);
        emit changed(Aspect::Memory);
        m_lastFailure.insert_or_assign(id, check);
        emit changed(Aspect::LastFailure);
    }
    m_neighbours.saveMemory(m_memory);
}

ReadinessGaps ReadinessRunner::gapsOf(const QList<PreflightCheck>& checks)
{
    ReadinessGaps gaps;
    for (const PreflightCheck& check : checks) {
        // Checking is not yet an answer and is left out; Missing and Unknown both count as gaps.
        if (check.status == PreflightCheck::Status::Ready || check.status == PreflightCheck::Status::Checking)
            continue;
        switch (check.gate) {
        case PreflightCheck::Gate::AllWork: gaps.allWork.append(check.title()); break;
        case PreflightCheck::Gate::PullRequests: gaps.pullRequests.append(check.title()); break;
        case PreflightCheck::Gate::AppDriving: gaps.appDriving.append(check.title()); break;
        case PreflightCheck::Gate::AffectedWork: gaps.affectedWork.append(check.title()); break;
        case PreflightCheck::Gate::Convenience: break;
        }
    }
    return gaps;
}

QList<PreflightCheck> ReadinessRunner::blockersOf(const QList<PreflightCheck>& checks)
{
    QList<PreflightCheck> found;
    for (const PreflightCheck& check : checks) {
        if (check.gate == PreflightCheck::Gate::AllWork && check.status == PreflightCheck::Status::Missing)
            found.append(check);
    }
    return found;
}

QList<PreflightCheck> ReadinessRunner::unconfirmedOf(const QList<PreflightCheck>& checks)
{
    QList<PreflightCheck> found;
    for (const PreflightCheck& check : checks) {
        if (check.gate == PreflightCheck::Gate::AllWork && check.status == PreflightCheck::Status::Unknown)
            found.append(check);
    }
    return found;
}

// Wider than gapsOf: Convenience checks are listed here, and so are those still Checking.
QList<PreflightCheck> ReadinessRunner::limitsOf(const QList<PreflightCheck>& checks)
{
    QList<PreflightCheck> found;
    for (const PreflightCheck& check : checks) {
        if (check.gate != PreflightCheck::Gate::AllWork && check.status != PreflightCheck::Status::Ready)
            found.append(check);
    }
    return found;
}

} // namespace orvane
