#include "core/ModelCreation.h"

#include "base/HeldFolder.h"

#include "base/FolderLock.h"
#include "base/SocketFolder.h"
#include "core/AppModel.h"
#include "core/LaunchRepairs.h"
#include "core/services/AutomationDoor.h"
#include "platform/PowerKeeper.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "model/common/Log.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CaptureStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ExplanationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/Trace.h"
#include "persistence/WorkItemStore.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <unistd.h>

namespace orvane {

namespace {

std::optional<QString> installedEngineRoot()
{
    return SupervisorPaths::engineRoot();
}

} // namespace

void ModelCreation::prepareChannel(Channel channel, const QProcessEnvironment& environment)
{
    QString engineState = environment.value(QStringLiteral("SUPERVISOR_STATE_DIR"));
    if (engineState.isEmpty() && channel == Channel::Development) {
        engineState = QDir::homePath() + QStringLiteral("/.claude/supervisor-dev");
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
    }
    if (engineState.isEmpty())
        engineState = QDir::homePath() + QStringLiteral("/.claude/supervisor");
    if (environment.value(QStringLiteral("TMUX_TMPDIR")).isEmpty()) {
        // Never tmux's own /tmp/tmux-<uid>: a confined agent writes /tmp and could rename the
        // socket away, cutting the application and the engine off from every session. The
        // engine picks the same folder by the same rule (engine_tmux_folder). tmux makes its
        // socket at tmux-<uid>/default in it: a long engine state folder gets a short one of
        // its own instead.
        const QString inState = QDir(engineState).filePath(QStringLiteral("tmux"));
        const QString socket = QStringLiteral("/tmux-") + QString::number(::getuid()) + QStringLiteral("/default");
        const QString tmux = SocketFolder::shortFor(inState, socket, QStringLiteral("orvane-tmux")).value_or(inState);
        if (tmux == inState && !SocketFolder::fits(inState + socket))
            qCWarning(lcLifecycle) << "no short folder for the tmux socket of" << engineState;
        QDir().mkpath(QFileInfo(tmux).absolutePath());
        // Tightened on its descriptor: a link planted at its name is not followed.
        if (const auto held = HeldFolder::open(tmux, HeldFolder::Create::Yes))
            held->setMode(0700);
        qputenv("TMUX_TMPDIR", tmux.toUtf8());
    }
    if (channel == Channel::Development)
        qputenv("ORVANE_CHANNEL", "dev");
}

AppModelParts ModelCreation::openParts(const QString& stateFolder, const AppSettings& settings, const Clock& clock,
                                       ConversationStore::Loading conversations, BacklogStore::Loading backlog)
{
    const QDir state(stateFolder);
    auto at = [&state](const char* name) { return state.filePath(QString::fromLatin1(name)); };
    const QString engineStateDir = settings.stateDirURL().toLocalFile();

    AppModelParts parts;
    parts.automationDoor = std::make_unique<AutomationDoor>(at("session-tokens.json"));
    parts.products = std::make_unique<ProductsStore>(at("products.json"), at("products-adopted.json"),
                                                     at("products-summaries-cleaned.json"), QString(),
                                                     ProductsStore::Options{nullptr, clock});
    parts.conversations = std::make_unique<ConversationStore>(at("conversations.json"), at("chats.json"),
                                                              CoalescedWrites::shared(), clock, nullptr, conversations);
    parts.explanations = std::make_unique<ExplanationStore>(at("explanations.json"));
    parts.workItems = std::make_unique<WorkItemStore>(at("work-items.json"), WorkItemStore::Options{nullptr, clock});
    parts.projects = std::make_unique<ProjectsStore>(at("projects.json"), &InstanceNames::instanceName);
    parts.capture = std::make_unique<CaptureStore>(at("capture.json"));
    parts.backlog = std::make_unique<BacklogStore>(at("backlog.json"), at("adopted.json"),
                                                   BacklogStore::Options{nullptr, clock, {}, nullptr, backlog});
    parts.events = std::make_unique<EventLog>(at("events.json"));
    parts.power = std::make_unique<PowerKeeper>();
    parts.automations = std::make_unique<AutomationStore>(stateFolder, AutomationStore::Options{nullptr, clock});
    parts.settingsStore = std::make_unique<AppSettingsStore>(installedEngineRoot);
    parts.client = std::make_unique<SupervisorClient>(SupervisorPaths{engineStateDir});
    parts.engineLock = std::make_unique<FolderLock>();
    if (!engineStateDir.isEmpty()
        && parts.engineLock->take(engineStateDir) == FolderLock::Hold::HeldElsewhere)
        qCWarning(lcLifecycle) << "another copy of the application drives the engine in" << engineStateDir;
    return parts;
}

std::unique_ptr<AppModel> ModelCreation::create(const Clock& clock,
                                                std::unique_ptr<SettingsChangeNeighbours> settingsNeighbours,
                                                AreaParts areaParts)
{
    // The settings come first: the engine client reads the engine
    // state folder they name.
    const AppSettingsStore settingsStore(installedEngineRoot);
    AppSettings settings = settingsStore.load();
    const QString stateFolder = Persistence::stateFolder();
    // History and tasks are read behind the window: each store has every operation made
    // meanwhile act on the whole of it, and the repairs and the run wait for them.
    AppModelParts parts = openParts(stateFolder, settings, clock, ConversationStore::Loading::Background,
                                    BacklogStore::Loading::Background);
    if (areaParts)
        areaParts(parts, stateFolder);
    Trace::setDirectory(settings.stateDirURL().toLocalFile());
    auto model = std::make_unique<AppModel>(std::move(parts), std::move(settings), clock, std::move(settingsNeighbours));
    LaunchRepairs repairs(*model, stateFolder);
    repairs.run();
    repairs.openFirstScreen();
    return model;
}

} // namespace orvane
