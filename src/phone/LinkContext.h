#pragma once

#include "model/chat/Chat.h"
#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorSnapshot.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"
#include "phone/ContextDTO.h"
#include "phone/LinkError.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class LinkSessionActions;
class TimeWords;
class LinkSkillNeighbours;
struct InstalledSkill;
struct SkillDTO;
struct SkillsDTO;

// What the phone's chat context asks of the application. The wiring implements it over the
// model; it lives as long as `lifetime()`. Every `done` runs once on the main thread, and not
// at all once `lifetime()` is gone. Main thread only.
class LinkContextNeighbours {
public:
    // A product's resource with the project it stands for and whether a live engine instance
    // works in that project.
    struct Resource {
        ProductResource resource;
        std::optional<Project> project;
        bool isLive = false;
    };
    // What lies beside one report: a decision set with questions for the user, and its title.
    struct ReportQuestions {
        bool questions = false;
        QString title;
        bool operator==(const ReportQuestions&) const = default;
    };

    virtual ~LinkContextNeighbours() = default;

    [[nodiscard]] virtual std::optional<Product> product(const QUuid& productID) const = 0;
    [[nodiscard]] virtual std::optional<Chat> chat(const QUuid& chatID) const = 0;
    // The project of the folder the chat works in, when one is known. Only looks: a phone
    // reading the context never rebinds the chat.
    [[nodiscard]] virtual std::optional<QUuid> chatFolderProject(const Product& product, const QUuid& chatID) const = 0;
    // The product's resources in their order.
    [[nodiscard]] virtual std::vector<Resource> resolvedResources(const Product& product) const = 0;
    [[nodiscard]] virtual std::optional<QString> currentBranch(const QUuid& projectID) const = 0;
    // Sets the resource's access; false when the product or the resource is gone.
    virtual bool setResourceAccess(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) = 0;
    // Keeps a record that a phone changed a resource's access (who let agents edit what is
    // worth finding later on the Mac).
    virtual void recordAccessChange(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) = 0;

    // The product's folders (and the chat session's own) with their git changes, and the
    // evidence of the chat's run.
    virtual void inspectChat(const QUuid& productID, const std::optional<QUuid>& chatID,
                             std::function<void(ChatInspectorSnapshot)> done) = 0;
    // The word a changed file's row shows for its kind.
    [[nodiscard]] virtual QString changeKindLabel(ChatFileChangeKind kind) const = 0;
    // The product's tasks running now and coming next, in that order.
    [[nodiscard]] virtual std::vector<BacklogTask> nowAndNext(const Product& product) const = 0;
    // The cards of the tasks, in order, their buttons entered in `session`.
    [[nodiscard]] virtual std::vector<QJsonObject> taskCards(const std::vector<BacklogTask>& tasks,
                                                             LinkSessionActions& session) = 0;
    [[nodiscard]] virtual std::vector<WorkItem> workItems(const QUuid& productID) const = 0;
    // The backlog tasks of the item's streams in stream order, missing ones left out.
    [[nodiscard]] virtual std::vector<BacklogTask> workItemTasks(const WorkItem& item) const = 0;
    // The status record of the item's lanes folded into one state.
    [[nodiscard]] virtual QJsonObject workItemStatus(const WorkItem& item) const = 0;
    [[nodiscard]] virtual bool hasFinishedTasks(const QUuid& productID) const = 0;
    [[nodiscard]] virtual bool generatingChatReport(const QUuid& chatID) const = 0;
    // As asked by the user.
    virtual void requestChatReport(const QUuid& chatID) = 0;
    // What lies beside each report, in the order of `reportPaths`. The files are the agents':
    // read bounded, never on the main thread.
    virtual void reportQuestions(const QStringList& reportPaths, std::function<void(std::vector<ReportQuestions>)> done) = 0;
    // One file's diff against the last commit, empty when there is none.
    virtual void fileDiff(const QString& folder, const QString& path, std::function<void(QString)> done) = 0;
    [[nodiscard]] virtual const TimeWords& words() const;
    // The object whose end makes every action handed to a phone stale (the model).
    [[nodiscard]] virtual QObject* lifetime() = 0;
};

// The product context the phone asks for: the product's resources with the actions that switch
// their access, the changed files, the checks, the instructions, the tasks now and next, the
// newest work items, the reports of the product and of the chat, and one changed file's diff.
// Every id handed out is entered in the asking session. Main thread only.
class LinkContext final {
public:
    using Answer = std::function<void(std::expected<ContextDTO, LinkError>)>;
    using DiffAnswer = std::function<void(std::expected<QJsonObject, LinkError>)>;

    static constexpr std::size_t kWorkItems = 20;
    static constexpr qsizetype kDiffCharacters = 200'000;

    // An unknown product answers {"not_found", "product"}; a chat that does not exist or is
    // another product's counts as none. `done` runs once, after the inspection is in; not at
    // all when the session ends first.
    static void chatContext(const QUuid& productID, const std::optional<QUuid>& chatID, LinkSessionActions& session,
                            LinkContextNeighbours& neighbours, Answer done);
    // The diff of a file a context of this session listed; "stale" for a reference it did not.
    static void diff(const QString& ref, LinkSessionActions& session, LinkContextNeighbours& neighbours,
                     DiffAnswer done);
    // The chat's reports, newest first, with the create button; none without a Claude session.
    // `questions` holds what lies beside each stored report, in stored order.
    [[nodiscard]] static std::optional<ChatReportsDTO>
    chatReports(const Chat& chat, const std::vector<LinkContextNeighbours::ReportQuestions>& questions,
                LinkSessionActions& session, LinkContextNeighbours& neighbours);
    // "diff:" and 18 hexadecimal digits of the folder and the path: the same file gives the
    // same reference in every session.
    [[nodiscard]] static QString diffRef(const QString& folder, const QString& path);

    // Newest first; items made at the same moment keep their order.
    static void sortWorkItems(std::vector<WorkItem>& items);

    // The agents' skills (only those installed in the product's folders when a product is
    // given) and every tool server, each skill with its actions registered in the asking
    // session. Nothing is answered once `asking` (the session's object) or the model is gone.
    static void skills(const std::optional<QUuid>& productID, bool full, LinkSessionActions& session, QObject* asking,
                       LinkSkillNeighbours& neighbours, std::function<void(SkillsDTO)> done);
    // One skill for the phone; its update and delete act on the skill as it was listed.
    [[nodiscard]] static SkillDTO skillRecord(const InstalledSkill& skill, const std::optional<QUuid>& productID,
                                              LinkSessionActions& session, LinkSkillNeighbours& neighbours);
};

} // namespace orvane
