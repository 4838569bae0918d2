#include "app/wiring/ProductsWiring.h"

#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "chat/sessions/ChatAnswerStop.h"
#include "chat/sessions/ChatSessions.h"
#include "model/common/Log.h"
#include "products/ProductsArea.h"

namespace orvane::app {

// Released tasks go to whoever launches them.
class ProductsWiring::AreaSide final : public ProductsAreaNeighbours {
public:
    explicit AreaSide(ProductsWiring& wiring)
        : m_wiring(wiring)
    {
    }
    void launch(const BacklogTask& task) override
    {
        if (m_wiring.m_launch)
            m_wiring.m_launch(task);
        else
            qCWarning(lcLifecycle) << "a task released by the readiness gate has nowhere to launch";
    }
    // An engine update stops runs through the chats' stop, which ends the session too.
    void stopEngineRun(const QString& projectPath, const QString& session, std::function<void(StopOutcome)> done) override
    {
        if (!m_wiring.m_chats) {
            ProductsAreaNeighbours::stopEngineRun(projectPath, session, std::move(done));
            return;
        }
        m_wiring.m_chats->sessions().stops().stopEngineRun(
            projectPath, session, [done = std::move(done)](const EngineStopOutcome& outcome) {
                switch (outcome.kind) {
                case EngineStopOutcome::Kind::Stopped:
                    done(StopOutcome{StopOutcome::Kind::Stopped, {}});
                    return;
                case EngineStopOutcome::Kind::StillRegistered:
                    done(StopOutcome{StopOutcome::Kind::StillRunning, {}});
                    return;
                case EngineStopOutcome::Kind::SessionStillOpen:
                    done(StopOutcome{StopOutcome::Kind::SessionOpen, {}});
                    return;
                case EngineStopOutcome::Kind::Failed:
                    done(StopOutcome{StopOutcome::Kind::Failed, outcome.message});
                    return;
                }
            });
    }

private:
    ProductsWiring& m_wiring;
};

// The products' own installation, with what products cannot reach: a failure goes to the
// readiness side's incident reports, and the readiness refresh after an install through the gate.
class ProductsWiring::InstallSide final : public EngineInstallNeighbours {
public:
    InstallSide(ProductsWiring& wiring, ProductsReadinessSide& readiness, Installer installer)
        : m_wiring(wiring)
        , m_readiness(readiness)
        , m_installer(std::move(installer))
    {
    }
    void install(QObject* context, std::function<void(const EngineInstaller::Outcome&)> done) override
    {
        if (m_installer)
            m_installer(context, std::move(done));
        else
            EngineInstallNeighbours::install(context, std::move(done));
    }
    void refreshReadiness(std::function<void()> done) override
    {
        m_wiring.gate().refreshReadiness(ReadinessGate::Force::No, ReadinessGate::Routine::Yes, std::move(done));
    }
    // No chat, no repair: the report stands alone under an id of its own.
    void fileIncident(const QString& code, const QString& message) override { m_readiness.fileIncident(code, message); }

private:
    ProductsWiring& m_wiring;
    ProductsReadinessSide& m_readiness;
    Installer m_installer;
};

ProductsWiring::ProductsWiring(AppModel& model, ProductsReadinessSide& readiness, Installer installer)
    : m_areaSide(std::make_unique<AreaSide>(*this))
    , m_products(std::make_unique<ProductsArea>(model, readiness.checks(), *m_areaSide,
                                                std::make_unique<InstallSide>(*this, readiness, std::move(installer))))
{
}

ProductsWiring::~ProductsWiring() = default;

void ProductsWiring::joinRun(ModelRun::Options& options)
{
    m_products->joinRun(options);
    QPointer<ProductsWiring> self(this);
    // Only one install may run at start: the products area's, with its retry.
    options.settleEngine = [self] {
        if (self)
            self->m_products->start();
    };
}

void ProductsWiring::attach(ModelRun& run, QPointer<ChatArea> chats)
{
    setParent(&run);
    m_chats = std::move(chats);
    m_products->attach(run);
    // Chat sessions wait while the engine is installed or stopped for an install.
    if (m_chats)
        m_chats->setEngineWorkGuard(m_products.get(), m_products.get());
}

ProductLookups ProductsWiring::lookups() const
{
    return m_products->lookups();
}

ReadinessGate& ProductsWiring::gate() const
{
    return m_products->gate();
}

EngineInstallation& ProductsWiring::installation() const
{
    return m_products->installation();
}

EngineStop& ProductsWiring::engineStop() const
{
    return m_products->engineStop();
}

EngineWorkGuard& ProductsWiring::engineWork() const
{
    return *m_products;
}

} // namespace orvane::app
