#pragma once

#include "core/EngineWorkGuard.h"
#include "core/ModelRun.h"
#include "products/EngineInstallation.h"
#include "products/EngineRevivals.h"
#include "products/EngineStop.h"
#include "products/ProductLookups.h"
#include "products/ReadinessGate.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace orvane {

class ChatModel;

// What the products area asks of the areas above it: the task launch lives in task dispatch.
class ProductsAreaNeighbours {
public:
    virtual ~ProductsAreaNeighbours() = default;
    // Starts launching the task; the launch asks the readiness gate first.
    virtual void launch(const BacklogTask& task) = 0;
    // Stops a folder's engine run before an engine update; the chats' stop does it. Without
    // one nothing is stopped, so nothing is installed over it.
    virtual void stopEngineRun(const QString& projectPath, const QString& session, std::function<void(StopOutcome)> done)
    {
        (void)projectPath;
        (void)session;
        done(StopOutcome{StopOutcome::Kind::Failed, QString()});
    }
};

// The products area wired to one model and its run: the revival of stalled instances after
// every refresh, the engine installation with its retry, and the readiness gate over the
// readiness checks, each handed the others it needs. Made before the run (its refresh
// reaction goes into the run's options), attached once the run exists. Main thread.
class ProductsArea final : public QObject, public EngineWorkGuard {
    Q_OBJECT
public:
    // `checks` and `neighbours` outlive the area; `install` the real installation when null.
    ProductsArea(ChatModel& model, ReadinessChecks& checks, ProductsAreaNeighbours& neighbours,
                 std::unique_ptr<EngineInstallNeighbours> install = nullptr, QObject* parent = nullptr);
    ~ProductsArea() override;

    // Puts the area's refresh reaction before the reactions the options already carry.
    void joinRun(ModelRun::Options& options);
    // The run whose refresh follows each revival attempt.
    void attach(ModelRun& run);
    // The background part of the application's start: the quiet install, the readiness
    // refresh, and, while the engine is missing or out of date, the readiness screen and the
    // retry.
    void start();

    [[nodiscard]] ProductLookups lookups() const { return ProductLookups(m_model); }
    [[nodiscard]] EngineRevivals& revivals() const { return *m_revivals; }
    [[nodiscard]] EngineInstallation& installation() const { return *m_installation; }
    [[nodiscard]] ReadinessGate& gate() const { return *m_gate; }
    [[nodiscard]] EngineStop& engineStop() const { return *m_stop; }

    // Installing, or stopping work for an install: launches, chat sessions and automation
    // runs wait meanwhile.
    [[nodiscard]] bool engineBusy() const override;
    void whenEngineFree(QObject* context, std::function<void()> work) override;

signals:
    // The engine came free, or stopped being so.
    void engineWorkChanged();

private:
    class RevivalSide;
    class InstallSide;
    class GateSide;
    class StopSide;

    void engineWorkMayHaveChanged();

    ChatModel& m_model;
    ProductsAreaNeighbours& m_neighbours;
    QPointer<ModelRun> m_run;
    std::unique_ptr<RevivalSide> m_revivalSide;
    std::unique_ptr<EngineInstallNeighbours> m_installSide;
    std::unique_ptr<GateSide> m_gateSide;
    std::unique_ptr<StopSide> m_stopSide;
    std::unique_ptr<EngineRevivals> m_revivals;
    std::unique_ptr<EngineInstallation> m_installation;
    std::unique_ptr<ReadinessGate> m_gate;
    std::unique_ptr<EngineStop> m_stop;
    bool m_wasBusy = false;
    // Work waiting for the engine to come free, in the order it asked.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_waiting;
};

} // namespace orvane
