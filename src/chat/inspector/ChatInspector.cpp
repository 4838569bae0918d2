/*
 * Builds the picture of a chat's folders and git evidence through a chain of callbacks.
 * inspectChat looks up the product and the chat's session, fixes the list of folders and puts
 * everything the chain needs into one shared InspectorRound. Each callback holds that round, which
 * keeps it alive until the last step moves the snapshot out to the caller. The evidence comes
 * after the last folder, and only for a chat that has a session.
 */
#include "chat/inspector/ChatInspector.h"

#include "core/ChatModel.h"
#include "engine/client/ClientCore.h"
#include "engine/client/ProjectInspection.h"
#include "engine/files/RunEvidenceReader.h"
#include "model/chat/Chat.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

// One inspection in progress: the folders still to ask about and what came back so far.
struct InspectorRound {
    std::vector<ChatInspectorProject> folders;
    std::optional<ChatSessionBinding> binding;
    ChatInspectorSnapshot snapshot;
    ChatInspector::Done done;
    // Plain pointers to what the ChatInspector was built with: the client and the inspection must
    // outlive a running round. The model is tested before use instead.
    const ClientCore* client = nullptr;
    const ProjectInspection* inspection = nullptr;
    ChatModelPointer model;
    // Every step runs from a delivery on the context, so it is alive whenever a step runs.
    QObject* context = nullptr;
};

QString inspectorLastComponent(const QString& path)
{
    // QFileInfo gives an empty file name for a path that ends in a slash, so “/work/app/” is cut
    // to “/work/app” first and yields “app”. The size test keeps the root “/” whole.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

// Asks about the next folder, strictly one after the other; after the last, reads the
// evidence and completes the snapshot.
void inspectorStep(const std::shared_ptr<InspectorRound>& round)
{
    // The number of results is also the position in the list: with two of three folders answered,
    // index is 2 and the third is asked about. Each callback must therefore add exactly one result
    // before it steps on, and the results keep the display order.
    const std::size_t index = round->snapshot.projects.size();
    if (index < round->folders.size()) {
        round->inspection->inspectChatProject(round->folders[index], round->context,
                                              [round](ChatProjectInspection inspection) {
                                                  round->snapshot.projects.push_back(std::move(inspection));
                                                  inspectorStep(round);
                                              });
        return;
    }
    const auto finish = [round](std::optional<Evidence> evidence) {
        round->snapshot.evidence = std::move(evidence);
        // The model may have gone while the engine was working; the system clock in UTC then
        // stands in for the model's time.
        round->snapshot.loadedAt = round->model ? round->model->now() : QDateTime::currentDateTimeUtc();
        // Moves the snapshot out, so the round must not be used after this.
        round->done(std::move(round->snapshot));
    };
    if (!round->binding) {
        finish(std::nullopt);
        return;
    }
    const ChatSessionBinding& binding = *round->binding;
    // The reading runs on the client's executor, so it gets its own copies of the paths, folder
    // and ids and touches neither the round nor the model there.
    round->client->perform(round->context,
                           [paths = round->client->paths(), folder = binding.projectPath, runID = binding.activeRunID,
                            session = binding.claudeSessionID] { return RunEvidenceReader(paths).chatEvidence(folder, runID, session); },
                           finish);
}

} // namespace

ChatInspector::ChatInspector(ChatModel& model, const ClientCore& client, const ProjectInspection& inspection)
    : m_model(model)
    , m_client(client)
    , m_inspection(inspection)
{
}

void ChatInspector::sortForDisplay(std::vector<ChatInspectorProject>& folders)
{
    // The user's locale, like the file browser; the C locale has no collation rules (and so
    // no numeric order), English stands in for it.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    // Compares digits by value, so “app 2” comes before “app 10”.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so folders whose names compare equal, such as “App” and “app”, stay in the order
    // they came in.
    std::stable_sort(folders.begin(), folders.end(), [&collator](const ChatInspectorProject& a, const ChatInspectorProject& b) {
        if (a.isPrimary != b.isPrimary)
            return a.isPrimary;
        return collator.compare(a.name, b.name) < 0;
    });
}

std::vector<ChatInspectorProject> ChatInspector::inspectorProjects(const Product& product,
                                                                   const std::optional<ChatSessionBinding>& binding,
                                                                   const ProjectsStore& projects)
{
    // The session's own primary project wins over the product's, so a chat keeps its primary when
    // the product's changes later.
    std::optional<QUuid> primary = binding ? binding->primaryProjectID : std::nullopt;
    if (!primary)
        primary = product.primaryProjectID();

    std::vector<ChatInspectorProject> folders;
    // Resources that stand for no project, or for one the store no longer knows, are left out. The
    // name shown is the resource's, while the path is the project's.
    for (const ProductResource& resource : product.resources) {
        if (!resource.projectID)
            continue;
        const auto project = projects.project(*resource.projectID);
        if (!project)
            continue;
        folders.push_back(ChatInspectorProject{.id = project->id,
                                               .name = resource.name,
                                               .path = project->path,
                                               .access = resource.access,
                                               .isPrimary = primary && *primary == project->id});
    }

    // The agent works in the session's folder even when no resource of the product points to it,
    // so it is added as a primary workspace. Its id stays empty when the session names no primary
    // project.
    if (binding) {
        const QString sessionFolder = CanonicalPaths::canonicalPath(binding->projectPath);
        const bool listed = std::any_of(folders.begin(), folders.end(), [&](const ChatInspectorProject& f) {
            return CanonicalPaths::canonicalPath(f.path) == sessionFolder;
        });
        if (!listed) {
            folders.push_back(ChatInspectorProject{.id = binding->primaryProjectID,
                                                   .name = inspectorLastComponent(binding->projectPath),
                                                   .path = binding->projectPath,
                                                   .access = ResourceAccess::Workspace,
                                                   .isPrimary = true});
        }
    }
    sortForDisplay(folders);
    return folders;
}

void ChatInspector::inspectChat(const QUuid& productID, const std::optional<QUuid>& chatID, QObject* context,
                                Done done) const
{
    const auto product = m_model.products().product(productID);
    if (!product) {
        // Called before inspectChat returns, so the caller must be ready for the result by then.
        done(ChatInspectorSnapshot::empty());
        return;
    }
    std::optional<ChatSessionBinding> binding;
    if (chatID) {
        if (const auto chat = m_model.conversations().chat(*chatID))
            binding = chat->session;
    }

    auto round = std::make_shared<InspectorRound>();
    // Settled once here; changes to the product or its projects during the round do not alter the
    // list.
    round->folders = inspectorProjects(*product, binding, m_model.projects());
    round->binding = binding;
    round->done = std::move(done);

    round->client = &m_client;
    round->inspection = &m_inspection;
    round->model = &m_model;
    round->context = context;
    // With no folders and no session this first step already completes the snapshot, and done runs
    // before inspectChat returns.
    inspectorStep(round);
}

} // namespace orvane
