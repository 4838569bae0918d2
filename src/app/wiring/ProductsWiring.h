#pragma once

#include "app/wiring/ReadinessProductsLink.h"
#include "core/ModelRun.h"
#include "engine/client/EngineInstaller.h"
#include "products/ProductLookups.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvane {
class AppModel;
class ChatArea;
class ProductsArea;
struct BacklogTask;
} // namespace orvane

namespace orvane::app {

// The products area in the running application: the revivals, the engine's installation with
// its retry, the stop before an install and the readiness gate, over the checks the readiness
// side hands it. Released tasks go to the launch it is given, an engine update stops runs
// through the chats. Made before the model's run, whose options it joins; then it belongs to
// the run and goes with it. Main thread.
class ProductsWiring final : public QObject, public ReadinessProductsSide {
    Q_OBJECT
public:
    using Launch = std::function<void(const BacklogTask& task)>;
    using Installer = std::function<void(QObject* context, std::function<void(const EngineInstaller::Outcome&)> done)>;

    // `model` and `readiness` outlive this. `installer` runs the engine's installer: the real
    // one when empty.
    ProductsWiring(AppModel& model, ProductsReadinessSide& readiness, Installer installer = {});
    ~ProductsWiring() override;

    // The area's refresh reaction and the start's engine install go into the run's options.
    void joinRun(ModelRun::Options& options);
    // The run made with those options takes this object; the chats stop runs for an update and
    // wait while the engine is busy. Attached before the readiness wiring, it goes first.
    void attach(ModelRun& run, QPointer<ChatArea> chats);

    // Where released and re-gated tasks go; nothing launches while none is set.
    void setLaunch(Launch launch) { m_launch = std::move(launch); }

    [[nodiscard]] ProductsArea& area() const { return *m_products; }
    [[nodiscard]] ProductLookups lookups() const;

    [[nodiscard]] ReadinessGate& gate() const override;
    [[nodiscard]] EngineInstallation& installation() const override;
    [[nodiscard]] EngineStop& engineStop() const override;
    [[nodiscard]] EngineWorkGuard& engineWork() const override;

private:
    class AreaSide;
    class InstallSide;

    Launch m_launch;
    QPointer<ChatArea> m_chats;
    std::unique_ptr<AreaSide> m_areaSide;
    // Last, so it goes first: it calls into the side above.
    std::unique_ptr<ProductsArea> m_products;
};

} // namespace orvane::app
