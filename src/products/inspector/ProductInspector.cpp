/*
 * Runs three separate loads for the routed product: a folder inspection repeated on a timer, a
 * one-by-one scan of the product's folders, and the diff of the selected file. Model signals
 * funnel into sync, which compares the stored keys with the current ones and restarts only the
 * loads whose key moved. Each load has its own generation counter; a request carries the value it
 * started with, and an answer whose value is no longer current is dropped. Nothing is cancelled at
 * the neighbours, so raising the counter is what ends a load.
 */
#include "products/inspector/ProductInspector.h"

#include "core/ChatModel.h"
#include "core/Route.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/inspector/InspectorNeighbours.h"
#include "products/inspector/run/ChatRunFollower.h"
#include "products/WorkspaceFolders.h"

#include <QPointer>

namespace orvane {

namespace {

// A missing id gives the `none` word, so a key always has both parts: no product and no chat make
// "none:new".
QString keyPart(const std::optional<QUuid>& id, const char* none)
{
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : QString::fromLatin1(none);
}

} // namespace

ProductInspector::ProductInspector(ChatModel& model, InspectorNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_neighbours(neighbours)
    , m_snapshot(ChatInspectorSnapshot::empty())
{
    // Single shot, because the answer to a read starts the pause again; a repeating timer could
    // start a read while another is still running.
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    m_pause.setInterval(kReadPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &ProductInspector::read);
    // Without a run port m_runs stays null, so each use of it has to check first.
    if (ChatRunPort* runs = neighbours.chatRuns()) {
        m_runs = new ChatRunFollower(model, *runs, this);
        connect(m_runs, &ChatRunFollower::runChanged, this, &ProductInspector::runChanged);
    }
    // The constructor starts no load: the panel begins off screen, and the first one comes from
    // setOnScreen(true).
    model.whenChanged(ChatModel::Change::Route, this, [this] { sync(); });
    connect(&model.products(), &ProductsStore::productsChanged, this, &ProductInspector::sync);
    connect(&model.conversations(), &ConversationStore::chatsChanged, this, &ProductInspector::sync);
    connect(&model.conversations(), &ConversationStore::openChatIDChanged, this, &ProductInspector::sync);
    connect(&model.conversations(), &ConversationStore::viewingArchivedIDChanged, this, &ProductInspector::sync);
}

std::optional<Product> ProductInspector::routedProduct() const
{
    const Route& route = m_model.route();
    if (route.kind != Route::Kind::Product)
        return std::nullopt;
    return m_model.products().product(route.id);
}

std::optional<QUuid> ProductInspector::shownChatID() const
{
    const auto product = routedProduct();
    if (!product)
        return std::nullopt;
    return m_model.conversations().shownChatID(product->id);
}

std::optional<Chat> ProductInspector::shownChat() const
{
    const auto id = shownChatID();
    return id ? m_model.conversations().chat(*id) : std::nullopt;
}

QString ProductInspector::loadKey() const
{
    const auto product = routedProduct();
    return keyPart(product ? std::optional<QUuid>(product->id) : std::nullopt, "none") + u':'
           + keyPart(shownChatID(), "new");
}

std::optional<QUuid> ProductInspector::primaryProjectID() const
{
    if (const auto chat = shownChat(); chat && chat->session && chat->session->primaryProjectID)
        return chat->session->primaryProjectID;
    const auto product = routedProduct();
    return product ? product->primaryProjectID() : std::nullopt;
}

bool ProductInspector::hasInstructions() const
{
    const auto product = routedProduct();
    return product && (!product->summary.trimmed().isEmpty() || !product->brief.trimmed().isEmpty());
}

bool ProductInspector::shows(Section section) const
{
    switch (section) {
    // The follower moves to another chat only in syncRun, so just after a route change it can
    // still hold the previous chat's run. Comparing the ids keeps that run from being shown for
    // the new chat.
    case Section::PipelineRun: {
        const auto chatID = shownChatID();
        return chatID && m_runs && m_runs->chatID() == chatID && m_runs->run().has_value();
    }
    case Section::Resources:
    case Section::Skills: return true;
    case Section::Changes: return changedFileTotal() >= 1;
    // An unknown overall status still shows the section when there are criteria to list; it is
    // hidden only when there is no evidence, or the status is unknown and the criteria are empty.
    case Section::Verification: {
        const auto& evidence = m_snapshot.evidence;
        return evidence && (evidence->overallStatus != CriterionStatus::Unknown || !evidence->criteria.empty());
    }
    case Section::Reports: {
        const auto chat = shownChat();
        return chat && chat->session && chat->session->claudeSessionID.has_value();
    }
    case Section::Instructions: return hasInstructions();
    }
    // The switch has no default, so a compiler can warn when a new Section has no case here.
    return false;
}

qsizetype ProductInspector::changedFileTotal() const
{
    // Sums over the folders: two with 3 and 2 changes give 5. An emptied snapshot gives 0, which
    // hides the Changes section until a read lands.
    qsizetype total = 0;
    for (const ChatProjectInspection& inspection : m_snapshot.projects)
        total += static_cast<qsizetype>(inspection.changes.size());
    return total;
}

std::optional<QString> ProductInspector::branchOf(const QUuid& projectID) const
{
    for (const ChatProjectInspection& inspection : m_snapshot.projects)
        if (inspection.project.id == projectID)
            return inspection.branch;
    return std::nullopt;
}

void ProductInspector::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    // Leaving the screen drops every load in flight; coming back starts from the initial state.
    ++m_readGeneration;
    m_readInFlight = false;
    ++m_workspaceGeneration;
    ++m_diffGeneration;
    m_pause.stop();
    // An empty key differs from every real one, so the sync on coming back must restart the
    // inspection, even for the same product and chat.
    m_loadKey.reset();
    m_workspaceStarted = false;
    m_workspaceProduct.reset();
    emit onScreenChanged(onScreen);
    // Called before the early return, so that leaving the screen also makes the follower let go of
    // its chat.
    syncRun();
    if (onScreen && m_runs)
        m_runs->loadRegistryIfNeeded();
    if (!onScreen)
        return;
    m_snapshot = ChatInspectorSnapshot::empty();
    m_workspace.clear();
    m_selected.reset();
    m_diffText.clear();
    m_diffCut = false;
    m_loadingDiff = false;
    // Set directly and announced below in any case, since setLoading stays silent when the value
    // is already true.
    m_loading = true;
    emit snapshotChanged();
    emit workspaceChanged();
    emit selectionChanged();
    emit diffChanged();
    emit loadingChanged();
    sync();
}

void ProductInspector::setWindowSeen(bool seen)
{
    if (seen == m_windowSeen)
        return;
    m_windowSeen = seen;
    syncRun();
    if (!m_onScreen)
        return;
    if (!seen) {
        // A read under way still lands, so the picture is fresh on return; no next one starts.
        m_pause.stop();
        return;
    }
    // Taken before sync, which moves m_loadKey to the current key and starts the read itself when
    // they differ. A key that changed while the window was out of sight was already stored then,
    // with its read refused, so it counts as the same here and gets its first read below.
    const bool sameKey = m_loadKey == loadKey();
    sync();
    // The same product and chat: read again now, unless a read is still under way.
    if (sameKey && !m_readInFlight && !m_pause.isActive())
        read();
}

void ProductInspector::syncRun()
{
    if (!m_runs)
        return;
    // The run follows the panel's reads: only the chat on screen, paused out of sight.
    const bool pause = !reading();
    // The pause goes on before the chat is switched and comes off after it, so out of sight a new
    // chat is followed only while paused, and resuming happens with the current chat already set.
    if (pause)
        m_runs->setPaused(true);
    m_runs->follow(m_onScreen ? shownChatID() : std::nullopt);
    if (!pause)
        m_runs->setPaused(false);
}

void ProductInspector::sync()
{
    syncRun();
    // Sent off screen too, since the routed product and shown chat are read from the model whether
    // or not the panel loads anything.
    emit routedChanged();
    if (!m_onScreen)
        return;
    const QString key = loadKey();
    if (key != m_loadKey)
        restartInspection();
    const auto product = routedProduct();
    const std::optional<QUuid> productID = product ? std::optional<QUuid>(product->id) : std::nullopt;
    // m_workspaceStarted tells "not scanned yet" from "scanned with no product", as
    // m_workspaceProduct is empty in both. Going from chat A to chat B of one product changes the
    // load key but not the product, so the inspection restarts and the folder scan stays.
    if (!m_workspaceStarted || productID != m_workspaceProduct)
        restartWorkspace();
}

void ProductInspector::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void ProductInspector::restartInspection()
{
    m_loadKey = loadKey();
    ++m_readGeneration;
    m_readInFlight = false;
    m_pause.stop();
    if (!routedProduct())
        return;
    m_snapshot = ChatInspectorSnapshot::empty();
    emit snapshotChanged();
    if (m_selected) {
        // The selection belongs to the old picture. Calling loadDiff with nothing selected clears
        // the text and raises the diff generation, so a diff still on its way is dropped.
        m_selected.reset();
        emit selectionChanged();
        loadDiff();
    }
    // Out of sight the read below is refused, and loading stays true until the window returns and
    // a read lands.
    setLoading(true);
    read();
}

void ProductInspector::read()
{
    // Looked up afresh: the folders are the product's as they are now, and a product that
    // went away ends the reads.
    const auto product = routedProduct();
    if (!reading() || !product)
        return;
    const quint64 generation = m_readGeneration;
    m_readInFlight = true;
    QPointer<ProductInspector> self(this);
    m_neighbours.inspectChat(*product, shownChatID(), this, [self, generation](ChatInspectorSnapshot snapshot) {
        if (!self || generation != self->m_readGeneration || !self->m_onScreen)
            return;
        // Reached only by the current generation: a late answer to an older read returns above and
        // leaves the flag to the newer read.
        self->m_readInFlight = false;
        self->m_snapshot = std::move(snapshot);
        emit self->snapshotChanged();
        self->setLoading(false);
        // The pause counts from the end of this read, so reads never overlap; out of sight
        // the next read waits for the window to come back.
        if (self->m_windowSeen)
            self->m_pause.start();
    });
}

void ProductInspector::restartWorkspace()
{
    const auto product = routedProduct();
    m_workspaceStarted = true;
    m_workspaceProduct = product ? std::optional<QUuid>(product->id) : std::nullopt;
    // Raised even when no product is routed, so a chain of scans from the previous product stops
    // at its next answer.
    const quint64 generation = ++m_workspaceGeneration;
    if (!m_workspace.isEmpty()) {
        m_workspace.clear();
        emit workspaceChanged();
    }
    if (!product)
        return;
    std::vector<std::pair<QUuid, QString>> pending;
    for (const ProductResource& resource : product->resources) {
        // Resources without a project, or whose project the store does not have, give no path and
        // are left out of the scan.
        if (!resource.projectID)
            continue;
        if (const auto project = m_model.projects().project(*resource.projectID))
            pending.emplace_back(resource.id, project->path);
    }
    scanNext(std::move(pending), generation);
}

void ProductInspector::scanNext(std::vector<std::pair<QUuid, QString>> pending, quint64 generation)
{
    if (pending.empty())
        return;
    // Copied out of the list before the erase, which would leave references into it dangling. With
    // A, B and C pending, A is scanned and the callback carries B and C; its answer starts B, so
    // one folder is scanned at a time.
    const auto [resourceID, path] = pending.front();
    pending.erase(pending.begin());
    QPointer<ProductInspector> self(this);
    m_neighbours.scanFolder(path, this, [self, resourceID, generation, pending](const FolderConnection& answer) {
        if (!self || generation != self->m_workspaceGeneration)
            return;
        // A folder that is no container leaves no entry, but the chain still goes on to the next
        // one.
        if (answer.container) {
            self->m_workspace.insert(resourceID, answer);
            emit self->workspaceChanged();
        }
        self->scanNext(pending, generation);
    });
}

void ProductInspector::connectFolders(const QUuid& resourceID)
{
    const auto product = routedProduct();
    const auto entry = m_workspace.constFind(resourceID);
    if (!product || entry == m_workspace.constEnd())
        return;
    // A copy, so the scan stays valid even if m_workspace changes while the folders are being
    // connected.
    const FolderConnection scan = *entry;
    // The one way to connect: a partial answer or a run under way in the folder changes nothing.
    WorkspaceFolders folders(m_model, m_neighbours);
    if (folders.connect(scan, resourceID, product->id) != WorkspaceFolders::Outcome::Connected)
        return;
    // Only a full connection removes the entry; after any other outcome it stays and can be tried
    // again.
    m_workspace.remove(resourceID);
    emit workspaceChanged();
}

std::optional<QString> ProductInspector::diffKey() const
{
    if (!m_selected)
        return std::nullopt;
    // A path cannot contain NUL, so two pairs never share a key; joined directly, "/p/ab" with "c"
    // and "/p/a" with "bc" would be the same.
    return m_selected->project.project.path + QChar(u'\0') + m_selected->change.path;
}

void ProductInspector::setSelectedChange(const std::optional<SelectedChange>& change)
{
    if (change == m_selected)
        return;
    // Taken before the selection is replaced. The same file with other change details updates the
    // selection but keeps the diff already loaded.
    const auto before = diffKey();
    m_selected = change;
    emit selectionChanged();
    if (diffKey() != before)
        loadDiff();
}

void ProductInspector::loadDiff()
{
    const quint64 generation = ++m_diffGeneration;
    m_diffText.clear();
    m_diffCut = false;
    // With no selection, or off screen, the diff is only cleared and nothing is requested.
    m_loadingDiff = m_selected.has_value() && m_onScreen;
    emit diffChanged();
    if (!m_loadingDiff)
        return;
    const QString key = *diffKey();
    QPointer<ProductInspector> self(this);
    m_neighbours.fileDiff(m_selected->project.project.path, m_selected->change.path, this,
                          [self, generation, key](FileDiff diff) {
                              // Only the newest request for the selection still open writes.
                              if (!self || generation != self->m_diffGeneration || self->diffKey() != key)
                                  return;
                              self->m_diffText = std::move(diff.text);
                              self->m_diffCut = diff.cut;
                              self->m_loadingDiff = false;
                              emit self->diffChanged();
                          });
}

} // namespace orvane
