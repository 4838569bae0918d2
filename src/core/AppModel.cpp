/*
 * Builds the model from its parts, runs the reactions to new settings and routes, and shows the
 * same state to the chats, dispatch area, shell and sidebar through narrower interfaces. The
 * constructor settles whether this copy drives the engine before it creates the concern classes,
 * which are handed the model itself. A settings or route assignment stores the value, signals a
 * difference, then passes the previous value to its concern class. The methods named when...
 * connect a caller's function to one of the model's signals, most of them picking it by an enum
 * value.
 */
#include "core/AppModel.h"

#include "core/AnsweredDecisions.h"
#include "core/Navigation.h"
#include "core/RunChoiceSettings.h"
#include "core/SettingsChange.h"
#include "core/TaskReports.h"
#include "core/services/AutomationDoor.h"
#include "core/services/ModelPart.h"
#include "core/services/ModelService.h"
#include "platform/PowerKeeper.h"
#include "engine/client/SupervisorClient.h"
#include "base/FolderLock.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CaptureStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ExplanationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

namespace orvane {

// Defaulted here rather than in the header: destroying what the parts own needs complete types,
// which the includes above supply.
AppModelParts::AppModelParts() = default;
AppModelParts::AppModelParts(AppModelParts&&) noexcept = default;
AppModelParts& AppModelParts::operator=(AppModelParts&&) noexcept = default;
AppModelParts::~AppModelParts() = default;

// `parts` must bring a client, as the body uses it at once. The initial settings go straight into
// the field, so neither settingsChanged nor the settings reaction runs for them.
AppModel::AppModel(AppModelParts parts, AppSettings settings, Clock clock,
                   std::unique_ptr<SettingsChangeNeighbours> settingsNeighbours, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_clock(std::move(clock))
    , m_settings(std::move(settings))
    , m_snapshot(SupervisorSnapshot::empty(timeNow(m_clock)))
{
    // engineLock() dereferences this pointer, so a missing lock is filled in before the next
    // statement reads it.
    if (!m_parts.engineLock)
        m_parts.engineLock = std::make_unique<FolderLock>();
    // Only HeldElsewhere stops this copy from driving the engine; any other state of the lock lets
    // it.
    client().setDrivesEngine(engineLock().last() != FolderLock::Hold::HeldElsewhere);
    m_navigation = std::make_unique<Navigation>(*this);
    // Must come before SettingsChange, which is given a reference to this object. The field is
    // also declared first, so it is destroyed after its user.
    m_settingsNeighbours = settingsNeighbours ? std::move(settingsNeighbours) : std::make_unique<SettingsChangeNeighbours>();
    m_settingsChange = std::make_unique<SettingsChange>(*this, *m_settingsNeighbours);
    m_taskReports = std::make_unique<TaskReports>(*this, client(), client().reports());
    m_runChoices = std::make_unique<RunChoiceSettings>(*this);
    m_answeredDecisions = std::make_unique<AnsweredDecisions>(*this, client());
    // A library read before the engine was installed failed for want of it; an open library
    // screen would say so until it was opened again.
    connect(&client(), &ClientCore::engineFollowed, this, [this] {
        // The flag is read when the signal arrives, so following an engine after a good listing
        // costs no reload.
        if (m_pipelineListingFailed)
            reloadPipelines(this, {});
    });
}

// Defined where the forward-declared concern classes are complete. They are destroyed before
// m_parts, which holds the client some of them were given.
AppModel::~AppModel() = default;

bool AppModel::takeEngineLock(const QString& folder)
{
    // The client is told the same answer the caller gets, so the two cannot disagree. As in the
    // constructor, an outcome other than HeldElsewhere counts as driving.
    const bool drives = engineLock().take(folder) != FolderLock::Hold::HeldElsewhere;
    client().setDrivesEngine(drives);
    return drives;
}

void AppModel::setSettings(AppSettings value)
{
    // Copied before the assignment overwrites it, because the reaction needs the old settings to
    // compare with. Directly connected listeners of settingsChanged run before that reaction.
    AppSettings previous = m_settings;
    assign(m_settings, std::move(value), &AppModel::settingsChanged);
    settingsAssigned(previous);
}

void AppModel::setRoute(Route value)
{
    // Same order as for settings: the old route is kept, the new one stored and signalled, and
    // only then does Navigation react.
    const Route previous = m_route;
    assign(m_route, std::move(value), &AppModel::routeChanged);
    routeAssigned(previous);
}

void AppModel::routeAssigned(const Route& previous)
{
    m_navigation->routeAssigned(previous);
}

void AppModel::settingsAssigned(const AppSettings& previous)
{
    m_settingsChange->apply(previous);
}

void AppModel::postToast(ToastMessage toast)
{
    // The merged list is built aside and assigned once, so listeners never see a half-merged
    // state.
    setToasts(ToastMessage::merged(m_toasts, std::move(toast)));
}

void AppModel::dismissToasts(const QString& key)
{
    // Works on a copy so that setToasts can compare it with the list still held. With keys a, b,
    // a, dismissing a leaves b and signals once; an unknown key leaves the lists equal and signals
    // nothing.
    QList<ToastMessage> kept = m_toasts;
    kept.removeIf([&key](const ToastMessage& t) { return t.key == key; });
    setToasts(std::move(kept));
}

void AppModel::dismissToast(const QUuid& id)
{
    QList<ToastMessage> kept = m_toasts;
    kept.removeIf([&id](const ToastMessage& t) { return t.id == id; });
    setToasts(std::move(kept));
}

// ---- The model as the chats see it: the changes they follow, by name.

QMetaObject::Connection AppModel::whenChanged(Change change, const QObject* context, std::function<void()> then,
                                              Qt::ConnectionType type)
{
    // The pointer type fits only signals without arguments, which is why chatRunChanged has its
    // own method below. A new Change value needs a case here, or the pointer stays null and
    // nothing is connected.
    void (AppModel::*signal)() = nullptr;
    switch (change) {
    case Change::Settings: signal = &AppModel::settingsChanged; break;
    case Change::Route: signal = &AppModel::routeChanged; break;
    case Change::Snapshot: signal = &AppModel::snapshotChanged; break;
    case Change::SendingChats: signal = &AppModel::sendingChatIDsChanged; break;
    case Change::CodexTurns: signal = &AppModel::codexTurnsChanged; break;
    case Change::CodexModels: signal = &AppModel::codexModelsChanged; break;
    case Change::ClaudeModels: signal = &AppModel::claudeModelsChanged; break;
    case Change::PipelineLibrary: signal = &AppModel::pipelineLibraryChanged; break;
    case Change::PipelineRegistry: signal = &AppModel::pipelineRegistryChanged; break;
    case Change::ComposerFocusRequest: signal = &AppModel::composerFocusRequestChanged; break;
    case Change::FindOpenRequest: signal = &AppModel::findOpenRequestChanged; break;
    case Change::FindNextRequest: signal = &AppModel::findNextRequestChanged; break;
    case Change::FindPreviousRequest: signal = &AppModel::findPreviousRequestChanged; break;
    case Change::ReadinessCheckedAt: signal = &AppModel::readinessCheckedAtChanged; break;
    }
    return connect(this, signal, context, std::move(then), type);
}

QMetaObject::Connection AppModel::whenChatRunChanged(const QObject* context, std::function<void(const QUuid&)> then)
{
    // Fires for every chat; `then` must check the id if it follows just one.
    return connect(this, &AppModel::chatRunChanged, context, std::move(then));
}

ClientCore& AppModel::engine() const
{
    return client();
}

EngineCommands& AppModel::engineCommands() const
{
    return client().commands();
}

ChatModel& chatModelOf(AppModel& model)
{
    // The conversion to the base needs the full AppModel class; callers of this function can do
    // with a declaration.
    return model;
}

// ---- The model as the dispatch area sees it: the snapshot it follows.

QMetaObject::Connection AppModel::whenSnapshotChanged(const QObject* context, std::function<void()> then) const
{
    // Qt refuses a null context, so this form uses the model as the context: the connection lasts
    // until it is disconnected or the model is destroyed.
    if (!context)
        return connect(this, &AppModel::snapshotChanged, std::move(then));
    return connect(this, &AppModel::snapshotChanged, context, std::move(then));
}

// ---- The model as the window's frame, its commands and the tray see it.

ChatModel& AppModel::shellChats() const
{
    return const_cast<AppModel&>(*this);
}

PowerKeeper& AppModel::powerKeeper() const
{
    return power();
}

const QList<Route>& AppModel::backRoutes() const
{
    return backStack();
}

const QList<Route>& AppModel::forwardRoutes() const
{
    return forwardStack();
}

const std::optional<ReportViewer>& AppModel::viewedReport() const
{
    return reportViewer();
}

const std::optional<QUrl>& AppModel::previewedPage() const
{
    return webPreview();
}

bool AppModel::findBarShown() const
{
    return findBarOpen();
}

void AppModel::requestFind(FindRequest request)
{
    // Stores a new id per request and leaves findBarOpen alone; opening the bar is up to whoever
    // follows the signal.
    switch (request) {
    case FindRequest::Open: setFindOpenRequest(QUuid::createUuid()); break;
    case FindRequest::Next: setFindNextRequest(QUuid::createUuid()); break;
    case FindRequest::Previous: setFindPreviousRequest(QUuid::createUuid()); break;
    }
}

QMetaObject::Connection AppModel::whenShellChanged(ShellChange change, const QObject* context, std::function<void()> then)
{
    // Each case must name a signal without arguments, and a new ShellChange value needs its own
    // case.
    void (AppModel::*signal)() = nullptr;
    switch (change) {
    case ShellChange::BackRoutes: signal = &AppModel::backStackChanged; break;
    case ShellChange::ForwardRoutes: signal = &AppModel::forwardStackChanged; break;
    case ShellChange::ViewedReport: signal = &AppModel::reportViewerChanged; break;
    case ShellChange::PreviewedPage: signal = &AppModel::webPreviewChanged; break;
    case ShellChange::FindBarShown: signal = &AppModel::findBarOpenChanged; break;
    case ShellChange::StartingChats: signal = &AppModel::startingChatsChanged; break;
    case ShellChange::ChatErrors: signal = &AppModel::chatErrorsChanged; break;
    }
    return connect(this, signal, context, std::move(then));
}

ShellModel& shellModelOf(AppModel& model)
{
    return model;
}

// ---- The model as the sidebar and the palette see it.

ChatModel& AppModel::sidebarChats() const
{
    // Hands out this same object, so a change made through the sidebar is seen by every other
    // view.
    return const_cast<AppModel&>(*this);
}

ProductIcons& AppModel::productIcons() const
{
    return icons();
}

AccountBrowser& AppModel::accountBrowser() const
{
    return browser();
}

} // namespace orvane
