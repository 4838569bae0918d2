/*
 * Replaces a product's folder that holds several repositories with resources for those
 * repositories. refresh queues the folders' paths and scanNext has them scanned one at a time;
 * remember stores the answers that name a container in m_found, and foundChanged tells listeners.
 * connect takes such an answer and runs its checks before the first write to a store; then it adds
 * the repositories, removes the folder's resource, rebinds the chats and posts a toast.
 * boundToFolder picks the folder's chats both for the check on running work and for the rebinding,
 * so both use the same test.
 */
#include "products/WorkspaceFolders.h"

#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "model/chat/Chat.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/sheet/AddProductNeighbours.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

const WorkspaceFoldersNeighbours& foldersDefaults()
{
    // The class keeps its neighbours by reference, so the fallback must outlive each instance; a
    // function-local static does.
    static const WorkspaceFoldersNeighbours defaults;
    return defaults;
}

QString connectedRepositoriesText(qsizetype n)
{
    // translate takes an int to choose the plural form, so a larger count is capped for that
    // choice only; the number shown is still the full n.
    const int plural = int(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", QT_TRANSLATE_NOOP("orvane", "Connected %lld repositories"),
                                                        nullptr, plural),
                            {QString::number(n)});
}

} // namespace

bool WorkspaceFoldersNeighbours::runInFlight(const ChatModel& model, const Chat& chat) const
{
    // A message being sent counts before the binding names any run, which covers the time until
    // the run ID is known.
    if (model.sendingChatIDs().contains(chat.id))
        return true;
    // An empty run ID is treated like none, so it can't match an instance whose own ID is empty.
    if (!chat.session || !chat.session->activeRunID || chat.session->activeRunID->isEmpty())
        return false;
    const QString& run = *chat.session->activeRunID;
    return std::any_of(model.snapshot().instances.begin(), model.snapshot().instances.end(),
                       [&](const SupervisorInstance& i) { return i.runID == run && EngineInstanceViews::isLive(i); });
}

WorkspaceFolders::WorkspaceFolders(ChatModel& model, AddProductNeighbours& sheet, const WorkspaceFoldersNeighbours* neighbours,
                                   QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_sheet(sheet)
    , m_neighbours(neighbours ? *neighbours : foldersDefaults())
{
}

void WorkspaceFolders::remember(const QUuid& resourceID, const FolderConnection& answer)
{
    if (!answer.container)
        return;
    const auto it = m_found.constFind(resourceID);
    // An equal answer emits nothing, so scanning unchanged folders again does not make listeners
    // update.
    if (it != m_found.constEnd() && *it == answer)
        return;
    m_found.insert(resourceID, answer);
    emit foundChanged();
}

void WorkspaceFolders::refresh(const Product& product, std::function<void()> done)
{
    std::vector<std::pair<QUuid, QString>> pending;
    for (const ProductResource& resource : product.resources) {
        if (!resource.projectID)
            continue;
        if (const auto project = m_model.projects().project(*resource.projectID))
            pending.emplace_back(resource.id, project->path);
    }
    // scanNext takes from the back, so the list is reversed to scan in resource order: A, B, C is
    // stored as C, B, A, and A is popped first.
    std::reverse(pending.begin(), pending.end());
    scanNext(std::move(pending), std::move(done));
}

// Each call starts one scan and hands the rest of the list, with `done`, to that scan's callback,
// which calls this again. With nothing to scan, `done` runs before refresh returns.
void WorkspaceFolders::scanNext(std::vector<std::pair<QUuid, QString>> pending, std::function<void()> done)
{
    if (pending.empty()) {
        if (done)
            done();
        return;
    }
    // Copied out, because pop_back destroys the element and the callback needs the ID later.
    const auto [resourceID, path] = pending.back();
    pending.pop_back();
    QPointer<WorkspaceFolders> self(this);
    m_sheet.scanFolder(path, this,
                       [self, resourceID, rest = std::move(pending), done = std::move(done)](const FolderConnection& answer) mutable {
                           // The answer may come after this object is gone; the chain then ends
                           // and `done` is not called.
                           if (!self)
                               return;
                           // Stored before the next scan starts, so listeners hear of each folder
                           // as it is found and `done` runs after the last answer is in.
                           self->remember(resourceID, answer);
                           self->scanNext(std::move(rest), std::move(done));
                       });
}

WorkspaceFolders::Outcome WorkspaceFolders::connect(const QUuid& resourceID, const QUuid& productID)
{
    const auto it = m_found.constFind(resourceID);
    if (it == m_found.constEnd())
        return Outcome::Missing;
    // A copy, because connecting changes stores and posts a toast, and a change to m_found along
    // the way could invalidate the iterator.
    const FolderConnection answer = *it;
    const Outcome outcome = connect(answer, resourceID, productID);
    // The answer is dropped only on success; after Incomplete, NoRepositories or RunInFlight it
    // stays in m_found for another attempt.
    if (outcome == Outcome::Connected && m_found.remove(resourceID) > 0)
        emit foundChanged();
    return outcome;
}

bool WorkspaceFolders::boundToFolder(const Chat& chat, const QUuid& oldProjectID, const QString& oldFolder) const
{
    if (chat.archived || !chat.session)
        return false;
    if (chat.session->primaryProjectID == oldProjectID)
        return true;
    // oldFolder is empty when the old project is no longer registered. Without this check, a chat
    // whose own path also came out empty would count as bound to it.
    return !oldFolder.isEmpty() && CanonicalPaths::canonicalPath(chat.session->projectPath) == oldFolder;
}

WorkspaceFolders::Outcome WorkspaceFolders::connect(const FolderConnection& answer, const QUuid& resourceID,
                                                    const QUuid& productID)
{
    const std::optional<Product> product = m_model.products().product(productID);
    if (!product || !answer.container)
        return Outcome::Missing;
    const auto folder = std::find_if(product->resources.begin(), product->resources.end(),
                                     [&](const ProductResource& r) { return r.id == resourceID; });
    if (folder == product->resources.end())
        return Outcome::Missing;
    // This copy still gives the name, access and project ID after the resource has been removed
    // from the store.
    const ProductResource container = *folder;

    // Removing the folder for a partial list would lose the repositories left out.
    if (!answer.complete) {
        tell(uiText("“%@” was not listed completely, so its repositories were not connected. Try again later.",
                    {container.name}),
             answer.incompleteReason.trimmed().isEmpty() ? std::nullopt : std::optional(answer.incompleteReason));
        return Outcome::Incomplete;
    }
    if (answer.folders.empty()) {
        tell(uiText("No repositories were found in “%@”, so it stays connected as it is.", {container.name}));
        return Outcome::NoRepositories;
    }
    // A fresh binding would cut a running session off from its chat.
    if (container.projectID) {
        const std::optional<Project> old = m_model.projects().project(*container.projectID);
        const QString oldFolder = old ? CanonicalPaths::canonicalPath(old->path) : QString();
        // Automation chats are included, since their runs depend on the folder's binding as much
        // as those of other chats.
        for (const Chat& chat : m_model.conversations().chatsOfProduct(productID, ConversationStore::IncludeAutomation::Yes)) {
            if (boundToFolder(chat, *container.projectID, oldFolder) && m_neighbours.runInFlight(m_model, chat)) {
                tell(uiText("A chat is still working in “%@”. Connect its repositories once that work has finished.",
                            {container.name}));
                return Outcome::RunInFlight;
            }
        }
    }

    std::optional<QUuid> firstConnected;
    for (const ConnectableFolder& repository : answer.folders) {
        const Project project = m_model.projects().addProject(repository.path);
        m_sheet.refreshProject(project);
        // The first repository counts even if the product already holds it: the chats need a
        // project to move to, not a new resource.
        if (!firstConnected)
            firstConnected = project.id;
        const bool held = std::any_of(product->resources.begin(), product->resources.end(),
                                      [&](const ProductResource& r) { return r.projectID == project.id; });
        // A repository that is already a resource of the product keeps that resource, with its own
        // name and access.
        if (held)
            continue;
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = repository.name;
        resource.kind = project.kind == ProjectKind::Unknown ? ResourceKind::Folder : ResourceKind::Repository;
        resource.access = container.access;
        resource.projectID = project.id;
        m_model.products().addResource(resource, productID);
    }
    // Comes after the additions and before the rebinding, whose fallback reads the product's
    // primary project and could otherwise still find the folder being replaced.
    m_model.products().removeResource(resourceID, productID);
    if (container.projectID)
        rebindChatsAfterSplit(productID, *container.projectID, firstConnected);

    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Success;
    // Counts the repositories in the answer, including those already held: three folders with one
    // held add two resources, and the toast says 3.
    toast.text = connectedRepositoriesText(static_cast<qsizetype>(answer.folders.size()));
    m_model.postToast(toast);
    return Outcome::Connected;
}

void WorkspaceFolders::rebindChatsAfterSplit(const QUuid& productID, const QUuid& oldProjectID,
                                             const std::optional<QUuid>& firstConnected)
{
    std::optional<Project> target;
    if (firstConnected)
        target = m_model.projects().project(*firstConnected);
    // Reached without a first repository, or when its project can't be found in the store.
    if (!target) {
        if (const auto product = m_model.products().product(productID))
            if (const auto main = product->primaryProjectID())
                target = m_model.projects().project(*main);
    }
    // connect removes the product's resource, not the registered project, so the old path can
    // normally still be looked up here.
    const std::optional<Project> old = m_model.projects().project(oldProjectID);
    const QString oldFolder = old ? CanonicalPaths::canonicalPath(old->path) : QString();
    for (const Chat& chat : m_model.conversations().chats()) {
        // The product is checked too, because another product may hold the same folder and its
        // chats must keep their binding.
        if (chat.productID != productID || !boundToFolder(chat, oldProjectID, oldFolder))
            continue;
        if (!target) {
            m_model.conversations().clearSession(chat.id);
            continue;
        }
        // Starts from a default binding and sets only these fields, so nothing else of the old
        // session, such as its active run ID, is carried over.
        ChatSessionBinding fresh;
        fresh.primaryProjectID = target->id;
        fresh.projectPath = target->path;
        fresh.startedAt = m_model.now();
        // The chat's reports stay where they were written; its links to them stay too.
        fresh.reportPaths = chat.session->reportPaths;
        m_model.conversations().setSession(fresh, chat.id);
    }
}

void WorkspaceFolders::tell(const QString& text, const std::optional<QString>& detail)
{
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Info;
    toast.text = text;
    toast.detail = detail;
    m_model.postToast(toast);
}

} // namespace orvane
