/*
 * Gathers what the phone shows around a product and one of its chats, and answers requests for one
 * file's diff. The context is built in stages: resources are listed at once, then the folder
 * inspection is awaited, then, for a chat with report files, what lies beside them, and the last
 * stage fills in the rest and answers. Along the way report targets, diff targets and button
 * handlers are entered in the session under the ids the phone receives, and a later tap or diff
 * request is resolved through them. Callbacks hold plain pointers, so they test their lifetime
 * guards before using them.
 */
#include "phone/LinkContext.h"

#include "base/UserCharacters.h"
#include "model/common/RawEnum.h"
#include "model/common/UiText.h"
#include "model/work/ReportManifest.h"
#include "persistence/TimeWords.h"
#include "phone/LinkSessionActions.h"

#include <QCryptographicHash>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

// QUuid prints lower case, so the upper casing matters: this text goes into action and report ids,
// which have to be spelled alike wherever they are built.
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// One answer for a button whose chat, product or resource has gone and for a diff reference the
// session does not know.
LinkError contextStale()
{
    return LinkError{QStringLiteral("stale"), uiText("This was already handled on your computer.")};
}

// These words are data for the phone and stay out of uiText; kindLabel gives the text to display.
// Without a default case a compiler can warn when a new kind is added here but not handled.
QString kindWord(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Repository: return QStringLiteral("repository");
    case ResourceKind::Folder: return QStringLiteral("folder");
    case ResourceKind::Website: return QStringLiteral("website");
    case ResourceKind::Integration: return QStringLiteral("integration");
    }
    return {};
}

QString kindLabel(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Repository: return uiText("Code");
    case ResourceKind::Folder: return uiText("Folder");
    case ResourceKind::Website: return uiText("Website");
    case ResourceKind::Integration: return uiText("Integration");
    }
    return {};
}

// The word is also the last part of the id built in accessAction, so changing it changes those ids
// too.
QString accessWord(ResourceAccess access)
{
    return access == ResourceAccess::Workspace ? QStringLiteral("workspace") : QStringLiteral("source");
}

QString accessLabel(ResourceAccess access)
{
    return access == ResourceAccess::Workspace ? uiText("Can edit") : uiText("Ask before editing");
}

// The id serves as the target as well, so the caller must enter a report in the session under
// exactly this id.
ActionDTO reportAction(const QString& id, const QString& label, const QString& style)
{
    ActionDTO action;
    action.id = id;
    action.label = label;
    action.style = style;
    action.kind = QStringLiteral("report");
    action.target = id;
    return action;
}

// The action that switches the resource to the other access, entered in the session.
ActionDTO accessAction(const QUuid& productID, const ProductResource& resource, LinkSessionActions& session,
                       LinkContextNeighbours& neighbours)
{
    const ResourceAccess next =
        resource.access == ResourceAccess::Source ? ResourceAccess::Workspace : ResourceAccess::Source;
    ActionDTO action;
    // The id names the access to be set, not merely a switch. A button drawn while the resource
    // was "source" ends in ":workspace", and tapping it twice still leaves the resource at
    // workspace instead of flipping it back.
    action.id = QStringLiteral("access:") + uuidText(resource.id) + QLatin1Char(':') + accessWord(next);
    action.label = accessLabel(next);
    action.style = QStringLiteral("secondary");
    action.kind = QStringLiteral("invoke");
    // Letting agents edit without asking is the one switch a stray tap must not make.
    if (next == ResourceAccess::Workspace)
        action.confirm = uiText("Let agents edit “%@” without asking first?", {resource.name});
    // The phone may invoke it long after: by then the model, the product or the resource may
    // be gone, and the answer says it was handled here.
    QPointer<QObject> alive(neighbours.lifetime());
    // A plain pointer that may be used only after `alive` has been tested.
    LinkContextNeighbours* n = &neighbours;
    const QUuid resourceID = resource.id;
    session.setExtraAction(action.id, [alive, n, productID, resourceID, next](std::optional<QJsonValue>,
                                                                             LinkSessionActions::Answer answer) {
        // The order of the two tests matters: when the model is gone, the short circuit keeps `n`
        // from being touched.
        if (!alive || !n->setResourceAccess(productID, resourceID, next)) {
            answer(contextStale());
            return;
        }
        // Recorded only after the change was accepted, so a stale tap leaves no record.
        n->recordAccessChange(productID, resourceID, next);
        answer(std::nullopt);
    });
    return action;
}

// `projects` receives each resource's project id, in the same order.
std::vector<ResourceDTO> contextResources(const Product& product, const std::optional<QUuid>& primary,
                                          LinkSessionActions& session, LinkContextNeighbours& neighbours,
                                          std::vector<std::optional<QUuid>>& projects)
{
    std::vector<ResourceDTO> out;
    for (const LinkContextNeighbours::Resource& resolved : neighbours.resolvedResources(product)) {
        const ProductResource& r = resolved.resource;
        ResourceDTO shown;
        shown.id = uuidText(r.id);
        shown.name = r.name;
        shown.kind = kindWord(r.kind);
        shown.kindLabel = kindLabel(r.kind);
        shown.access = accessWord(r.access);
        shown.accessLabel = accessLabel(r.access);
        shown.url = r.urlString;
        shown.live = resolved.isLive;
        // Path, branch, the primary mark and the access button all depend on a project. A resource
        // that stands for none, however it is set, is listed without them.
        if (resolved.project) {
            shown.path = resolved.project->path;
            shown.branch = neighbours.currentBranch(resolved.project->id);
            shown.primary = primary && *primary == resolved.project->id;
            shown.actions.push_back(accessAction(product.id, r, session, neighbours));
        }
        // A resource without a project still adds an empty entry. Skipping it would shift the
        // later ones, and contextBranches would give a resource another project's branch.
        projects.push_back(resolved.project ? std::optional<QUuid>(resolved.project->id) : std::nullopt);
        out.push_back(std::move(shown));
    }
    return out;
}

std::vector<ChangeDTO> contextChanges(const ChatInspectorSnapshot& snapshot, LinkSessionActions& session,
                                      const LinkContextNeighbours& neighbours)
{
    std::vector<ChangeDTO> out;
    for (const ChatProjectInspection& inspected : snapshot.projects) {
        const QString& folder = inspected.project.path;
        for (const ChatFileChange& change : inspected.changes) {
            // The folder is part of the reference, so the same relative path changed in two
            // projects gives two entries. The target is entered here because LinkContext::diff
            // cannot work the folder and path back out of the reference.
            const QString ref = LinkContext::diffRef(folder, change.path);
            session.setDiffTarget(ref, LinkDiffTarget{folder, change.path});
            out.push_back(ChangeDTO{ref, inspected.project.name, change.path, neighbours.changeKindLabel(change.kind),
                                    change.added, change.removed});
        }
    }
    return out;
}

std::optional<ChecksDTO> contextChecks(const std::optional<Evidence>& evidence)
{
    // No evidence leaves the checks out altogether, which differs from evidence with an empty list
    // of criteria.
    if (!evidence)
        return std::nullopt;
    ChecksDTO checks;
    checks.status = enumRaw(evidence->overallStatus);
    for (const EvidenceCriterion& criterion : evidence->criteria)
        checks.items.push_back(CheckDTO{criterion.criterion, enumRaw(criterion.status), criterion.note});
    return checks;
}

std::vector<WorkDTO> contextWork(const Product& product, LinkSessionActions& session,
                                 LinkContextNeighbours& neighbours)
{
    std::vector<WorkItem> items = neighbours.workItems(product.id);
    // Sorting has to come before the cut: of 25 items the 20 newest stay, whatever order they
    // arrived in.
    LinkContext::sortWorkItems(items);
    if (items.size() > LinkContext::kWorkItems)
        items.resize(LinkContext::kWorkItems);
    std::vector<WorkDTO> out;
    for (const WorkItem& item : items) {
        const std::vector<BacklogTask> tasks = neighbours.workItemTasks(item);
        WorkDTO work;
        work.id = uuidText(item.id);
        work.title = item.title;
        work.kind = item.kind == WorkItem::Kind::Variants ? QStringLiteral("variants") : QStringLiteral("job");
        work.status = neighbours.workItemStatus(item);
        work.parts = neighbours.taskCards(tasks, session);
        work.missing = item.pendingVariantCount();
        // The item's own report is offered only when it spans at least two streams and at least
        // one of their tasks still exists. An item with one stream gets no button here, nor does
        // one with three streams whose tasks are all gone.
        if (item.streams.size() >= 2 && !tasks.empty()) {
            const QString id = QStringLiteral("item:") + work.id;
            session.setReport(id, LinkReportTarget{std::nullopt, std::nullopt, item.title, item.id, std::nullopt});
            work.report = reportAction(id, uiText("Open the report"), QStringLiteral("primary"));
        }
        out.push_back(std::move(work));
    }
    return out;
}

// Only a chat with a Claude session has reports of its own.
bool contextHasReports(const Chat& chat)
{
    // A session without an id and an id that is empty both count as having no Claude session.
    return chat.session && chat.session->claudeSessionID && !chat.session->claudeSessionID->isEmpty();
}

// The chat's report files in stored order; the chat as it was when the context began.
QStringList contextReportPaths(const std::optional<Chat>& chat)
{
    if (!chat || !contextHasReports(*chat))
        return {};
    // Stored order must be kept, since questions are matched to reports by position.
    return QStringList(chat->session->reportPaths.cbegin(), chat->session->reportPaths.cend());
}

// A branch the model does not know yet is the one the inspection just read in that folder.
void contextBranches(std::vector<ResourceDTO>& resources, const std::vector<std::optional<QUuid>>& projects,
                     const ChatInspectorSnapshot& snapshot)
{
    // Entry i of `projects` belongs to resource i; testing both sizes keeps the index in range
    // should the lists ever differ in length.
    for (std::size_t i = 0; i < resources.size() && i < projects.size(); ++i) {
        // A branch already known wins over the inspected one, and a resource without a project has
        // nothing to match.
        if (resources[i].branch || !projects[i])
            continue;
        for (const ChatProjectInspection& inspected : snapshot.projects) {
            if (inspected.project.id == projects[i]) {
                resources[i].branch = inspected.branch;
                break;
            }
        }
    }
}

// The last stage, reached with or without report questions. Resources are already in `context`;
// everything else is filled in here and then answered. It uses the session and the neighbours
// freely, so the caller must have tested both guards first.
void finishContext(ContextDTO context, const Product& before, const std::optional<Chat>& chat,
                   const ChatInspectorSnapshot& snapshot,
                   const std::vector<LinkContextNeighbours::ReportQuestions>& questions, LinkSessionActions& session,
                   LinkContextNeighbours& neighbours, const LinkContext::Answer& done)
{
    // The product as it is now; the one the context began with when it went meanwhile.
    const Product product = neighbours.product(before.id).value_or(before);
    context.changes = contextChanges(snapshot, session, neighbours);
    context.checks = contextChecks(snapshot.evidence);
    // Keeps the rule that instructions never have both texts empty: when both are, the field is
    // left out.
    if (!product.summary.isEmpty() || !product.brief.isEmpty())
        context.instructions = InstructionsDTO{product.summary, product.brief};
    context.nowAndNext = neighbours.taskCards(neighbours.nowAndNext(product), session);
    context.work = contextWork(product, session, neighbours);
    if (neighbours.hasFinishedTasks(product.id)) {
        // The prefix keeps this id apart from the "item:" and "chatReport:" ids entered in the
        // same session.
        const QString id = QStringLiteral("product:") + context.productID;
        session.setReport(id, LinkReportTarget{std::nullopt, std::nullopt, product.name, std::nullopt, product.id});
        context.report = reportAction(id, uiText("Everything done so far"), QStringLiteral("secondary"));
    }
    if (chat)
        context.chatReports = LinkContext::chatReports(*chat, questions, session, neighbours);
    done(std::move(context));
}

} // namespace

// The default for implementations that do not supply time words of their own.
const TimeWords& LinkContextNeighbours::words() const
{
    return TimeWords::shared();
}

void LinkContext::chatContext(const QUuid& productID, const std::optional<QUuid>& chatID,
                              LinkSessionActions& session, LinkContextNeighbours& neighbours, Answer done)
{
    const std::optional<Product> product = neighbours.product(productID);
    if (!product) {
        done(std::unexpected(LinkError{QStringLiteral("not_found"), QStringLiteral("product")}));
        return;
    }
    std::optional<Chat> chat = chatID ? neighbours.chat(*chatID) : std::nullopt;
    // From here on a chat of another product is treated like no chat at all, so its reports and
    // folder cannot show up under this product.
    if (chat && chat->productID != productID)
        chat.reset();
    // The project of the folder the chat works in is marked as primary; the product's own primary
    // project is the fallback when there is no chat or its folder matches none.
    std::optional<QUuid> mainProject = chat ? neighbours.chatFolderProject(*product, chat->id) : std::nullopt;
    if (!mainProject)
        mainProject = product->primaryProjectID();

    ContextDTO context;
    context.productID = uuidText(productID);
    std::vector<std::optional<QUuid>> projects;
    context.resources = contextResources(*product, mainProject, session, neighbours, projects);

    // The session may close and the model go while the folders are read: the answer then
    // has nobody to go to, and nothing more is entered.
    const QPointer<QObject> sessionAlive(session.lifetime());
    const QPointer<QObject> modelAlive(neighbours.lifetime());
    // Plain pointers for the callbacks below, to be used only once both guards have been tested.
    LinkSessionActions* into = &session;
    LinkContextNeighbours* n = &neighbours;
    // Shared because both nested callbacks need the answer function and std::function requires its
    // callable to be copyable.
    auto shared = std::make_shared<Answer>(std::move(done));
    neighbours.inspectChat(
        productID, chat ? std::optional<QUuid>(chat->id) : std::nullopt,
        [context = std::move(context), projects = std::move(projects), product = *product, chat, sessionAlive,
         modelAlive, into, n, shared](ChatInspectorSnapshot snapshot) mutable {
            // Returning without calling the answer is intended: with either object gone there is
            // nothing left to fill or nobody to tell.
            if (!sessionAlive || !modelAlive)
                return;
            contextBranches(context.resources, projects, snapshot);
            const QStringList paths = contextReportPaths(chat);
            // Without report files there is nothing to look beside, so the second wait is skipped.
            // chatReports still runs and can offer the create button.
            if (paths.isEmpty()) {
                finishContext(std::move(context), product, chat, snapshot, {}, *into, *n, *shared);
                return;
            }
            // The guards are captured again because either object may go during this second wait
            // as well. The same copy of the chat supplied `paths` and is later walked by
            // chatReports, so question i still belongs to report i even if the stored chat gains a
            // report meanwhile.
            n->reportQuestions(paths, [context = std::move(context), product, chat, snapshot = std::move(snapshot),
                                       sessionAlive, modelAlive, into, n,
                                       shared](std::vector<LinkContextNeighbours::ReportQuestions> questions) {
                if (sessionAlive && modelAlive)
                    finishContext(context, product, chat, snapshot, questions, *into, *n, *shared);
            });
        });
}

std::optional<ChatReportsDTO> LinkContext::chatReports(
    const Chat& chat, const std::vector<LinkContextNeighbours::ReportQuestions>& questions,
    LinkSessionActions& session, LinkContextNeighbours& neighbours)
{
    if (!contextHasReports(chat))
        return std::nullopt;
    const QStringList paths(chat.session->reportPaths.cbegin(), chat.session->reportPaths.cend());
    const QString chatKey = uuidText(chat.id);
    const TimeWords& words = neighbours.words();
    ChatReportsDTO reports;
    // Walked backwards to show the newest first. Three stored paths give ids ending in 2, 1 and 0,
    // in that order.
    for (qsizetype index = paths.size() - 1; index >= 0; --index) {
        const QString& path = paths.at(index);
        // A questions list shorter than the paths, such as the empty one chatContext passes,
        // counts as no questions for the remaining reports.
        const LinkContextNeighbours::ReportQuestions beside =
            std::size_t(index) < questions.size() ? questions[std::size_t(index)] : LinkContextNeighbours::ReportQuestions{};
        // The number is the stored position, not the shown one, so a report appended later leaves
        // the ids of earlier ones unchanged.
        const QString id = QStringLiteral("chatReport:") + chatKey + QLatin1Char(':') + QString::number(index);
        session.setReport(id, LinkReportTarget{std::nullopt, path, beside.questions ? beside.title : chat.title,
                                               std::nullopt, std::nullopt});
        QStringList detail;
        // A path without a readable stamp is described by its display title alone.
        if (const auto stamp = ReportManifest::folderStamp(path, words.timeZone()))
            detail.append(words.dayAndTime(*stamp));
        detail.append(ReportManifest::displayTitle(path, words.timeZone()));
        ChatReportDTO item;
        // Questions take precedence over the newest place. If the newest report has questions, the
        // next one is called "Report", and none is called "Latest report".
        if (beside.questions)
            item.title = uiText("Questions for you");
        else
            item.title = reports.items.empty() ? uiText("Latest report") : uiText("Report");
        item.detail = detail.join(QStringLiteral(" \u00B7 "));
        item.open = reportAction(id, beside.questions ? uiText("Open the questions") : uiText("Open the report"),
                                 QStringLiteral("secondary"));
        reports.items.push_back(std::move(item));
    }
    reports.generating = neighbours.generatingChatReport(chat.id);
    // An archived chat still lists its reports but gets no button to make another.
    if (!chat.archived) {
        ActionDTO create;
        create.id = QStringLiteral("chatReport.make:") + chatKey;
        create.label = uiText("Create report");
        create.style = QStringLiteral("secondary");
        create.kind = QStringLiteral("invoke");
        const QPointer<QObject> alive(neighbours.lifetime());
        LinkContextNeighbours* n = &neighbours;
        const QUuid chatID = chat.id;
        const QUuid productID = chat.productID;
        session.setExtraAction(create.id, [alive, n, chatID, productID](std::optional<QJsonValue>,
                                                                       LinkSessionActions::Answer answer) {
            // The chat is looked up afresh when the button is tapped, because it may have been
            // deleted, moved to another product or archived since the button was drawn. A gone
            // model gives no chat and ends in the same stale answer.
            const std::optional<Chat> now = alive ? n->chat(chatID) : std::nullopt;
            if (!now || now->productID != productID || now->archived) {
                answer(contextStale());
                return;
            }
            // One report at a time: asking again while it is made starts nothing.
            if (!n->generatingChatReport(chatID))
                n->requestChatReport(chatID);
            // Success means that the request was taken or a report was already being made; the
            // answer does not wait for the report.
            answer(std::nullopt);
        });
        reports.create = std::move(create);
    }
    reports.note = uiText("It will be saved in the project’s artifacts folder and ignored by Git.");
    return reports;
}

void LinkContext::diff(const QString& ref, LinkSessionActions& session, LinkContextNeighbours& neighbours,
                       DiffAnswer done)
{
    // The reference is looked up, never decoded, so a diff can be asked for only after the session
    // has entered its target.
    const std::optional<LinkDiffTarget> target = session.diffTarget(ref);
    if (!target) {
        done(std::unexpected(contextStale()));
        return;
    }
    const QPointer<QObject> sessionAlive(session.lifetime());
    // The session is not used in the callback; its guard only decides whether the answer still has
    // a receiver.
    neighbours.fileDiff(target->folder, target->path, [sessionAlive, done = std::move(done)](const QString& text) {
        if (!sessionAlive)
            return;
        // Long diffs are cut to the first kDiffCharacters by UserCharacters::head. The object has
        // the same single key that DiffDTO reads.
        done(QJsonObject{{QStringLiteral("text"), UserCharacters::head(text, kDiffCharacters)}});
    });
}

QString LinkContext::diffRef(const QString& folder, const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(folder.toUtf8());
    // The separator marks where the folder ends. Without it, folder "a" with path "bc" and folder
    // "ab" with path "c" would hash the same bytes and share a reference.
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(path.toUtf8());
    // Nine bytes of the hash give 18 hexadecimal digits, so a reference is 23 characters long with
    // its prefix.
    return QStringLiteral("diff:") + QString::fromLatin1(hash.result().left(9).toHex());
}

void LinkContext::sortWorkItems(std::vector<WorkItem>& items)
{
    // A plain sort could reorder items with equal times from one request to the next, and change
    // which of them fall past the cut in contextWork.
    std::stable_sort(items.begin(), items.end(),
                     [](const WorkItem& a, const WorkItem& b) { return a.createdAt > b.createdAt; });
}

} // namespace orvane
