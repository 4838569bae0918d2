#pragma once

#include "app/wiring/ReadinessProductsLink.h"
#include "core/ModelRun.h"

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
class ReadinessArea;
class ReadinessGate;
class ReadinessScreenNeighbours;
class RunnerReadinessChecks;
} // namespace orvane

namespace orvane::app {

class SurfaceFactory;

// The readiness checks in the running application: the probes over the model, the runner, and
// the readiness screen with the operations its fixes start. The products' side (the gate every
// launch asks, the engine's installation and stop) is handed to it once made; it hands the
// products its checks and files an install that fails for no known reason as an incident
// report. Made before the model's run, whose options it joins; then it belongs to the run and
// goes with it, before the model. Main thread.
class ReadinessWiring final : public QObject, public ProductsReadinessSide {
    Q_OBJECT
public:
    // `model` outlives this.
    explicit ReadinessWiring(AppModel& model);
    ~ReadinessWiring() override;

    // The products' side, which outlives this object's use of it; once, before the run.
    void meetProducts(ReadinessProductsSide& products);
    // The readiness refresh goes into the run's options.
    void joinRun(ModelRun::Options& options);
    // The run made with those options takes this object; the chats answer the start gates.
    void attach(ModelRun& run, QPointer<ChatArea> chats);
    // The readiness screen.
    void registerSurfaces(SurfaceFactory& factory);

    // The products' gate; only once the products have been met.
    [[nodiscard]] ReadinessGate& gate() const;
    // The products' side; none before they have been met.
    [[nodiscard]] ReadinessProductsSide* products() const { return m_productsSide; }
    [[nodiscard]] ReadinessArea& readiness() const { return *m_area; }
    // The operations the readiness screen's fixes start; the phone starts the same ones.
    [[nodiscard]] ReadinessScreenNeighbours& fixes() const;

    [[nodiscard]] ReadinessChecks& checks() const override;
    void fileIncident(const QString& code, const QString& message) override;

signals:
    // What holds the engine, or what is done to it, changed.
    void engineWorkChanged();

private:
    // The folder checks again, when any checks ran or are running.
    void checkFoldersAgain();

    class ScreenSide;

    AppModel& m_model;
    ReadinessProductsSide* m_productsSide = nullptr;
    QPointer<ChatArea> m_chats;
    std::unique_ptr<ModelProbeNeighbours> m_probes;
    std::unique_ptr<ReadinessArea> m_area;
    std::unique_ptr<RunnerReadinessChecks> m_checks;
    std::unique_ptr<ScreenSide> m_screenSide;
    // The incident reports over the shared outbox, for the installation's failures.
    std::unique_ptr<ModelIncidentNeighbours> m_incidentSide;
    std::unique_ptr<ModelOutboxNeighbours> m_outboxSide;
    std::unique_ptr<OutboxIncidentSink> m_sink;
    std::unique_ptr<IncidentReports> m_reports;
    // Products or their folders changed this turn: the checks run again once it ends, when
    // the folders they connect are not those last seen.
    QTimer m_productsChanged;
    QStringList m_checkedFolders;
    // A change seen while the engine was being installed waits for the install's end.
    bool m_foldersAfterInstall = false;
};

} // namespace orvane::app
