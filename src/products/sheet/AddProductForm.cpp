/*
 * Keeps the state of the sheet that creates a product from folders or adds folders to an existing
 * one. Dropped and chosen folders pass through addFolder and scan to taken, which turns the answer
 * into drafts, or into a question when the folder holds the user's own files. A yes to that
 * question scans again, this time walking through the folder. Scans are counted while they run,
 * and commit does nothing until the count is back to zero. Only commit writes to the stores; until
 * then everything lives in this object, and changed tells the view to read it again.
 */
#include "products/sheet/AddProductForm.h"

#include "agents/workers/WorkspaceScan.h"
#include "base/FilePaths.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/sheet/AddProductNeighbours.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

const QString kSheetNewProductKey = QStringLiteral("new");
const QString kSheetResourceKeyPrefix = QStringLiteral("resource-");

QString sheetShownPath(const QString& path)
{
    return FilePaths::tildePath(path, QDir::homePath());
}

} // namespace

// The target's name is read once and kept, so the title and a refusal can still name the product
// after it has been removed.
AddProductForm::AddProductForm(ChatModel& model, AddProductNeighbours& neighbours, ProductSheetMode mode, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_neighbours(neighbours)
    , m_mode(std::move(mode))
{
    if (const auto id = targetID()) {
        if (const auto product = m_model.products().product(*id))
            m_targetName = product->name;
    }
}

// Accepts "new" or "resource-" followed by a product's id. A malformed id parses to a null one and
// is refused like an unknown key; whether the product exists is not checked here.
std::optional<ProductSheetMode> AddProductForm::modeFromKey(const QString& key)
{
    if (key == kSheetNewProductKey)
        return ProductSheetMode::newProduct();
    if (!key.startsWith(kSheetResourceKeyPrefix))
        return std::nullopt;
    const QUuid id = QUuid::fromString(QStringView(key).mid(kSheetResourceKeyPrefix.size()));
    if (id.isNull())
        return std::nullopt;
    return ProductSheetMode::addResource(id);
}

bool AddProductForm::makesNewProduct() const
{
    return std::holds_alternative<ProductSheetMode::NewProduct>(m_mode.mode);
}

std::optional<QUuid> AddProductForm::targetID() const
{
    if (const auto* add = std::get_if<ProductSheetMode::AddResource>(&m_mode.mode))
        return add->productID;
    return std::nullopt;
}

QString AddProductForm::title() const
{
    if (makesNewProduct())
        return uiText("Add a product");
    return uiText("Add to %@", {m_targetName});
}

void AddProductForm::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    // A refusal speaks of the last attempt, so it goes away once the user changes the form.
    m_refusal.clear();
    emit changed();
}

void AddProductForm::setBrief(const QString& brief)
{
    if (brief == m_brief)
        return;
    m_brief = brief;
    emit changed();
}

// A new product needs a name but no folders, and a name of spaces alone does not count. An
// existing product already has a name, so there the rule is at least one draft.
bool AddProductForm::canAdd() const
{
    if (m_scanning != 0)
        return false;
    if (makesNewProduct())
        return !m_name.trimmed().isEmpty();
    return !m_drafts.empty();
}

// Starts the scans without waiting for one another, so several can run at once; this is why
// m_scanning is a count and not a flag.
void AddProductForm::takeDropped(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            // User info, query and fragment are cut from the address, so a password or token in a
            // dropped link is not shown in the note.
            note(uiText("“%@” is not a folder on this computer, so it was left out.",
                        {url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)}));
            continue;
        }
        addFolder(url.toLocalFile());
    }
}

// Takes the folders strictly one after another: for three paths, the second is scanned only after
// the first has been answered. The drafts thus follow the order of choice, and an empty product
// name is filled from the earliest folder that can give one.
void AddProductForm::takeChosen(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QPointer<AddProductForm> self(this);
    const QStringList rest = paths.mid(1);
    addFolder(paths.first(), [self, rest] {
        if (self)
            self->takeChosen(rest);
    });
}

void AddProductForm::addFolder(const QString& path, std::function<void()> done)
{
    // A file would become a project whose runs fail in a working folder that is not one.
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir()) {
        note(info.exists() ? uiText("“%@” is a file, not a folder, so it was left out.", {sheetShownPath(path)})
                           : uiText("“%@” is not there any more, so it was left out.", {sheetShownPath(path)}));
        // Called for a rejected path too; otherwise takeChosen would stop at the first bad folder
        // and drop the rest.
        if (done)
            done();
        return;
    }
    scan(path, false, std::move(done));
}

// Each scan raises the count once and its answer lowers it once, either in the walk branch below
// or in taken. A path that missed this would leave canAdd false for good, and one that did it
// twice would allow a commit while another scan is running.
void AddProductForm::scan(const QString& path, bool walk, std::function<void()> done)
{
    ++m_scanning;
    m_refusal.clear();
    emit changed();
    auto answered = [this, path, walk, done = std::move(done)](const FolderConnection& connection) {
        // Looked through on the user's word, a folder of belongings gives its repositories
        // only: never itself, whatever an engine that could not look through it answers.
        if (walk && connection.kind != WorkspaceScan::Kind::Container) {
            // The count is lowered before note, whose changed signal makes the view ask canAdd
            // again.
            m_scanning = std::max(0, m_scanning - 1);
            note(connection.kind == WorkspaceScan::Kind::Plain
                     ? uiText("No repositories were found in “%@”.", {sheetShownPath(path)})
                     : uiText("“%@” could not be looked through, so it was left out.", {sheetShownPath(path)}));
        } else {
            taken(path, connection);
        }
        if (done)
            done();
    };
    if (walk)
        m_neighbours.walkFolder(path, this, std::move(answered));
    else
        m_neighbours.scanFolder(path, this, std::move(answered));
}

QString AddProductForm::belongingsQuestion(const QString& path, const QString& home)
{
    if (path == QStringLiteral("/"))
        return uiText("“/” is the whole disk. Look through all of it for repositories to connect?");
    // Both sides are cleaned, so a trailing slash makes no difference: "/srv/home/" and
    // "/srv/home" are the same folder.
    if (QDir::cleanPath(path) == QDir::cleanPath(home))
        return uiText("“%@” is your home folder. Look through all of it for repositories to connect?",
                      {sheetShownPath(path)});
    return uiText("“%@” holds your own files rather than a project. Look through it for repositories to connect?",
                  {sheetShownPath(path)});
}

void AddProductForm::lookThrough(const QUuid& questionID)
{
    const auto asked = std::find_if(m_questions.begin(), m_questions.end(),
                                    [&](const BelongingsQuestion& q) { return q.id == questionID; });
    if (asked == m_questions.end())
        return;
    // Copied before the erase, which invalidates the iterator. The question goes away first, and
    // scan then announces the change.
    const QString path = asked->path;
    m_questions.erase(asked);
    scan(path, true, {});
}

void AddProductForm::leaveOut(const QUuid& questionID)
{
    const auto asked = std::find_if(m_questions.begin(), m_questions.end(),
                                    [&](const BelongingsQuestion& q) { return q.id == questionID; });
    // An id that is already answered or unknown is ignored, so a second click does no harm.
    if (asked == m_questions.end())
        return;
    m_questions.erase(asked);
    emit changed();
}

// Takes the answer of a plain scan, or of a walk that found a container. It adds what is new and
// leaves existing drafts as they are, so the same folder can be scanned twice without a second
// row.
void AddProductForm::taken(const QString& scanned, const FolderConnection& connection)
{
    m_scanning = std::max(0, m_scanning - 1);
    // The root or the home, chosen by a slip as like as not: neither connected nor walked
    // through (every repository on the disk) before the user says so.
    if (connection.kind == WorkspaceScan::Kind::Storage && !connection.folders.empty()) {
        const QString path = connection.folders.front().path;
        // One question for each path, however often the folder is dropped before the user answers.
        const bool asked = std::any_of(m_questions.begin(), m_questions.end(),
                                       [&](const BelongingsQuestion& q) { return q.path == path; });
        if (!asked)
            m_questions.push_back({QUuid::createUuid(), path, belongingsQuestion(path, QDir::homePath())});
        emit changed();
        return;
    }
    int added = 0;
    for (const ConnectableFolder& folder : connection.folders) {
        // Compared by path, exactly as given. If a container holds 5 folders and 2 are already
        // drafts, 3 are added, and that is the number kept in the expansion below.
        const bool known = std::any_of(m_drafts.begin(), m_drafts.end(),
                                       [&](const DraftResource& draft) { return draft.path == folder.path; });
        if (known)
            continue;
        DraftResource draft;
        draft.id = QUuid::createUuid();
        draft.name = folder.name;
        draft.path = folder.path;
        draft.kind = m_neighbours.folderKind(folder.path) == ProjectKind::Unknown ? ResourceKind::Folder
                                                                                   : ResourceKind::Repository;
        draft.access = ResourceAccess::Workspace;
        m_drafts.push_back(draft);
        noteOwner(draft);
        ++added;
    }
    // Recorded even when nothing new was added, together with whether the look through the
    // container was complete.
    if (connection.container)
        m_expansions.push_back({QUuid::createUuid(), *connection.container, added, connection.complete});
    // Only an empty name is filled, so what the user typed is never replaced. The container comes
    // first: "/srv/shop" with the repositories api and web suggests "shop", not "api". A folder
    // that led to a question has returned above and suggests nothing.
    if (m_name.isEmpty() && makesNewProduct()) {
        const QString from = connection.container ? *connection.container
                             : !connection.folders.empty() ? connection.folders.front().path
                                                           : scanned;
        m_name = FilePaths::lastComponent(from);
    }
    emit changed();
}

// A folder that already belongs to a product is connected all the same; the user is told
// where else it is, and that an access it already has stays.
void AddProductForm::noteOwner(const DraftResource& draft)
{
    const auto project = m_model.projects().projectAtPath(draft.path);
    if (!project)
        return;
    const std::optional<QUuid> target = targetID();
    std::optional<Product> owner;
    for (const Product& product : m_model.products().products()) {
        const bool uses = std::any_of(product.resources.begin(), product.resources.end(),
                                      [&](const ProductResource& r) { return r.projectID == project->id; });
        if (!uses)
            continue;
        // The target wins over products found earlier, because then the folder adds nothing new
        // and the note must say so. Otherwise the first product using the project is named. With
        // no target this comparison is never true.
        if (product.id == target) {
            owner = product;
            break;
        }
        if (!owner)
            owner = product;
    }
    if (!owner)
        return;
    if (owner->id == target)
        note(uiText("“%1$@” is already part of “%2$@”; it keeps the access it has there.", {draft.name, owner->name}));
    else
        note(uiText("“%1$@” is already part of “%2$@”; it will belong to both.", {draft.name, owner->name}));
}

void AddProductForm::note(const QString& text)
{
    // The same text is kept once, but changed is sent either way: scan relies on it to announce
    // that its count went down.
    if (!m_notes.contains(text))
        m_notes.append(text);
    emit changed();
}

void AddProductForm::removeDraft(const QUuid& draftID)
{
    const auto before = m_drafts.size();
    std::erase_if(m_drafts, [&](const DraftResource& draft) { return draft.id == draftID; });
    if (m_drafts.size() == before)
        return;
    // The refusal may have been about this very folder, so it is cleared with it.
    m_refusal.clear();
    emit changed();
}

void AddProductForm::setAccess(const QUuid& draftID, ResourceAccess access)
{
    for (DraftResource& draft : m_drafts) {
        if (draft.id == draftID && draft.access != access) {
            draft.access = access;
            emit changed();
        }
    }
}

// All checks come before the first write, so a refused commit leaves the projects and products
// untouched and the drafts in place for another try. A call while canAdd is false gives an empty
// outcome without a refusal text.
AddProductForm::Outcome AddProductForm::commit()
{
    if (!canAdd())
        return {};
    const auto refuse = [this](QString why) {
        m_refusal = std::move(why);
        emit changed();
        return Outcome{};
    };
    // The user asked to add to that product: a new one in its place would be a surprise.
    const std::optional<QUuid> target = targetID();
    if (target && !m_model.products().product(*target))
        return refuse(uiText("“%@” is no longer there, so nothing was added.", {m_targetName}));
    for (const DraftResource& draft : m_drafts) {
        // Checked again because a folder can vanish between its scan and the commit. One missing
        // folder stops the whole commit, not just its own row.
        if (!QFileInfo(draft.path).isDir())
            return refuse(uiText("“%@” is no longer there. Remove it from the list or put the folder back, then try again.",
                                 {sheetShownPath(draft.path)}));
    }
    m_refusal.clear();

    std::vector<ProductResource> resources;
    resources.reserve(m_drafts.size());
    for (const DraftResource& draft : m_drafts) {
        // The project must exist first, since the resource refers to it by id.
        const Project project = m_model.projects().addProject(draft.path);
        m_neighbours.refreshProject(project);
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = draft.name;
        resource.kind = draft.kind;
        resource.access = draft.access;
        resource.projectID = project.id;
        resources.push_back(resource);
    }

    if (target) {
        // A copy from before the additions, used for the toast and as a fallback. The product is
        // read again afterwards, so that restoring chats and the outcome see the new resources.
        const Product product = *m_model.products().product(*target);
        for (const ProductResource& resource : resources)
            m_model.products().addResource(resource, product.id);
        const auto after = m_model.products().product(product.id);
        if (after)
            m_neighbours.restoreRemovedChats(*after);
        ToastMessage toast;
        toast.kind = ToastMessage::Kind::Success;
        toast.text = uiText("Connected to %@", {product.name});
        m_model.postToast(std::move(toast));
        return {Outcome::Kind::Added, after ? after : product};
    }

    // The resources go in with the creation, unlike above, so the returned product is used
    // directly. With no drafts the list is empty and the product starts without folders. Only this
    // way moves the user to the product's page; adding to one shows a toast instead.
    const Product product = m_model.products().createProduct(m_name, resources, m_brief);
    m_neighbours.restoreRemovedChats(product);
    m_model.conversations().leaveAutomationChat(product.id);
    m_model.navigation().navigate(Route::product(product.id));
    return {Outcome::Kind::Created, product};
}

} // namespace orvane
