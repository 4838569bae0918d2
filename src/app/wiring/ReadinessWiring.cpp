#include "app/wiring/ReadinessWiring.h"

#include "app/root/SurfaceFactory.h"
#include "app/wiring/CareWiring.h"
#include "app/wiring/ModelProbeNeighbours.h"
#include "app/wiring/ProductsWiring.h"
#include "care/reports/IncidentReports.h"
#include "care/reports/OutboxIncidentSink.h"
#include "care/reports/ReportOutbox.h"
#include "chat/ChatArea.h"
#include "chat/gates/StartGates.h"
#include "core/AppModel.h"
#include "model/common/Log.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "platform/FolderReveal.h"
#include "products/EngineInstallation.h"
#include "products/EngineStop.h"
#include "products/ReadinessGate.h"
#include "products/TerminalCommands.h"
#include "readiness/ConnectedFolders.h"
#include "readiness/ReadinessArea.h"
#include "readiness/ReadinessRunner.h"
#include "readiness/views/PreflightView.h"
#include "readiness/views/ReadinessScreenNeighbours.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace orvane::app {

// The readiness screen's re-checks go through the gate, so the stamp and the held tasks
// follow what the screen shows; its fixes reach the chats' start gates, the engine
// installation and the desktop.
class ReadinessWiring::ScreenSide final : public ReadinessScreenNeighbours {
public:
    explicit ScreenSide(ReadinessWiring& wiring)
        : m_wiring(wiring)
    {
    }

    void refreshReadiness(Force force, UseMemory useMemory) override
    {
        // A screen opened before any check ran (the start only stamps under the test harness,
        // or a verdict is still young) checks at once: it never shows an empty list.
        const bool never = m_wiring.m_area->runner().checks().isEmpty() && !m_wiring.m_area->runner().running();
        m_wiring.gate().refreshReadiness(force == Force::Yes || never ? ReadinessGate::Force::Yes : ReadinessGate::Force::No,
                                         useMemory == UseMemory::Yes && !never ? ReadinessGate::Routine::Yes
                                                                               : ReadinessGate::Routine::No);
    }
    ReadinessScreenRules::EngineWork engineWork() const override
    {
        if (!m_wiring.m_productsSide)
            return {};
        const EngineInstallation& installation = m_wiring.m_productsSide->installation();
        return {installation.engineBlocker(), m_wiring.m_productsSide->engineStop().stoppingForEngine(),
                installation.installingEngine()};
    }
    // The start gates write Claude Code's settings and clear the stamp; the screen's own
    // check then runs whatever the verdict's age, so the row shows what was written.
    void trustFolders(const QStringList& folders) override
    {
        if (!m_wiring.m_chats)
            return;
        m_wiring.m_chats->startGates().answerTrustGate(folders);
        refreshReadiness(Force::Yes, UseMemory::No);
    }
    void finishClaudeSetup() override
    {
        if (!m_wiring.m_chats)
            return;
        m_wiring.m_chats->startGates().answerSetupGate(std::nullopt, std::nullopt);
        refreshReadiness(Force::Yes, UseMemory::No);
    }
    void installEngine() override
    {
        if (m_wiring.m_productsSide)
            m_wiring.m_productsSide->installation().installEngine(EngineInstallation::Quiet::No);
    }
    void stopWorkAndInstallEngine() override
    {
        if (m_wiring.m_productsSide)
            m_wiring.m_productsSide->engineStop().stopWorkAndInstallEngine();
    }
    void installPackages(const QStringList& packages) override
    {
        TerminalCommands::installPackages(TerminalCommands::modelNotices(m_wiring.m_model), packages);
    }
    void runInTerminal(const QStringList& command) override { TerminalCommands::run(TerminalCommands::modelNotices(m_wiring.m_model), command); }
    void revealInFiles(const QString& path) override
    {
        const QString folder = QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
        platform::FolderReveal::reveal(path, qApp, [folder](bool shown) {
            if (!shown)
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        });
    }

private:
    ReadinessWiring& m_wiring;
};

ReadinessWiring::ReadinessWiring(AppModel& model)
    : m_model(model)
    , m_probes(std::make_unique<ModelProbeNeighbours>(model))
    , m_area(std::make_unique<ReadinessArea>(*m_probes))
    , m_checks(std::make_unique<RunnerReadinessChecks>(m_area->runner()))
    , m_screenSide(std::make_unique<ScreenSide>(*this))
    , m_incidentSide(std::make_unique<ModelIncidentNeighbours>(model))
    , m_outboxSide(std::make_unique<ModelOutboxNeighbours>(model))
    , m_sink(std::make_unique<OutboxIncidentSink>(*m_outboxSide, ReportOutbox::shared()))
    , m_reports(std::make_unique<IncidentReports>(*m_incidentSide, *m_sink))
{
    // Each run in the log, so a drive or a user's report can tell when the verdicts stood.
    connect(&m_area->runner(), &ReadinessRunner::changed, this, [this](ReadinessRunner::Aspect aspect) {
        if (aspect != ReadinessRunner::Aspect::Running)
            return;
        const ReadinessRunner& runner = m_area->runner();
        if (runner.running()) {
            qCInfo(lcLifecycle) << "readiness checks started";
            return;
        }
        // The titles too: a drive that finds its work held can tell which check held it.
        const QStringList holding = runner.gaps().allWork;
        qCInfo(lcLifecycle).nospace().noquote() << "readiness checked: " << runner.checks().size() << " checks, "
                                      << holding.size() << " holding all work"
                                      << (holding.isEmpty() ? QString() : QStringLiteral(": ") + holding.join(QStringLiteral(", ")));
    });
    // The folder checks read the products: a list made before a product was added, removed or
    // changed is made again. Changes of one turn (a product and its folders) make one run;
    // before any list was made there is nothing to correct.
    m_checkedFolders = connectedFolderPaths(model.products(), model.projects());
    m_productsChanged.setSingleShot(true);
    m_productsChanged.setInterval(0);
    connect(&m_productsChanged, &QTimer::timeout, this, [this] {
        // Most changes of a product are no change of its folders (opened, worked on, an icon
        // found): only a new list of folders is worth every probe again.
        QStringList folders = connectedFolderPaths(m_model.products(), m_model.projects());
        if (folders == m_checkedFolders)
            return;
        m_checkedFolders = std::move(folders);
        // The engine's scripts being replaced are no verdict: the folders are checked again,
        // once, when the install has ended, on the products as they are then.
        if (!m_productsSide)
            return;
        if (m_productsSide->installation().installingEngine()) {
            gate().markStale();
            if (!std::exchange(m_foldersAfterInstall, true)) {
                m_productsSide->engineWork().whenEngineFree(this, [this] {
                    m_foldersAfterInstall = false;
                    checkFoldersAgain();
                });
            }
            return;
        }
        checkFoldersAgain();
    });
    connect(&model.products(), &ProductsStore::productsChanged, &m_productsChanged, qOverload<>(&QTimer::start));
    connect(&model.projects(), &ProjectsStore::projectsChanged, &m_productsChanged, qOverload<>(&QTimer::start));
}

ReadinessWiring::~ReadinessWiring() = default;

void ReadinessWiring::meetProducts(ReadinessProductsSide& products)
{
    m_productsSide = &products;
    // The probes read what holds the engine as the installation last found it.
    connect(&products.installation(), &EngineInstallation::changed, this, [this] {
        m_probes->setEngineBlocker(m_productsSide->installation().engineBlocker());
        emit engineWorkChanged();
    });
    connect(&products.engineStop(), &EngineStop::changed, this, &ReadinessWiring::engineWorkChanged);
}

ReadinessChecks& ReadinessWiring::checks() const
{
    return *m_checks;
}

// No chat, no repair: the report stands alone under an id of its own.
void ReadinessWiring::fileIncident(const QString& code, const QString& message)
{
    IncidentFailure failure;
    failure.code = code;
    failure.text = message;
    m_reports->report(failure);
}

void ReadinessWiring::checkFoldersAgain()
{
    const ReadinessRunner& runner = m_area->runner();
    if (!runner.checks().isEmpty() || runner.running())
        gate().checkAgain();
}

ReadinessScreenNeighbours& ReadinessWiring::fixes() const
{
    return *m_screenSide;
}

ReadinessGate& ReadinessWiring::gate() const
{
    Q_ASSERT(m_productsSide);
    return m_productsSide->gate();
}

void ReadinessWiring::joinRun(ModelRun::Options& options)
{
    QPointer<ReadinessWiring> self(this);
    // While the start's install runs, the refresh that follows it gives the first verdict:
    // one made now would read the engine being replaced, and would keep the next from running.
    options.refreshReadiness = [self](std::function<void()> done) {
        if (self && self->m_productsSide && !self->m_productsSide->installation().installingEngine()) {
            self->gate().refreshReadiness(ReadinessGate::Force::No, ReadinessGate::Routine::Yes, std::move(done));
            return;
        }
        if (done)
            done();
    };
}

void ReadinessWiring::attach(ModelRun& run, QPointer<ChatArea> chats)
{
    setParent(&run);
    m_chats = std::move(chats);
}

void ReadinessWiring::registerSurfaces(SurfaceFactory& factory)
{
    QPointer<ReadinessWiring> self(this);
    factory.setScreen(DetailScreen::Preflight, [self](AppModel&, const DetailChoice& choice, QWidget* parent) -> QWidget* {
        if (!self)
            return SurfaceFactory::emptyPlace(SurfaceFactory::screenName(choice.screen), parent);
        auto* view = new PreflightView(self->m_area->runner(), *self->m_screenSide, parent);
        connect(self.data(), &ReadinessWiring::engineWorkChanged, view, &PreflightView::engineWorkChanged);
        return view;
    });
}

} // namespace orvane::app
