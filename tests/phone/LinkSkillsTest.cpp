// The phone's skills listing over a stand-in for the application: what each skill and tool
// server is written as, which actions a skill gets and what they do when the phone invokes
// them, and what happens when the phone or the model goes while the inventories are read.
#include "phone/LinkContext.h"
#include "phone/LinkSessionActions.h"
#include "phone/LinkSkillNeighbours.h"
#include "phone/SkillsDTO.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Keeps what the listing enters so that a test can play the phone's part afterwards: look up a
// handler by its id, run it and see what it answers. Entering a report or a changed file fails the
// test on the spot, but the run goes on.
class SkillsSession final : public LinkSessionActions {
public:
    // Keyed by action id, so a second listing of the same skill replaces the handler from the
    // first. The size therefore counts distinct ids, not calls to setExtraAction.
    QHash<QString, Handler> actions;
    void setExtraAction(const QString& id, Handler handler) override { actions.insert(id, std::move(handler)); }
    // The listing hands out no reports or changed files.
    void setReport(const QString&, const LinkReportTarget&) override { ADD_FAILURE() << "a skill listing enters no report"; }
    void setDiffTarget(const QString&, const LinkDiffTarget&) override { ADD_FAILURE() << "a skill listing enters no file"; }
    std::optional<LinkDiffTarget> diffTarget(const QString&) const override { return std::nullopt; }
    QObject* lifetime() override { return &alive; }
    QObject alive;
    // Runs the handler entered under the id and hands back its error, with nullopt meaning
    // success. The callback writes to locals of this call, so a handler has to answer before it
    // returns, and the id has to come from an earlier listing.
    std::optional<LinkError> invoke(const QString& id, std::optional<QJsonValue> input = std::nullopt)
    {
        std::optional<LinkError> answer;
        int answers = 0;
        actions.value(id)(std::move(input), [&](std::optional<LinkError> error) {
            ++answers;
            answer = std::move(error);
        });
        // An unanswered call would also leave the result at nullopt and look like success; the
        // count tells the two apart, and catches a handler that answers twice.
        EXPECT_EQ(answers, 1) << id.toStdString();
        return answer;
    }
};

// Answers from plain fields that a test fills in before listing, and records each request.
// Everything is answered within the call itself, apart from a skill inventory held back through
// holdSkills.
class SkillsStandIn final : public LinkSkillNeighbours {
public:
    SkillInventory inventory;
    MCPInventory tools;
    QHash<QUuid, QStringList> folders;
    // One entry per request, holding the fast flag it came with, so comparing with a one-element
    // vector checks both the mode and that the inventory was asked for just once.
    std::vector<bool> skillListings;
    std::vector<bool> toolListings;
    struct Change {
        QString kind;
        InstalledSkill skill;
        std::optional<QUuid> product;
    };
    std::vector<Change> changes;
    // Given to each update and delete until a test assigns another one, so a failure is staged by
    // changing this between two invocations.
    Outcome outcome{true, u"done"_s};
    // Owned here so that a test can end the model's life with reset() in the middle of a scene;
    // from then on lifetime() returns null.
    std::unique_ptr<QObject> model = std::make_unique<QObject>();
    // While set, the skill inventory is handed over only when the test calls it.
    bool holdSkills = false;
    std::function<void()> heldSkills;

    // The inventory is copied when it is asked for, so changes a test makes to it later do not
    // reach a held delivery. The context is watched through a QPointer: if it is destroyed before
    // the delivery runs, done is never called.
    void loadSkillInventory(bool fast, QObject* context, std::function<void(const SkillInventory&)> done) override
    {
        skillListings.push_back(fast);
        auto deliver = [c = QPointer<QObject>(context), done = std::move(done), given = inventory] {
            if (c)
                done(given);
        };
        if (holdSkills)
            heldSkills = std::move(deliver);
        else
            deliver();
    }
    // Cannot be held back, so a null check on the context is enough: no time passes in which it
    // could be destroyed.
    void mcpInventory(bool fast, QObject* context, std::function<void(const MCPInventory&)> done) override
    {
        toolListings.push_back(fast);
        if (context)
            done(tools);
    }
    // A product that was never inserted yields an empty list, which is how the tests express an
    // unknown product.
    QStringList projectFolders(const QUuid& productID) const override { return folders.value(productID); }
    void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject*,
                     std::function<void(const Outcome&)> done) override
    {
        // Only the request is recorded; the inventory keeps the skill, so the same delete can be
        // asked for again. The entry is made before done runs, so it is there whatever the
        // callback does.
        changes.push_back({u"update"_s, skill, productID});
        done(outcome);
    }
    void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject*,
                     std::function<void(const Outcome&)> done) override
    {
        changes.push_back({u"delete"_s, skill, productID});
        done(outcome);
    }
    QObject* lifetime() override { return model.get(); }
};

// A source left out is nullopt, while passing QString() gives a source that is present but empty.
// The tests rely on that difference.
InstalledSkill skillOf(const QString& name, InstalledSkill::Scope scope, const QString& path,
                       const QString& projectPath = {}, std::optional<QString> source = std::nullopt)
{
    InstalledSkill s;
    s.name = name;
    s.scope = scope;
    s.path = path;
    s.projectPath = projectPath;
    s.source = std::move(source);
    return s;
}

MCPServer serverOf(const QString& name, MCPServer::Health health, MCPServer::Scope scope)
{
    MCPServer s;
    s.name = name;
    // The target follows from the name, so "db" is expected back as "npx db".
    s.target = u"npx "_s + name;
    s.health = health;
    s.scope = std::move(scope);
    return s;
}

struct SkillsScene {
    SkillsStandIn n;
    SkillsSession session;
    QObject phone;

    // Returns nullopt when the listing never answers, which is why callers assert on the result
    // before reading it. The callback refers to locals, so this suits only listings that answer
    // before the call returns.
    std::optional<SkillsDTO> list(std::optional<QUuid> productID = std::nullopt, bool full = false)
    {
        std::optional<SkillsDTO> answer;
        int answers = 0;
        LinkContext::skills(productID, full, session, &phone, n, [&](SkillsDTO listing) {
            ++answers;
            answer = std::move(listing);
        });
        EXPECT_LE(answers, 1);
        return answer;
    }
};

// Works out the expected token separately from the code under test. The key "global:>>>" becomes
// "Z2xvYmFsOj4-Pg": ten bytes give fourteen characters once the two padding signs are dropped, and
// the "-" would be "+" in ordinary base64.
QString skillsToken(const QString& key)
{
    return QString::fromLatin1(key.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Each kind of skill with the actions it is offered, in inventory order, and each server with
// the words it is written as.
TEST(LinkSkills, EverySkillAndServerIsListedWithItsWordsAndActions)
{
    SkillsScene scene;
    // The one skill here that is both in a project and has a usable source, hence the only one
    // expected to offer an update. It also fills the optional fields, so each of them can be
    // checked in the listing.
    InstalledSkill sourced = skillOf(u"deploy"_s, InstalledSkill::Scope::Project, u"/w/shop/.claude/skills/deploy"_s,
                                     u"/w/shop"_s, u"https://example.org/s.git"_s);
    sourced.uses = 7;
    sourced.usesHere = 2;
    sourced.lastUsed = u"2025-02-27T08:00:00Z"_s;
    sourced.description = u"Ships the shop"_s;
    // The others each lack something: "lint" has no source, "empty-source" has one that is empty,
    // "tidy" is global and has no path, so its id must come from its name, and "pdf" belongs to a
    // plugin and may not be deleted.
    scene.n.inventory.skills = {
        sourced,
        skillOf(u"lint"_s, InstalledSkill::Scope::Project, u"/w/shop/.claude/skills/lint"_s, u"/w/shop"_s),
        skillOf(u"empty-source"_s, InstalledSkill::Scope::Project, u"/w/shop/.claude/skills/e"_s, u"/w/shop"_s,
                QString()),
        skillOf(u"tidy"_s, InstalledSkill::Scope::Global, QString(), QString(), u"https://example.org/t.git"_s),
        skillOf(u"pdf"_s, InstalledSkill::Scope::Plugin, u"/h/.claude/plugins/x/skills/pdf"_s),
    };
    scene.n.inventory.counted = true;
    scene.n.inventory.transcriptsScanned = 41;
    scene.n.inventory.loaded = true;
    MCPServer db = serverOf(u"db"_s, MCPServer::Health::NeedsAuth, MCPServer::Project{u"/w/shop/app"_s});
    db.lastUsed = u"today"_s;
    db.uses = 5;
    db.transport = u"http"_s;
    db.description = u"The database"_s;
    // The last server's project path ends in a slash. Its scope must still read "project:site",
    // not a project with an empty name.
    scene.n.tools.servers = {db, serverOf(u"a"_s, MCPServer::Health::Connected, MCPServer::Account{}),
                             serverOf(u"b"_s, MCPServer::Health::Failed, MCPServer::User{}),
                             serverOf(u"c"_s, MCPServer::Health::Unknown, MCPServer::Unknown{}),
                             serverOf(u"d"_s, MCPServer::Health::Connected, MCPServer::Project{u"/w/site/"_s})};

    const auto listing = scene.list();
    ASSERT_TRUE(listing);
    EXPECT_EQ(scene.n.skillListings, std::vector<bool>{true}) << "without \"full\" the listing is a fast one";
    EXPECT_EQ(scene.n.toolListings, std::vector<bool>{true});
    EXPECT_TRUE(listing->counted);
    EXPECT_EQ(listing->transcripts, 41);

    const QString deleteConfirm =
        u"It is deleted from disk. Installing it again goes through the audit like any new skill."_s;
    // The fifth field carries the confirmation text. It is empty for an update and filled for a
    // delete, so only the delete asks first.
    const ActionDTO update{u"skill.update:"_s + skillsToken(sourced.path), u"Update"_s, u"secondary"_s, u"invoke"_s,
                           {}, {}, {}, {}};
    // Takes the listed id rather than the path, because a skill without a path is keyed as
    // "global:tidy" and its token is made from that.
    const auto remove = [&](const QString& key) {
        return ActionDTO{u"skill.remove:"_s + skillsToken(key), u"Delete"_s, u"destructive"_s, u"invoke"_s,
                         deleteConfirm, {}, {}, {}};
    };
    const SkillDTO first{sourced.path, u"deploy"_s, u"project"_s, u"Ships the shop"_s, 7, 2,
                         u"2025-02-27T08:00:00Z"_s, u"https://example.org/s.git"_s, {update, remove(sourced.path)}};
    ASSERT_EQ(listing->skills.size(), 5);
    EXPECT_EQ(listing->skills[0], first);
    const struct {
        const char* id;
        const char* scope;
        bool updates;
        bool deletes;
    } rest[] = {
        {"/w/shop/.claude/skills/lint", "project", false, true},
        {"/w/shop/.claude/skills/e", "project", false, true},
        {"global:tidy", "global", false, true},
        {"/h/.claude/plugins/x/skills/pdf", "plugin", false, false},
    };
    // The table starts at the second skill, since the first was compared whole above: i = 2 reads
    // skills[3], which is "tidy".
    for (qsizetype i = 0; i < 4; ++i) {
        const SkillDTO& skill = listing->skills[i + 1];
        const QString id = QString::fromUtf8(rest[i].id);
        EXPECT_EQ(skill.id, id);
        EXPECT_EQ(skill.scope, QString::fromUtf8(rest[i].scope)) << rest[i].id;
        // A count that was not set stays absent instead of being written as zero.
        EXPECT_EQ(skill.usesHere, std::nullopt) << rest[i].id;
        QList<ActionDTO> actions;
        if (rest[i].deletes)
            actions.append(remove(id));
        // Comparing whole lists also proves that no update is offered, and that the plugin skill
        // gets an empty list.
        EXPECT_EQ(skill.actions, actions) << rest[i].id;
    }
    EXPECT_EQ(listing->skills[3].source, std::optional(u"https://example.org/t.git"_s))
        << "a global skill's source is shown, though only project skills are updated";
    EXPECT_EQ(scene.session.actions.size(), 5) << "one update and four deletes are entered";

    const struct {
        const char* health;
        const char* scope;
    } servers[] = {{"needs_auth", "project:app"}, {"connected", "account"}, {"failed", "user"},
                   {"unknown", "unknown"}, {"connected", "project:site"}};
    ASSERT_EQ(listing->servers.size(), 5);
    EXPECT_EQ(listing->servers[0], (ServerDTO{u"db"_s, u"npx db"_s, u"needs_auth"_s, u"http"_s, u"project:app"_s,
                                              u"The database"_s, 5, u"today"_s}));
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_EQ(listing->servers[i].health, QString::fromUtf8(servers[i].health)) << i;
        EXPECT_EQ(listing->servers[i].scope, QString::fromUtf8(servers[i].scope)) << i;
    }
}

// With a product only its folders' project skills remain, the counts stay the inventory's and
// the servers are never narrowed; an unknown product lists no skills. "full" asks for full
// listings.
TEST(LinkSkills, AProductNarrowsTheSkillsButNotTheServers)
{
    SkillsScene scene;
    const QUuid shop = QUuid::createUuid();
    scene.n.folders.insert(shop, {u"/w/shop"_s, u"/w/api"_s});
    // "e" lies in /w/shopping, which begins with the text "/w/shop" without being inside that
    // folder, so matching by bare prefix would wrongly keep it. "c" is global and drops out
    // because it belongs to no project folder.
    scene.n.inventory.skills = {
        skillOf(u"a"_s, InstalledSkill::Scope::Project, u"/w/shop/.claude/skills/a"_s, u"/w/shop"_s),
        skillOf(u"b"_s, InstalledSkill::Scope::Project, u"/w/other/.claude/skills/b"_s, u"/w/other"_s),
        skillOf(u"c"_s, InstalledSkill::Scope::Global, u"/h/.claude/skills/c"_s),
        skillOf(u"d"_s, InstalledSkill::Scope::Project, u"/w/api/.claude/skills/d"_s, u"/w/api"_s),
        skillOf(u"e"_s, InstalledSkill::Scope::Project, u"/w/shopping/.claude/skills/e"_s, u"/w/shopping"_s),
    };
    scene.n.inventory.counted = true;
    scene.n.inventory.transcriptsScanned = 3;
    // The server's project is outside the product's folders, so it would disappear if servers were
    // narrowed the way skills are.
    scene.n.tools.servers = {serverOf(u"db"_s, MCPServer::Health::Connected, MCPServer::Project{u"/w/other"_s})};

    const auto narrowed = scene.list(shop, true);
    ASSERT_TRUE(narrowed);
    QStringList names;
    for (const SkillDTO& skill : narrowed->skills)
        names.append(skill.name);
    EXPECT_EQ(names, (QStringList{u"a"_s, u"d"_s}));
    EXPECT_TRUE(narrowed->counted);
    EXPECT_EQ(narrowed->transcripts, 3);
    EXPECT_EQ(narrowed->servers.size(), 1);
    EXPECT_EQ(scene.n.skillListings, std::vector<bool>{false});
    EXPECT_EQ(scene.n.toolListings, std::vector<bool>{false});

    // A fresh id has no folders. That must narrow the skills to none, not fall back to listing
    // them all as a request without a product does.
    const auto unknown = scene.list(QUuid::createUuid());
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->skills.isEmpty());
    EXPECT_EQ(unknown->servers.size(), 1);
    EXPECT_EQ(unknown->transcripts, 3);
}

// The token is the key in base64url without padding: it reads back to the key, holds no
// character the phone's id could be split at, and two keys never share one.
TEST(LinkSkills, EachSkillKeyGivesItsOwnToken)
{
    SkillsScene scene;
    // The runs of ">" and "?" produce the two characters in which base64url differs from ordinary
    // base64, "-" and "_". The two skills named "x" differ only by path, and "ä" takes more than
    // one byte in UTF-8.
    scene.n.inventory.skills = {skillOf(u">>>"_s, InstalledSkill::Scope::Global, QString()),
                                skillOf(u"???"_s, InstalledSkill::Scope::Global, QString()),
                                skillOf(u"x"_s, InstalledSkill::Scope::Project, u"/w/p/.claude/skills/x"_s),
                                skillOf(u"x"_s, InstalledSkill::Scope::Project, u"/w/q/.claude/skills/x"_s),
                                skillOf(u"ä"_s, InstalledSkill::Scope::Global, QString())};
    const auto listing = scene.list();
    ASSERT_TRUE(listing);
    QStringList tokens;
    for (const SkillDTO& skill : listing->skills) {
        // None of these skills has a source, so the delete stands alone and first() is sure to be
        // it.
        ASSERT_EQ(skill.actions.size(), 1);
        const QString id = skill.actions.first().id;
        ASSERT_TRUE(id.startsWith(u"skill.remove:"_s)) << id.toStdString();
        // 13 is the length of "skill.remove:", so what remains is the bare token.
        const QString token = id.mid(13);
        EXPECT_FALSE(token.contains(QRegularExpression(u"[^A-Za-z0-9_-]"_s))) << token.toStdString();
        // Without the abort option Qt skips characters it cannot decode, and a malformed token
        // could still pass.
        const auto decoded = QByteArray::fromBase64Encoding(
            token.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                  | QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_TRUE(decoded) << token.toStdString();
        EXPECT_EQ(QString::fromUtf8(*decoded), skill.id);
        tokens.append(token);
    }
    EXPECT_EQ(listing->skills[0].id, u"global:>>>"_s);
    tokens.removeDuplicates();
    EXPECT_EQ(tokens.size(), 5);
}

// An action runs the desktop's operation with the skill as listed and the request's product;
// its failure is told with the operation's words, the text box's value is ignored, a second
// delete asks again, and once the model is gone every action is stale.
TEST(LinkSkills, AnActionRunsTheDesktopsOperationOnTheSkillAsListed)
{
    SkillsScene scene;
    const QUuid shop = QUuid::createUuid();
    scene.n.folders.insert(shop, {u"/w/shop"_s});
    const QString path = u"/w/shop/.claude/skills/deploy"_s;
    const InstalledSkill deploy =
        skillOf(u"deploy"_s, InstalledSkill::Scope::Project, path, u"/w/shop"_s, u"https://example.org/s.git"_s);
    scene.n.inventory.skills = {deploy};
    ASSERT_TRUE(scene.list(shop));
    const QString token = skillsToken(deploy.path);

    // Success is reported as no error, and the operation's own "done" text is not passed on.
    EXPECT_EQ(scene.session.invoke(u"skill.update:"_s + token, QJsonValue(u"rm -rf /"_s)), std::nullopt);
    scene.n.outcome = {false, u"no skill deploy in /w/shop/.claude/skills"_s};
    EXPECT_EQ(scene.session.invoke(u"skill.remove:"_s + token),
              (LinkError{u"failed"_s, u"no skill deploy in /w/shop/.claude/skills"_s}));
    // The handler stays entered after it has run and failed, so the same id works again and
    // reaches the operation a second time.
    EXPECT_EQ(scene.session.invoke(u"skill.remove:"_s + token),
              (LinkError{u"failed"_s, u"no skill deploy in /w/shop/.claude/skills"_s}));
    ASSERT_EQ(scene.n.changes.size(), 3u);
    const QStringList kinds{scene.n.changes[0].kind, scene.n.changes[1].kind, scene.n.changes[2].kind};
    EXPECT_EQ(kinds, (QStringList{u"update"_s, u"delete"_s, u"delete"_s}));
    for (const auto& change : scene.n.changes) {
        // The whole skill is compared, so the handler must pass on the entry as it was listed, not
        // one rebuilt from the token.
        EXPECT_EQ(change.skill, deploy);
        EXPECT_EQ(change.product, std::optional(shop));
    }

    // Listed without a product, the actions carry none.
    ASSERT_TRUE(scene.list());
    // The listing just made entered its delete under the same id, so the token now runs the
    // handler without a product.
    scene.n.outcome = {true, QString()};
    EXPECT_EQ(scene.session.invoke(u"skill.remove:"_s + token), std::nullopt);
    EXPECT_EQ(scene.n.changes.back().product, std::nullopt);

    // The handlers are still entered at this point, so each has to notice for itself that the
    // model is gone and answer instead of staying silent.
    scene.n.model.reset();
    const LinkError stale{u"stale"_s, u"This was already handled on your computer."_s};
    EXPECT_EQ(scene.session.invoke(u"skill.update:"_s + token), stale);
    EXPECT_EQ(scene.session.invoke(u"skill.remove:"_s + token), stale);
    EXPECT_EQ(scene.n.changes.size(), 4u) << "nothing runs without the model";
}

// A model that closes while the inventory is read answers nothing and hands out no action.
TEST(LinkSkills, NothingIsAnsweredOrEnteredOnceTheModelIsGone)
{
    SkillsScene scene;
    scene.n.holdSkills = true;
    scene.n.inventory.skills = {skillOf(u"a"_s, InstalledSkill::Scope::Global, QString())};
    int answers = 0;
    // Called directly instead of through the scene's helper, whose callback refers to locals that
    // would be gone by the time the held inventory is delivered.
    LinkContext::skills(std::nullopt, false, scene.session, &scene.phone, scene.n, [&](SkillsDTO) { ++answers; });
    // Shows that the inventory was asked for and is waiting; without it the checks below would
    // pass even if nothing had been started.
    ASSERT_TRUE(scene.n.heldSkills);
    scene.n.model.reset();
    scene.n.heldSkills();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(scene.session.actions.isEmpty());
    // The servers are asked for only after the skills have arrived, so a model lost in between
    // means that request is never made.
    EXPECT_TRUE(scene.n.toolListings.empty());
}

} // namespace
} // namespace orvane::test
