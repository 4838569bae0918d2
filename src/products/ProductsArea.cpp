/*
 * Ties engine revival, installation, the readiness gate and the engine stop together through small
 * adapters that refer back to the area, so that the parts reach each other only through it. While
 * an install or a stop is under way the engine counts as busy, and work given to whenEngineFree is
 * held; once both are over, the gate is told first and the held work follows. At start the engine
 * is installed, readiness is refreshed, and the user is led to the preflight page if the engine is
 * still not usable.
 */
#include "products/ProductsArea.h"

#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "core/services/AutomationDoor.h"
#include "engine/client/EngineWorkers.h"
#include "engine/files/InstanceNames.h"
#include "products/EngineParts.h"
#include "products/ProductsRefreshNeighbours.h"

namespace orvane {

// The engine's revive command and the run's refresh.
class ProductsArea::RevivalSide final : public EngineRevivalNeighbours {
public:
    explicit RevivalSide(ProductsArea& area)
        : m_area(area)
    {
    }
    void reviveWorker(const QString& projectPath, QObject* context, std::function<void(const CommandResult&)> done) override
    {
        // A task run this application dispatched keeps its secret in the session brought back.
        const std::optional<QString> secret =
            m_area.m_model.automationDoor().runSecrets().secretOfInstance(InstanceNames::folderKey(projectPath));
        engineWorkers(m_area.m_model).reviveWorker(projectPath, context, std::move(done), secret);
    }
    void refresh(std::function<void()> done) override
    {
        // The run is known only after attach; before that there is nothing to refresh, but done is
        // still called so that whoever waits for it goes on.
        if (m_area.m_run)
            m_area.m_run->refresh(Refresher::Full::No, std::move(done));
        else if (done)
            done();
    }

private:
    ProductsArea& m_area;
};

// The real installation, whose readiness refresh is the area's gate.
class ProductsArea::InstallSide final : public EngineInstallNeighbours {
public:
    explicit InstallSide(ProductsArea& area)
        : m_area(area)
    {
    }
    void refreshReadiness(std::function<void()> done) override
    {
        m_area.m_gate->refreshReadiness(ReadinessGate::Force::No, ReadinessGate::Routine::Yes, std::move(done));
    }

private:
    ProductsArea& m_area;
};

// The launch of the areas above, and the installation's state.
class ProductsArea::GateSide final : public ReadinessGateNeighbours {
public:
    explicit GateSide(ProductsArea& area)
        : m_area(area)
    {
    }
    void launch(const BacklogTask& task) override { m_area.m_neighbours.launch(task); }
    void refreshEngineBlocker(std::function<void()> done) override
    {
        m_area.m_installation->refreshEngineBlocker(std::move(done));
    }
    // A stop made for the engine counts as installing too, so the gate gets the same answer
    // through both phases.
    bool installingEngine() const override { return m_area.engineBusy(); }

private:
    ProductsArea& m_area;
};

// Runs are stopped by the areas above; readiness refreshes as if the user asked.
class ProductsArea::StopSide final : public EngineUpdateStopNeighbours {
public:
    explicit StopSide(ProductsArea& area)
        : m_area(area)
    {
    }
    void stopEngineRun(const QString& projectPath, const QString& session, std::function<void(StopOutcome)> done) override
    {
        m_area.m_neighbours.stopEngineRun(projectPath, session, std::move(done));
    }
    void refreshReadiness(std::function<void()> done) override
    {
        m_area.m_gate->refreshReadiness(ReadinessGate::Force::Yes, ReadinessGate::Routine::No, std::move(done));
    }

private:
    ProductsArea& m_area;
};

ProductsArea::ProductsArea(ChatModel& model, ReadinessChecks& checks, ProductsAreaNeighbours& neighbours,
                           std::unique_ptr<EngineInstallNeighbours> install, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_neighbours(neighbours)
    , m_revivalSide(std::make_unique<RevivalSide>(*this))
    , m_installSide(install ? std::move(install) : std::make_unique<InstallSide>(*this))
    , m_gateSide(std::make_unique<GateSide>(*this))
    , m_stopSide(std::make_unique<StopSide>(*this))
{
    // The adapters already exist but reach into members that are filled one by one here:
    // InstallSide uses m_gate, and GateSide uses m_installation and, through engineBusy, m_stop.
    // No part may call its adapter from its constructor, and m_installation has to be made before
    // m_stop, which takes it.
    m_revivals = std::make_unique<EngineRevivals>(model, *m_revivalSide);
    m_installation = std::make_unique<EngineInstallation>(model, *m_installSide);
    m_gate = std::make_unique<ReadinessGate>(model, checks, *m_gateSide);
    m_stop = std::make_unique<EngineStop>([&model](ToastMessage toast) { model.postToast(std::move(toast)); },
                                          *m_installation, *m_stopSide);
    connect(m_installation.get(), &EngineInstallation::changed, this, &ProductsArea::engineWorkMayHaveChanged);
    connect(m_stop.get(), &EngineStop::changed, this, &ProductsArea::engineWorkMayHaveChanged);
    // The poll loop's turn empties the model's stamp: a routine refresh runs, and the last
    // verdict gates meanwhile.
    model.whenChanged(ChatModel::Change::ReadinessCheckedAt, this, [this] {
        // A stamp that was just set needs no answer, and before the gate's first check there is no
        // verdict to mark stale.
        if (m_model.readinessCheckedAt() || !m_gate->checkedAt())
            return;
        m_gate->markStale();
        m_gate->refreshReadiness(ReadinessGate::Force::No, ReadinessGate::Routine::Yes);
    });
}

ProductsArea::~ProductsArea() = default;

bool ProductsArea::engineBusy() const
{
    return m_installation->installingEngine() || m_stop->stoppingForEngine();
}

// Free engine: the work runs at once, inside this call. Busy engine: it is queued in order of
// arrival and runs later from engineWorkMayHaveChanged. Pass a living context, since queued work
// whose context is null or gone by then is dropped.
void ProductsArea::whenEngineFree(QObject* context, std::function<void()> work)
{
    if (!engineBusy()) {
        work();
        return;
    }
    m_waiting.emplace_back(QPointer<QObject>(context), std::move(work));
}

void ProductsArea::engineWorkMayHaveChanged()
{
    const bool busy = engineBusy();
    // Both parts report here, but only a flip of the combined state counts. If an install begins
    // before the stop ends, busy stays true throughout and the held work is not let go in between.
    if (busy == m_wasBusy)
        return;
    // Stored before the signal, so that a listener whose action leads back here is compared with
    // the new state.
    m_wasBusy = busy;
    emit engineWorkChanged();
    if (busy)
        return;
    // What was held while the engine's scripts were replaced goes again, tasks first.
    m_gate->engineInstallEnded();
    // The list is emptied before the loop because the work, and the loop itself, may append to
    // m_waiting, which would invalidate an iteration over it.
    auto waiting = std::exchange(m_waiting, {});
    for (auto& [context, work] : waiting) {
        // A piece of work may start an install of its own: the rest waits for that one too.
        if (engineBusy()) {
            // With A, B and C held and A starting an install, B and C go back in that order and
            // run when the engine is next free.
            m_waiting.emplace_back(std::move(context), std::move(work));
            continue;
        }
        if (context)
            work();
    }
}

void ProductsArea::joinRun(ModelRun::Options& options)
{
    // Neighbours already set in the options are moved into the new object and not lost; a second
    // call would wrap the first one's result.
    options.neighbours = std::make_unique<ProductsRefreshNeighbours>(*m_revivals, std::move(options.neighbours));
}

void ProductsArea::attach(ModelRun& run)
{
    // Not owned. From now on the refresh asked for by a revival goes to this run.
    m_run = &run;
}

void ProductsArea::start()
{
    // Both callbacks may arrive after the area is gone, so each checks this guard before touching
    // a member.
    QPointer<ProductsArea> self(this);
    // The install's own result is ignored; what counts is the engine state read once the readiness
    // refresh is done.
    m_installation->installEngine(EngineInstallation::Quiet::Yes, [self](bool) {
        if (!self)
            return;
        self->m_gate->refreshReadiness(ReadinessGate::Force::No, ReadinessGate::Routine::Yes, [self] {
            if (!self)
                return;
            const EngineInstaller::State state = self->m_installSide->engineState();
            // Ready and Development end the start quietly; any other state opens the preflight
            // page and starts the retry task.
            if (std::holds_alternative<EngineInstaller::Ready>(state)
                || std::holds_alternative<EngineInstaller::Development>(state))
                return;
            self->m_model.navigation().navigate(Route::of(Route::Kind::Preflight));
            self->m_installation->startRetryTask();
        });
    });
}

} // namespace orvane
