#pragma once

#include "core/ModelRun.h"
#include "products/EngineInstallation.h"
#include "products/EngineRevivals.h"
#include "products/ProductLookups.h"
#include "products/ReadinessGate.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace orvane {

class AppModel;

// What the products area asks of the areas above it: the task launch lives in task dispatch.
class ProductsAreaNeighbours {
public:
    virtual ~ProductsAreaNeighbours() = default;
    // Starts launching the task; the launch asks the readiness gate first.
    virtual void launch(const BacklogTask& task) = 0;
};

// The products area wired to one model and its run: the revival of stalled instances after
// every refresh, the engine installation with its retry, and the readiness gate over the
// readiness checks, each handed the others it needs. Made before the run (its refresh
// reaction goes into the run's options), attached once the run exists. Main thread.
class ProductsArea final : public QObject {
    Q_OBJECT
public:
    // `checks` and `neighbours` outlive the area; `install` the real installation when null.
    ProductsArea(AppModel& model, ReadinessChecks& checks, ProductsAreaNeighbours& neighbours,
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

private:
    class RevivalSide;
    class InstallSide;
    class GateSide;

    AppModel& m_model;
    ProductsAreaNeighbours& m_neighbours;
    QPointer<ModelRun> m_run;
    std::unique_ptr<RevivalSide> m_revivalSide;
    std::unique_ptr<EngineInstallNeighbours> m_installSide;
    std::unique_ptr<GateSide> m_gateSide;
    std::unique_ptr<EngineRevivals> m_revivals;
    std::unique_ptr<EngineInstallation> m_installation;
    std::unique_ptr<ReadinessGate> m_gate;
    bool m_wasInstalling = false;
};

} // namespace orvane
