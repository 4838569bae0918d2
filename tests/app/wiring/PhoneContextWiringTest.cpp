// The phone's context of a product and its chat over a real model and real git repositories:
// every kind of change git reports, names that look like options, a repository without
// commits, one file's diff, and a read that leaves the chat as it was.
#include "app/wiring/PhoneLinkWiring.h"

#include "../../dispatch/review/ReviewTestSupport.h"
#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "phone/LinkContext.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkActionIDs.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Asks the link for a product's context as a phone would, and checks the answer against real
// folders and the model. A scene holds the model, the link and one ready session; call sends an
// operation and waits for its single answer. The tests prepare a folder, make a product of it,
// request "context.get" and then use the references and ids from that answer in "context.diff",
// "report.open" or "action.invoke". That order matters, because the handed-out references belong
// to the session that asked.
QString contextID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The model with its chats and phone link, and one ready phone.
struct PhoneContextScene {
    // The initialisers run from top to bottom and each uses members above it; phone() needs link,
    // so session comes last. Destruction runs the other way, so the session goes before the link
    // it points at.
    ModelFixture base{QStringLiteral("phone-context")};
    AppModel& model = base.open();
    ChatArea::Run run = ChatArea::createRun(model);
    app::PhoneLinkWiring wiring{model, run.chats};
    MobileLink& link = wiring.link();
    std::unique_ptr<LinkSession> session = phone();

    std::unique_ptr<LinkSession> phone()
    {
        // Each call pairs a new device, so two sessions of one scene are two different phones. The
        // secret is not kept, since no connection has to log in.
        const QString id = link.devices().pair(u("Phone"), u("ios"), u("1"), QDateTime::currentDateTimeUtc()).deviceID;
        auto made = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), &link);
        made->setReady(id, LinkClientApp{});
        return made;
    }

    MobileLink::Outcome call(const QString& op, const QJsonObject& args, LinkSession* on = nullptr)
    {
        // The answer may arrive after perform has returned, so the call waits for it. Counting the
        // answers also catches an operation that replies twice before the wait is over.
        std::optional<MobileLink::Outcome> got;
        int answers = 0;
        link.perform(LinkRequest{u("request"), u("1"), op, LinkJSON(args)}, on ? *on : *session,
                     [&](MobileLink::Outcome o) {
                         ++answers;
                         got = std::move(o);
                     });
        EXPECT_TRUE(waitFor("the answer", [&] { return got.has_value(); }, std::chrono::seconds(60))) << op.toStdString();
        EXPECT_EQ(answers, 1) << op.toStdString();
        // If nothing came, the caller gets an error in place of an empty optional, so its own
        // checks fail in the normal way.
        return got.value_or(std::unexpected(LinkError{u("no answer"), op}));
    }

    // A product with one code folder at `path`.
    Product product(const QString& name, const QString& path)
    {
        // The resource refers to the folder through the project's id, so the project must be added
        // first. Workspace access is the starting point for the switch tested at the end.
        const Project project = model.projects().addProject(path);
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = name;
        resource.kind = ResourceKind::Repository;
        resource.access = ResourceAccess::Workspace;
        resource.projectID = project.id;
        return model.products().createProduct(name, {resource}, QString());
    }
};

// Path to the change's kind label, as the context lists them.
QHash<QString, QString> contextChanges(const QJsonObject& context)
{
    // Keyed by path, so comparisons do not depend on the order in which the changes are listed.
    QHash<QString, QString> out;
    for (const QJsonValue& change : context.value(u("changes")).toArray())
        out.insert(change.toObject().value(u("path")).toString(), change.toObject().value(u("kindLabel")).toString());
    return out;
}

QString contextRef(const QJsonObject& context, const QString& path)
{
    for (const QJsonValue& change : context.value(u("changes")).toArray()) {
        if (change.toObject().value(u("path")).toString() == path)
            return change.toObject().value(u("ref")).toString();
    }
    // An unlisted path gives an empty reference, which the diff request then has to refuse.
    return {};
}

TEST(PhoneContextWiring, ListsEveryKindOfChangeAndGivesEachFilesDiff)
{
    PhoneContextScene scene;
    const review::Repo repo(u("phone-context-repo"));
    // The space would break a path that is split into words, and the next name reads like git's
    // option for writing a diff to a file.
    repo.commit(u("a b"), "one\ntwo\n", u("spaced"));
    repo.commit(u("--output=y"), "kept\n", u("option-like"));
    repo.commit(u("old.txt"), "old\n", u("to move"));
    // The five kinds are made in different ways: an edit and a deletion left unstaged, a staged
    // move, a staged new file and a file git was never told about. All of it happens before the
    // context is read.
    writeFile(repo.path() + u("/a b"), "one\nTWO\n");
    QFile::remove(repo.path() + u("/--output=y"));
    repo.git({u("mv"), u("old.txt"), u("moved.txt")});
    writeFile(repo.path() + u("/new.txt"), "fresh\n");
    repo.git({u("add"), u("--"), u("new.txt")});
    writeFile(repo.path() + u("/-x"), "dash\n");
    const Product product = scene.product(u("Shop"), repo.path());
    const Chat chat = scene.model.conversations().createChat(product.id);

    const auto got = scene.call(u("context.get"), {{u("productID"), contextID(product.id)}, {u("chatID"), contextID(chat.id)}});
    ASSERT_TRUE(got.has_value()) << got.error().message.toStdString();
    const QJsonObject context = got->toObject();
    // The move appears once, under its new name; "old.txt" is not listed as a deletion beside it.
    EXPECT_EQ(contextChanges(context), (QHash<QString, QString>{{u("a b"), u("Modified")},
                                                                {u("--output=y"), u("Deleted")},
                                                                {u("moved.txt"), u("Renamed")},
                                                                {u("new.txt"), u("Added")},
                                                                {u("-x"), u("Untracked")}}));
    const QJsonObject resource = context.value(u("resources")).toArray().at(0).toObject();
    EXPECT_TRUE(resource.value(u("primary")).toBool());
    EXPECT_EQ(resource.value(u("branch")).toString(), u("main"));
    // The reference can be worked out from the folder and the path, so the same file gets the same
    // one.
    EXPECT_EQ(contextRef(context, u("-x")), LinkContext::diffRef(repo.path(), u("-x")));

    // One line to look for in each diff: an unstaged edit, a deletion, an untracked file and a
    // staged one. Plain git diff shows nothing for an untracked file, so "-x" has to be handled
    // separately.
    const struct {
        const char* path;
        const char* holds;
    } diffs[] = {{"a b", "+TWO"}, {"--output=y", "-kept"}, {"-x", "+dash"}, {"new.txt", "+fresh"}};
    for (const auto& d : diffs) {
        const auto diff = scene.call(u("context.diff"), {{u("ref"), contextRef(context, u(d.path))}});
        ASSERT_TRUE(diff.has_value()) << d.path;
        EXPECT_TRUE(diff->toObject().value(u("text")).toString().contains(u(d.holds))) << d.path;
    }
    // A name that reads as an option stays a name: git wrote no file "y".
    EXPECT_FALSE(QFileInfo::exists(repo.path() + u("/y")));

    // The reference is this session's alone, until the other asks for a context of its own.
    const auto other = scene.phone();
    // The second phone sends a reference that is valid for the first one and has not asked for a
    // context itself.
    const auto stale = scene.call(u("context.diff"), {{u("ref"), contextRef(context, u("a b"))}}, other.get());
    ASSERT_FALSE(stale.has_value());
    EXPECT_EQ(stale.error().code, u("stale"));
    // A well-formed reference that was never handed out gets the same answer as an outdated one.
    const auto unknown = scene.call(u("context.diff"), {{u("ref"), u("diff:000000000000000000")}});
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().code, u("stale"));
    // A missing or malformed argument is a bad request that names the argument; a well-formed id
    // that matches no product is not found.
    EXPECT_EQ(scene.call(u("context.diff"), {}).error(), (LinkError{u("bad_request"), u("ref")}));
    EXPECT_EQ(scene.call(u("context.get"), {{u("productID"), u("nope")}}).error(),
              (LinkError{u("bad_request"), u("productID")}));
    EXPECT_EQ(scene.call(u("context.get"), {{u("productID"), contextID(QUuid::createUuid())}}).error(),
              (LinkError{u("not_found"), u("product")}));
}

// A repository that has no commit yet: its files are untracked, and each has its diff.
TEST(PhoneContextWiring, ARepositoryWithoutCommitsListsItsFilesAsUntracked)
{
    PhoneContextScene scene;
    // The temporary path may run through a symbolic link; canonicalPath gives the real folder, so
    // paths agree with those git reports.
    const QString folder = QDir(makeTempDir(u("phone-context-empty"))).canonicalPath();
    ASSERT_EQ(review::runOffMain({.script = u("git init -q"), .cwd = folder, .timeout = 60}).exitCode, 0);
    writeFile(folder + u("/-x"), "first\n");
    const Product product = scene.product(u("Fresh"), folder);

    // No chat is named here, so the product alone is enough to get a context.
    const auto got = scene.call(u("context.get"), {{u("productID"), contextID(product.id)}});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(contextChanges(got->toObject()), (QHash<QString, QString>{{u("-x"), u("Untracked")}}));
    // There is no commit to compare with, yet the whole content must appear as added lines.
    const auto diff = scene.call(u("context.diff"), {{u("ref"), contextRef(got->toObject(), u("-x"))}});
    ASSERT_TRUE(diff.has_value());
    EXPECT_TRUE(diff->toObject().value(u("text")).toString().contains(u("+first")));
}

// A chat whose binding names a folder the product no longer lists: the desktop's next send
// moves it, but a phone reading the context leaves its session and reports as they are, and
// its reports open through the ids the context handed out.
TEST(PhoneContextWiring, AReadNeverChangesTheChatsBinding)
{
    PhoneContextScene scene;
    const review::Repo repo(u("phone-context-bound"));
    const Product product = scene.product(u("Shop"), repo.path());
    const Chat chat = scene.model.conversations().createChat(product.id);
    const QString reportFolder = QDir(makeTempDir(u("phone-context-report"))).canonicalPath();
    writeFile(reportFolder + u("/index.html"), "<p>done</p>");
    ChatSessionBinding binding;
    // A random id that matches no project, which makes this the binding a desktop send would move.
    binding.primaryProjectID = QUuid::createUuid();
    binding.projectPath = repo.path();
    binding.claudeSessionID = u("session-1");
    binding.reportPaths = {reportFolder + u("/index.html")};
    binding.startedAt = kNow;
    scene.model.conversations().setSession(binding, chat.id);
    // A copy taken before the read. Comparing the whole binding afterwards covers the session id,
    // the paths and the start time together.
    const std::optional<ChatSessionBinding> before = scene.model.conversations().chat(chat.id)->session;

    const auto got = scene.call(u("context.get"), {{u("productID"), contextID(product.id)}, {u("chatID"), contextID(chat.id)}});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(scene.model.conversations().chat(chat.id)->session, before);
    const QJsonObject reports = got->toObject().value(u("chatReports")).toObject();
    const QJsonArray items = reports.value(u("items")).toArray();
    ASSERT_EQ(items.size(), 1);
    const QString target = items.at(0).toObject().value(u("open")).toObject().value(u("target")).toString();
    // The number is the report's index in the binding, 0 for the only one.
    EXPECT_EQ(target, u("chatReport:") + contextID(chat.id) + u(":0"));
    EXPECT_TRUE(reports.contains(u("create")));
    // Every id handed out is of a form the link knows.
    for (auto it = scene.session->extraActions().keyBegin(); it != scene.session->extraActions().keyEnd(); ++it)
        EXPECT_EQ(LinkActionIDs::formOf(*it).value_or(LinkActionIDs::Form{"", LinkActionIDs::Kind::Record}).kind,
                  LinkActionIDs::Kind::Invoke) << it->toStdString();
    for (auto it = scene.session->reports().keyBegin(); it != scene.session->reports().keyEnd(); ++it)
        EXPECT_TRUE(LinkActionIDs::formOf(*it)) << it->toStdString();
    const auto opened = scene.call(u("report.open"), {{u("target"), target}});
    ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
    EXPECT_TRUE(opened->toObject().value(u("html")).toString().contains(u("done")));

    // The access switch it handed out acts on the product.
    const QString access = got->toObject().value(u("resources")).toArray().at(0).toObject().value(u("actions"))
                               .toArray().at(0).toObject().value(u("id")).toString();
    // Comes after the binding was compared, because this call does change the model: access goes
    // from Workspace to Source.
    ASSERT_TRUE(scene.call(u("action.invoke"), {{u("id"), access}}).has_value());
    EXPECT_EQ(scene.model.products().product(product.id)->resources.at(0).access, ResourceAccess::Source);
}

} // namespace
} // namespace orvane::test
