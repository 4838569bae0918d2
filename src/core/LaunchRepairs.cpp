#include "core/LaunchRepairs.h"

#include "core/AppModel.h"
#include "model/common/Log.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace orvane {

namespace {

constexpr qint64 kRemovedKeptSeconds = 30LL * 24 * 3600;

} // namespace

LaunchRepairs::LaunchRepairs(AppModel& model, QString stateFolder)
    : m_model(model)
    , m_stateFolder(std::move(stateFolder))
{
}

void LaunchRepairs::run()
{
    ProductsStore& products = m_model.products();
    BacklogStore& backlog = m_model.backlog();
    products.adoptProjects(m_model.projects());
    products.cleanGeneratedSummaries();
    purgeRemovedProducts();
    // The tasks may still be read (the window shows first): their repairs wait for them.
    backlog.whenTasksLoaded(&backlog, [model = &m_model, folder = m_stateFolder] {
        LaunchRepairs(*model, folder).repairBacklog();
    });
    ConversationStore& conversations = m_model.conversations();
    conversations.whenEntriesLoaded(&conversations, [&conversations] { conversations.migrateOldWording(); });
    m_model.migrateStartedChatsPipeline();
}

void LaunchRepairs::repairBacklog()
{
    ProductsStore& products = m_model.products();
    BacklogStore& backlog = m_model.backlog();
    retireQueueNotes();
    backlog.stripJobTitlePrefix();
    ProjectsStore& projects = m_model.projects();
    backlog.adoptQueueRuns(
        [&projects, &products](const QString& folder) { return AppModel::productOwningFolder(folder, projects, products); });
    dropOrphanTaskEntries();

    // Both act on what the backlog holds: with part of it unread, a "second copy" may be the
    // only copy left. Folders that cannot be told apart from gone are kept by the store.
    if (backlog.taskIDsForRepairs()) {
        backlog.dropMissingWorktrees();
        const std::vector<BacklogTask> removed = backlog.removeTasks();
        if (!removed.empty()) {
            appendEvent(int(AppEvent::Kind::TaskStateChanged),
                        QStringLiteral("Прибрав ") + QString::number(removed.size())
                            + QStringLiteral(" зайвих карток прогонів ")
                            + QStringLiteral("(другі копії того самого прогону, ізольовані копії або зниклі теки)."));
        }
    } else {
        qCWarning(lcState, "backlog.json was not read whole; work trees and run cards are left as they are");
    }
}

void LaunchRepairs::purgeRemovedProducts()
{
    const QDateTime cutOff = m_model.now().addSecs(-kRemovedKeptSeconds);
    ConversationStore& conversations = m_model.conversations();
    // The entries may still be read (the window shows first): their repairs wait for them,
    // and so does forgetting the products, so a quit before then leaves both to the next
    // launch instead of the products' chats for good.
    ProductsStore& products = m_model.products();
    conversations.whenEntriesLoaded(&conversations, [&conversations, &products, cutOff] {
        for (const QUuid& id : products.pruneRemoved(cutOff))
            conversations.purgeProduct(id);
    });
}

void LaunchRepairs::retireQueueNotes()
{
    const std::vector<BacklogTask> notes = m_model.backlog().removeFindingNotes();
    if (notes.empty())
        return;
    archiveFindings(notes);
    appendEvent(int(AppEvent::Kind::TaskCreated),
                QStringLiteral("Прибрав ") + QString::number(notes.size())
                    + QStringLiteral(" технічних нотаток із черги — вони тепер у звітах прогонів, ")
                    + QStringLiteral("що їх помітили."));
}

void LaunchRepairs::dropOrphanTaskEntries()
{
    // A task entry may name a backlog task or a work item: both lists must be known whole.
    auto known = m_model.backlog().taskIDsForRepairs();
    const WorkItemStore& items = m_model.workItems();
    if (known && (items.loadStatus() == LoadStatus::Corrupt || items.unreadableCount() > 0))
        known.reset();
    if (known) {
        for (const WorkItem& item : items.items())
            known->insert(item.id);
    }
    ConversationStore& conversations = m_model.conversations();
    conversations.whenEntriesLoaded(&conversations,
                                    [&conversations, known] { conversations.dropStaleTaskEntries(known); });
}

void LaunchRepairs::appendEvent(int kind, const QString& title)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = AppEvent::Kind(kind);
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Info;
    event.title = title;
    m_model.events().append(std::move(event));
}

void LaunchRepairs::archiveFindings(const std::vector<BacklogTask>& tasks) const
{
    QFile archive(QDir(m_stateFolder).filePath(QStringLiteral("findings-archive.jsonl")));
    const QString at = m_model.now().toUTC().toString(Qt::ISODate);
    QByteArray lines;
    for (const BacklogTask& task : tasks) {
        const QJsonObject line{{QStringLiteral("archived_at"), at},
                               {QStringLiteral("title"), task.title},
                               {QStringLiteral("detail"), task.detail},
                               {QStringLiteral("projectPath"), task.projectPath.value_or(QString())}};
        lines += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    // Unbuffered, in one write that says whether it landed: a buffered one loses its lines
    // on a full disk without a word.
    if (!archive.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        || archive.write(lines) != lines.size() || !archive.flush())
        qCCritical(lcState, "cannot append %zu findings to %s: %s", tasks.size(), qUtf8Printable(archive.fileName()),
                   qUtf8Printable(archive.errorString()));
}

std::optional<Product> LaunchRepairs::mostRecentProduct(const ProductsStore& products)
{
    std::optional<Product> best;
    QDateTime bestAt;
    for (const Product& product : products.products()) {
        if (!product.lastOpenedAt)
            continue;
        QDateTime at = *product.lastOpenedAt;
        if (product.lastWorkedAt && *product.lastWorkedAt > at)
            at = *product.lastWorkedAt;
        if (!best || at > bestAt) {
            best = product;
            bestAt = at;
        }
    }
    return best;
}

void LaunchRepairs::openFirstScreen()
{
    auto candidate = mostRecentProduct(m_model.products());
    if (!candidate) {
        const auto ordered = m_model.products().orderedProducts();
        if (!ordered.empty())
            candidate = ordered.front();
    }
    if (candidate)
        m_model.setRoute(Route::product(candidate->id));
}

} // namespace orvane
