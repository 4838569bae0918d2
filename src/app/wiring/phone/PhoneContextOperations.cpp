/*
 * Connects the phone's two context requests to the running application. Both handlers check their
 * arguments and hand the work to LinkContext, which asks its questions through one
 * ModelContextNeighbours object that reads the model, its stores and the running chats.
 * Inspections, diffs and the reads beside reports come back through callbacks, so an answer may be
 * given after the handler has returned. The neighbours object belongs to the link, and everything
 * here that outlasts a call points to the model, the link or that object weakly, so a late request
 * finds null and gets an empty or stale answer.
 */
#include "app/wiring/phone/PhoneContextOperations.h"

#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneTasks.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/folders/ChatFolders.h"
#include "chat/inspector/ChatInspector.h"
#include "chat/reports/ChatReportRequests.h"
#include "core/AppModel.h"
#include "engine/client/ProjectInspection.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"
#include "phone/LinkContext.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/LinkLog.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/projection/LinkProjection.h"
#include "products/ProductLookups.h"
#include "products/ProductStatus.h"
#include "products/inspector/changes/ChangeList.h"
#include "products/inspector/reports/ReportDecisions.h"
#include "products/reports/WorkReports.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace orvane::app::phone {

namespace {

// QUuid writes lower case, so an id starting "0a1b" is logged as "0A1B", without braces.
QString contextKey(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The reads of files agents left beside reports get threads of their own: one stuck on a slow
// mount holds nothing else. Never destroyed, so quitting does not wait for it.
QThreadPool& contextReadPool()
{
    // The initializer runs once, on the first call; the language keeps that so even when threads
    // race for it.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // With one read stuck the second thread still serves others; a further read waits in the
        // pool's queue until a thread is free.
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

// The context's view of the application, for as long as the phone link lives: the handlers
// it hands to phones hold it weakly.
class ModelContextNeighbours final : public QObject, public LinkContextNeighbours {
public:
    // The link becomes the QObject parent and deletes this object with itself, so nobody else may
    // delete it.
    ModelContextNeighbours(AppModel& model, MobileLink& link)
        : QObject(&link)
        , m_model(&model)
        , m_link(&link)
    {
    }

    std::optional<Product> product(const QUuid& productID) const override
    {
        return m_model ? m_model->products().product(productID) : std::nullopt;
    }
    std::optional<Chat> chat(const QUuid& chatID) const override
    {
        return m_model ? m_model->conversations().chat(chatID) : std::nullopt;
    }
    std::optional<QUuid> chatFolderProject(const Product& product, const QUuid& chatID) const override
    {
        if (!m_model)
            return std::nullopt;
        // Only the folder's project id is passed on. A chat without such a folder and a model
        // already gone both give nothing.
        const std::optional<Project> folder = ChatFolders::lookUpChatFolder(*m_model, product.id, chatID);
        return folder ? std::optional<QUuid>(folder->id) : std::nullopt;
    }
    std::vector<Resource> resolvedResources(const Product& product) const override
    {
        std::vector<Resource> out;
        if (!m_model)
            return out;
        for (const ProductLookups::ResolvedResource& r : ProductLookups(*m_model).resolvedResources(product))
            out.push_back({r.resource, r.project, r.isLive});
        return out;
    }
    // The model hands out no table of branches; the inspection's read fills them in.
    std::optional<QString> currentBranch(const QUuid&) const override { return std::nullopt; }
    // True means the access was written. A model that is gone, an unknown product or a resource
    // the product does not list gives false and changes nothing.
    bool setResourceAccess(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) override
    {
        if (!m_model)
            return false;
        const std::optional<Product> product = m_model->products().product(productID);
        if (!product)
            return false;
        // The write below reports no result that is looked at, so an id the product does not list
        // has to be caught here for the caller to hear of it.
        const bool listed = std::any_of(product->resources.cbegin(), product->resources.cend(),
                                        [&](const ProductResource& r) { return r.id == resourceID; });
        if (!listed)
            return false;
        m_model->products().setResourceAccess(access, resourceID, productID);
        // Told after the store was written, so whatever the link reads because of it already has
        // the new access.
        if (m_link)
            m_link->noteChange();
        return true;
    }
    // Writes one log line and no data; the change itself is made by setResourceAccess.
    void recordAccessChange(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) override
    {
        qCInfo(lcMobileLink, "phone link: resource %s of product %s set to %s from a phone",
               qPrintable(contextKey(resourceID)), qPrintable(contextKey(productID)),
               access == ResourceAccess::Workspace ? "workspace" : "source");
    }
    void inspectChat(const QUuid& productID, const std::optional<QUuid>& chatID,
                     std::function<void(ChatInspectorSnapshot)> done) override
    {
        // Without a model the callback still runs, at once and before this call returns, so
        // callers must be ready for an answer inside the call.
        if (!m_model) {
            done(ChatInspectorSnapshot::empty());
            return;
        }
        // The inspector is a temporary destroyed at the end of this statement, so a later answer
        // must not depend on it.
        ChatInspector(*m_model, m_model->client(), m_model->client().inspection())
            .inspectChat(productID, chatID, this, std::move(done));
    }
    QString changeKindLabel(ChatFileChangeKind kind) const override { return ChangeList::kindLabel(kind); }
    // Hands on the product's task states as they were looked up; nothing is picked or sorted here,
    // whatever the name suggests.
    std::vector<BacklogTask> nowAndNext(const Product& product) const override
    {
        return m_model ? ProductLookups(*m_model).productTaskStates(product) : std::vector<BacklogTask>();
    }
    // A task that yields no card is skipped, so the result can be shorter than the list passed in
    // and must not be matched to it by index.
    std::vector<QJsonObject> taskCards(const std::vector<BacklogTask>& tasks, LinkSessionActions& session) override
    {
        std::vector<QJsonObject> cards;
        if (!m_model || !m_link)
            return cards;
        // One projection gathers the buttons and reports behind all the cards. It dies with this
        // call, so the loops below must hand both to the session, or the cards would name actions
        // and reports the session has not been given.
        LinkProjection page;
        for (const BacklogTask& task : tasks) {
            if (auto card = taskCard(*m_model, tasksOfPhones(*m_link), task.id, false, page))
                cards.push_back(std::move(*card));
        }
        for (auto it = page.actions.cbegin(); it != page.actions.cend(); ++it)
            session.setExtraAction(it.key(), it.value());
        for (auto it = page.reports.cbegin(); it != page.reports.cend(); ++it)
            session.setReport(it.key(), it.value());
        return cards;
    }
    std::vector<WorkItem> workItems(const QUuid& productID) const override
    {
        return m_model ? m_model->workItems().itemsForProduct(productID) : std::vector<WorkItem>();
    }
    std::vector<BacklogTask> workItemTasks(const WorkItem& item) const override
    {
        std::vector<BacklogTask> out;
        if (!m_model)
            return out;
        // Every stream is carried by the backlog task with the stream's id.
        for (const WorkItem::Stream& stream : item.streams) {
            // A stream without a backlog task is left out: three streams with one task missing
            // give two tasks, in the order of the streams.
            if (auto task = m_model->backlog().task(stream.id))
                out.push_back(std::move(*task));
        }
        return out;
    }
    QJsonObject workItemStatus(const WorkItem& item) const override
    {
        // The caller expects a status object in every case, so a missing model is shown as planned
        // work and not as an empty object.
        if (!m_model)
            return StatusDTO::ofWork(WorkState::Planned).toJson();
        return StatusDTO::ofWork(ProductStatus(*m_model).workItemState(item)).toJson();
    }
    bool hasFinishedTasks(const QUuid& productID) const override
    {
        return m_model && !WorkReports(*m_model).finishedTasks(productID).empty();
    }
    bool generatingChatReport(const QUuid& chatID) const override
    {
        // The mark lives in the running chats, not in the store, so the answer is false until they
        // have been handed to the link.
        ChatArea* chats = m_link ? chatsOfPhones(*m_link) : nullptr;
        return chats && chats->state().has(ChatState::Mark::GeneratingReport, chatID);
    }
    void requestChatReport(const QUuid& chatID) override
    {
        // With the chats gone the request is dropped without a word. A request from the phone
        // counts as asked for by the user.
        if (ChatArea* chats = m_link ? chatsOfPhones(*m_link) : nullptr)
            chats->reports().requestChatReport(chatID, ChatReportRequests::Asked::ByUser);
    }
    // Gives one answer for each path, in the order of the paths, so the caller can match them by
    // index.
    void reportQuestions(const QStringList& reportPaths,
                         std::function<void(std::vector<ReportQuestions>)> done) override
    {
        using Answers = std::vector<ReportQuestions>;
        // The watcher is a child of this object. If this object goes first, the watcher goes too
        // and `done` is never called, though the read itself runs on.
        auto* watcher = new QFutureWatcher<Answers>(this);
        // Connected before the future is set, so a read that finishes at once is not missed.
        connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
            // Deleted later because this runs inside the watcher's own signal and its result is
            // still read on the next line.
            watcher->deleteLater();
            done(watcher->result());
        });
        // Bounded regular files only, never through a link, off the main thread.
        watcher->setFuture(QtConcurrent::run(&contextReadPool(), [reportPaths] {
            // Runs on a pool thread and may outlast this object, so it holds a copy of the paths
            // and must not use `this` or the model.
            Answers answers;
            for (const QString& path : reportPaths) {
                const ReportDecisions::Answer answer =
                    ReportDecisions::readDecisions(ReportDecisions::decisionsPath(path));
                answers.push_back({answer.questions, answer.title});
            }
            return answers;
        }));
    }
    void fileDiff(const QString& folder, const QString& path, std::function<void(QString)> done) override
    {
        if (!m_model) {
            // An empty text is also what a diff without text gives, so the receiver cannot tell
            // the two apart.
            done(QString());
            return;
        }
        // The script takes the path as an argument after "--", never inside its text.
        m_model->client().inspection().fileDiff(folder, path, this,
                                                [done = std::move(done)](const FileDiff& diff) { done(diff.text); });
    }
    // Gives code that knows only the interface a QObject to tie its callbacks to.
    QObject* lifetime() override { return this; }

private:
    // Both turn null by themselves when their object is destroyed, which is why each method tests
    // them before use.
    QPointer<AppModel> m_model;
    QPointer<MobileLink> m_link;
};

} // namespace

void registerContextOperations(AppModel& model, MobileLink& link)
{
    // The bare `new` does not leak: the constructor makes the link the owner, and the handlers
    // keep only this weak pointer.
    const QPointer<ModelContextNeighbours> neighbours(new ModelContextNeighbours(model, link));
    link.setOperation(QStringLiteral("context.get"), [neighbours](const std::optional<LinkJSON>& args,
                                                                  LinkSession& session, MobileLink::Answer answer) {
        if (!neighbours) {
            answer(std::unexpected(LinkProjection::stale()));
            return;
        }
        const LinkArguments arguments(args);
        const std::optional<QUuid> productID = arguments.uuid("productID");
        if (!productID) {
            answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("productID")}));
            return;
        }
        // The product is required, while the chat id is passed on even when it is absent. The
        // answer moves into the callback, which must therefore be the one to give it, for success
        // and error alike.
        LinkContext::chatContext(*productID, arguments.uuid("chatID"), session, *neighbours,
                                 [answer = std::move(answer)](std::expected<ContextDTO, LinkError> context) {
                                     if (context)
                                         answer(QJsonValue(context->toJson()));
                                     else
                                         answer(std::unexpected(context.error()));
                                 });
    });
    link.setOperation(QStringLiteral("context.diff"), [neighbours](const std::optional<LinkJSON>& args,
                                                                   LinkSession& session, MobileLink::Answer answer) {
        if (!neighbours) {
            answer(std::unexpected(LinkProjection::stale()));
            return;
        }
        const std::optional<QString> ref = LinkArguments(args).text("ref");
        if (!ref) {
            answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("ref")}));
            return;
        }
        // This handler checks only that a reference was sent. The session goes along because the
        // reference is one it was given with an earlier context.
        LinkContext::diff(*ref, session, *neighbours, [answer = std::move(answer)](std::expected<QJsonObject, LinkError> diff) {
            if (diff)
                answer(QJsonValue(*diff));
            else
                answer(std::unexpected(diff.error()));
        });
    });
}

} // namespace orvane::app::phone
