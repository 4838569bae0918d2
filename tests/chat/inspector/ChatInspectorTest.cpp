#include "chat/inspector/ChatInspector.h"
#include "core/CoreTestSupport.h"
#include "engine/GitRepo.h"
#include "engine/client/SupervisorClient.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class ChatInspectorTest : public ::testing::Test {
protected:
    ChatInspectorTest()
        : m_fixture(QStringLiteral("chat-inspector"))
        , m_model(m_fixture.open())
    {
    }

    // A registered project folder and the resource that stands for it.
    ProductResource resource(const QString& name, ResourceKind kind, ResourceAccess access, const QString& folder = {})
    {
        const QString path = folder.isEmpty() ? makeTempDir(QStringLiteral("inspector-") + name) : folder;
        const Project project = m_model.projects().addProject(path);
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.kind = kind;
        r.access = access;
        r.projectID = project.id;
        return r;
    }
    static QStringList names(const std::vector<ChatInspectorProject>& folders)
    {
        QStringList out;
        for (const ChatInspectorProject& f : folders)
            out.append(f.name + (f.isPrimary ? QStringLiteral("*") : QString()));
        return out;
    }
    // Over the model's engine client.
    ChatInspector inspector() { return ChatInspector(m_model, m_model.client(), m_model.client().inspection()); }
    ChatInspectorSnapshot inspect(const QUuid& product, const std::optional<QUuid>& chat)
    {
        std::optional<ChatInspectorSnapshot> result;
        inspector().inspectChat(product, chat, &m_model, [&](ChatInspectorSnapshot s) { result = std::move(s); });
        EXPECT_TRUE(waitFor("the chat inspection", [&] { return result.has_value(); }, std::chrono::seconds(90)));
        return result.value_or(ChatInspectorSnapshot{});
    }

    ModelFixture m_fixture;
    AppModel& m_model;
};

TEST_F(ChatInspectorTest, NamesSortLikeTheFileBrowserWithNumbersByValue)
{
    Product product;
    product.resources = {resource(u("app 10"), ResourceKind::Repository, ResourceAccess::Source),
                         resource(u("App 9"), ResourceKind::Repository, ResourceAccess::Source),
                         resource(u("app 100"), ResourceKind::Folder, ResourceAccess::Source)};
    ProductResource site;
    site.name = u("0 site");
    site.kind = ResourceKind::Website;
    product.resources.push_back(site);
    ProductResource unknown = site;
    unknown.name = u("00 gone");
    unknown.projectID = QUuid::createUuid();
    product.resources.push_back(unknown);

    const auto folders = ChatInspector::inspectorProjects(product, std::nullopt, m_model.projects());
    EXPECT_EQ(names(folders), (QStringList{u("App 9"), u("app 10"), u("app 100")}));
    EXPECT_EQ(folders[0].access, ResourceAccess::Source);
}

TEST_F(ChatInspectorTest, PrimaryComesFromTheBindingElseTheProduct)
{
    Product product;
    product.resources = {resource(u("docs"), ResourceKind::Folder, ResourceAccess::Workspace),
                         resource(u("web"), ResourceKind::Repository, ResourceAccess::Workspace),
                         resource(u("api"), ResourceKind::Repository, ResourceAccess::Workspace)};
    EXPECT_EQ(names(ChatInspector::inspectorProjects(product, std::nullopt, m_model.projects())),
              (QStringList{u("web*"), u("api"), u("docs")}));

    ChatSessionBinding binding;
    binding.primaryProjectID = product.resources[2].projectID;
    binding.projectPath = m_model.projects().project(*product.resources[2].projectID)->path;
    EXPECT_EQ(names(ChatInspector::inspectorProjects(product, binding, m_model.projects())),
              (QStringList{u("api*"), u("docs"), u("web")}));
}

TEST_F(ChatInspectorTest, TheSessionsOwnFolderIsAddedFirstUnlessItIsListed)
{
    Product product;
    product.resources = {resource(u("web"), ResourceKind::Repository, ResourceAccess::Workspace)};
    const QString web = m_model.projects().project(*product.resources[0].projectID)->path;

    ChatSessionBinding elsewhere;
    elsewhere.projectPath = makeTempDir(u("inspector-scratch")) + u("/");
    const auto withExtra = ChatInspector::inspectorProjects(product, elsewhere, m_model.projects());
    ASSERT_EQ(withExtra.size(), 2U);
    const QString scratch = QFileInfo(elsewhere.projectPath.chopped(1)).fileName();
    EXPECT_EQ(names(withExtra), (QStringList{scratch + u("*"), u("web*")}));
    EXPECT_EQ(withExtra[0].path, elsewhere.projectPath);
    EXPECT_EQ(withExtra[0].access, ResourceAccess::Workspace);
    EXPECT_EQ(withExtra[0].id, std::nullopt);

    ChatSessionBinding throughLink;
    throughLink.projectPath = makeTempDir(u("inspector-links")) + u("/web-link");
    ASSERT_TRUE(QFile::link(web, throughLink.projectPath));
    throughLink.projectPath += u("/");
    EXPECT_EQ(names(ChatInspector::inspectorProjects(product, throughLink, m_model.projects())), QStringList{u("web*")});
}

TEST_F(ChatInspectorTest, AnUnknownProductGivesTheEmptySnapshotAtOnce)
{
    bool called = false;
    inspector().inspectChat(QUuid::createUuid(), std::nullopt, &m_model, [&](ChatInspectorSnapshot s) {
        called = true;
        EXPECT_TRUE(s.projects.empty());
        EXPECT_EQ(s.loadedAt, ChatInspectorSnapshot::empty().loadedAt);
    });
    EXPECT_TRUE(called);
}

TEST_F(ChatInspectorTest, InspectsEachFolderInOrderWithItsGitState)
{
    const GitRepo repo(u("inspector-repo"));
    repo.write(u("a.txt"), "changed\n");
    const QString plain = makeTempDir(u("inspector-plain"));
    const Product product = m_model.products().createProduct(
        u("Shop"),
        {resource(u("plain"), ResourceKind::Folder, ResourceAccess::Source, plain),
         resource(u("repo"), ResourceKind::Repository, ResourceAccess::Workspace, repo.path())},
        {});

    const ChatInspectorSnapshot withoutChat = inspect(product.id, QUuid::createUuid());
    ASSERT_EQ(withoutChat.projects.size(), 2U);
    EXPECT_EQ(withoutChat.projects[0].project.name, u("repo"));
    EXPECT_TRUE(withoutChat.projects[0].isGitRepository);
    EXPECT_EQ(withoutChat.projects[0].branch, u("main"));
    ASSERT_EQ(withoutChat.projects[0].changes.size(), 1U);
    EXPECT_EQ(withoutChat.projects[0].changes[0].path, u("a.txt"));
    EXPECT_EQ(withoutChat.projects[1].project.name, u("plain"));
    EXPECT_FALSE(withoutChat.projects[1].isGitRepository);
    EXPECT_EQ(withoutChat.evidence, std::nullopt);
    EXPECT_EQ(withoutChat.loadedAt, m_fixture.clockNow);

    const Chat chat = m_model.conversations().createChat(product.id);
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(u("inspector-gone")) + u("/removed");
    binding.activeRunID = u("run-1");
    binding.claudeSessionID = u("session-1");
    m_model.conversations().setSession(binding, chat.id);
    const ChatInspectorSnapshot withChat = inspect(product.id, chat.id);
    ASSERT_EQ(withChat.projects.size(), 3U);
    EXPECT_EQ(withChat.projects[0].project.name, u("removed"));
    EXPECT_TRUE(withChat.projects[0].project.isPrimary);
    EXPECT_FALSE(withChat.projects[0].isGitRepository);
    EXPECT_EQ(withChat.projects[1].project.name, u("repo"));
    // No primary project in the binding: the product's own main project stays primary too.
    EXPECT_TRUE(withChat.projects[1].project.isPrimary);
    EXPECT_EQ(withChat.evidence, std::nullopt);
}

TEST_F(ChatInspectorTest, TheEvidenceIsTheRunsUnderTheSessionsKey)
{
    const QString folder = QDir(makeTempDir(u("inspector-evidence"))).canonicalPath();
    const Product product = m_model.products().createProduct(
        u("Shop"), {resource(u("app"), ResourceKind::Folder, ResourceAccess::Workspace, folder)}, {});
    const QString runs = m_model.client().paths().stateDir + u("/runs/run-1/evidence/");
    for (const char* key : {"session-1", "session-2"})
        writeFile(runs + QString::fromLatin1(key) + u("/evidence.json"),
                  QJsonDocument(QJsonObject{{u("project_dir"), folder}, {u("session_id"), QString::fromLatin1(key)}, {u("criteria"), QJsonArray()}})
                      .toJson(QJsonDocument::Compact));
    // The other session's evidence is the run's newest: only the key picks the right one.
    QFile newest(runs + u("session-2/evidence.json"));
    ASSERT_TRUE(newest.open(QIODevice::ReadWrite));
    ASSERT_TRUE(newest.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    newest.close();

    const Chat chat = m_model.conversations().createChat(product.id);
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.activeRunID = u("run-1");
    binding.claudeSessionID = u("session-1");
    m_model.conversations().setSession(binding, chat.id);
    const ChatInspectorSnapshot snapshot = inspect(product.id, chat.id);
    ASSERT_EQ(snapshot.projects.size(), 1U);
    ASSERT_TRUE(snapshot.evidence.has_value());
    EXPECT_EQ(snapshot.evidence->sessionID, u("session-1"));
}

} // namespace
} // namespace orvane::test
