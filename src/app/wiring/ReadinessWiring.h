#pragma once

#include "core/ModelRun.h"
#include "engine/client/EngineInstaller.h"
#include "products/ProductLookups.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvane {
class AppModel;
class ChatArea;
class IncidentReports;
class ModelIncidentNeighbours;
class ModelOutboxNeighbours;
class ModelProbeNeighbours;
class OutboxIncidentSink;
class ProductsArea;
class ReadinessArea;
class ReadinessGate;
class ReadinessScreenNeighbours;
class RunnerReadinessChecks;
struct BacklogTask;
} // namespace orvane

namespace orvane::app {

class SurfaceFactory;

// The readiness checks and the products area in the running application: the probes over the
// model, the runner, the gate every launch asks, the engine's installation and revivals, and
// the readiness screen with the operations its fixes start. An install that fails for no known
// reason is filed as an incident report. Made before the model's run, whose options it joins;
// then it belongs to the run and goes with it, before the model. Main thread.
class ReadinessWiring final : public QObject {
    Q_OBJECT
public:
    using Launch = std::function<void(const BacklogTask& task)>;
    using Installer = std::function<void(QObject* context, std::function<void(const EngineInstaller::Outcome&)> done)>;

    // `model` outlives this. `installer` runs the engine's installer: the real one when empty.
    explicit ReadinessWiring(AppModel& model, Installer installer = {});
    ~ReadinessWiring() override;

    // The products area's refresh reaction, the start's engine install and the readiness
    // refresh go into the run's options.
    void joinRun(ModelRun::Options& options);
    // The run made with those options takes this object; the chats answer the start gates.
    void attach(ModelRun& run, QPointer<ChatArea> chats);
    // The readiness screen.
    void registerSurfaces(SurfaceFactory& factory);

    // Where released and re-gated tasks go; nothing launches while none is set.
    void setLaunch(Launch launch) { m_launch = std::move(launch); }

    [[nodiscard]] ProductsArea& products() const { return *m_products; }
    [[nodiscard]] ReadinessGate& gate() const;
    [[nodiscard]] ProductLookups lookups() const;
    [[nodiscard]] ReadinessArea& readiness() const { return *m_area; }
    // The operations the readiness screen's fixes start; the phone starts the same ones.
    [[nodiscard]] ReadinessScreenNeighbours& fixes() const;

signals:
    // What holds the engine, or what is done to it, changed.
    void engineWorkChanged();

private:
    // The folder checks again, when any checks ran or are running.
    void checkFoldersAgain();

    class AreaSide;
    class ScreenSide;
    class InstallSide;

    AppModel& m_model;
    Launch m_launch;
    QPointer<ChatArea> m_chats;
    std::unique_ptr<ModelProbeNeighbours> m_probes;
    std::unique_ptr<ReadinessArea> m_area;
    std::unique_ptr<RunnerReadinessChecks> m_checks;
    std::unique_ptr<AreaSide> m_areaSide;
    std::unique_ptr<ScreenSide> m_screenSide;
    // The incident reports over the shared outbox, for the installation's failures.
    std::unique_ptr<ModelIncidentNeighbours> m_incidentSide;
    std::unique_ptr<ModelOutboxNeighbours> m_outboxSide;
    std::unique_ptr<OutboxIncidentSink> m_sink;
    std::unique_ptr<IncidentReports> m_reports;
    // Last, so it goes first: it calls into the checks and the sides above.
    std::unique_ptr<ProductsArea> m_products;
    // Products or their folders changed this turn: the checks run again once it ends, when
    // the folders they connect are not those last seen.
    QTimer m_productsChanged;
    QStringList m_checkedFolders;
    // A change seen while the engine was being installed waits for the install's end.
    bool m_foldersAfterInstall = false;
};

} // namespace orvane::app
