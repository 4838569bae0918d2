// The skill actions over the engine's own resolver, installed from this source tree, and
// over a resolver that fails.
#include "ProductsTestSupport.h"
#include "SkillEngine.h"

#include "persistence/EventLog.h"
#include "products/skills/SkillActions.h"
#include "support/AwaitReply.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

InstalledSkill skillNamed(const QString& name, InstalledSkill::Scope scope, const QString& projectPath = {})
{
    InstalledSkill s;
    s.name = name;
    s.scope = scope;
    s.projectPath = projectPath;
    return s;
}

SkillActionResult deleteAndWait(const SkillActions& actions, const InstalledSkill& skill, const std::optional<QUuid>& product)
{
    return awaitReply<SkillActionResult>([&](QObject* c, auto done) { actions.deleteSkill(skill, product, c, done); });
}

QStringList toastTexts(const AppModel& model)
{
    QStringList out;
    for (const ToastMessage& t : model.toasts())
        out.append(t.text);
    return out;
}

// Where an action runs: the skill's own folder, else the product's primary folder; a
// global or plugin skill falls back on the first registered project, then the home folder,
// while a project skill without either has nowhere to go.
TEST(SkillActionsTest, AnActionRunsInTheSkillsFolderElseTheProductsElseTheFirstProjectOrHome)
{
    struct Case {
        const char* what;
        InstalledSkill::Scope scope;
        bool ownFolder;
        bool product;
        bool projects;
        const char* expected; // "own", "primary", "first", "home", "" for none
    };
    const Case cases[] = {
        {"project skill with its folder", InstalledSkill::Scope::Project, true, true, true, "own"},
        {"project skill, the product's folder", InstalledSkill::Scope::Project, false, true, true, "primary"},
        {"project skill without a product", InstalledSkill::Scope::Project, false, false, true, ""},
        {"global skill, the product's folder", InstalledSkill::Scope::Global, false, true, true, "primary"},
        {"global skill, the first project", InstalledSkill::Scope::Global, false, false, true, "first"},
        {"plugin skill, no project at all", InstalledSkill::Scope::Plugin, false, false, false, "home"},
    };
    for (const Case& c : cases) {
        ProductsFixture f(u"folders"_s);
        SkillActions actions(*f.model);
        std::optional<QUuid> productID;
        QString first, primary;
        if (c.projects) {
            first = f.project(u"first"_s).path;
            const Project main = f.project(u"main"_s);
            primary = main.path;
            if (c.product)
                productID = f.product(u"P"_s, {ProductsFixture::resource(main)}).id;
        }
        const InstalledSkill skill = skillNamed(u"s"_s, c.scope, c.ownFolder ? u"/own/folder"_s : QString());
        const QString expected = QString::fromLatin1(c.expected);
        const auto folder = actions.skillFolder(skill, productID);
        if (expected.isEmpty()) {
            EXPECT_FALSE(folder) << c.what;
            continue;
        }
        const QString want = expected == "own"_L1       ? u"/own/folder"_s
                             : expected == "primary"_L1 ? primary
                             : expected == "first"_L1   ? first
                                                        : QDir::homePath();
        EXPECT_EQ(folder.value_or(u"<none>"_s), want) << c.what;
    }
}

// A project skill is deleted from its folder by the engine's resolver; the event log and a
// notice say so. Deleting it again fails with the resolver's words, told as an error and
// logged as a problem.
TEST(SkillActionsTest, DeletingGoesThroughTheResolverAndIsLoggedAndTold)
{
    SkillEngine engine;
    ProductsFixture f(u"delete"_s);
    const Project project = f.project(u"shop"_s);
    const Product product = f.product(u"Shop"_s, {ProductsFixture::resource(project)});
    installSkill(project.path + u"/.claude/skills"_s, u"deploy"_s, u"Deploys"_s);
    const SkillActions actions(*f.model);

    const SkillInventory listed =
        awaitReply<SkillInventory>([&](QObject* c, auto done) { actions.loadInventory(EngineSkills::Scan::Fast, c, done); });
    ASSERT_EQ(listed.skills.size(), 1u);
    const InstalledSkill deploy = listed.skills[0];
    EXPECT_EQ(deploy.projectPath, project.path) << "every registered project is listed";

    const SkillActionResult removed = deleteAndWait(actions, deploy, product.id);
    EXPECT_TRUE(removed.succeeded) << removed.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(project.path + u"/.claude/skills/deploy"_s));
    ASSERT_FALSE(f.model->events().events().empty());
    const AppEvent done = f.model->events().events().back();
    EXPECT_EQ(done.title, u"Скіл «deploy» видалено"_s);
    EXPECT_EQ(done.severity, AppEvent::Severity::Info);
    EXPECT_EQ(done.kind, AppEvent::Kind::TaskEdited);
    EXPECT_EQ(done.projectName, u"shop"_s);
    EXPECT_EQ(done.detail, removed.message);
    EXPECT_EQ(f.model->toasts().back().kind, ToastMessage::Kind::Success);
    EXPECT_EQ(f.model->toasts().back().text, u"Deleted deploy"_s);

    const SkillActionResult again = deleteAndWait(actions, deploy, product.id);
    EXPECT_FALSE(again.succeeded);
    EXPECT_TRUE(again.message.startsWith(u"no skill deploy"_s)) << again.message.toStdString();
    EXPECT_EQ(f.model->events().events().back().title, u"Не вдалося видалити скіл «deploy»"_s);
    EXPECT_EQ(f.model->events().events().back().severity, AppEvent::Severity::Problem);
    EXPECT_EQ(f.model->toasts().back().kind, ToastMessage::Kind::Error);
    EXPECT_EQ(f.model->toasts().back().text, again.message);
}

// A SKILL.md may give the name of another skill's folder: deleting the listed skill removes
// its own folder and leaves the other skill alone.
TEST(SkillActionsTest, DeletingASkillWhoseFileNamesAnotherSkillRemovesOnlyItsOwnFolder)
{
    SkillEngine engine;
    ProductsFixture f(u"misnamed"_s);
    const Project project = f.project(u"shop"_s);
    const Product product = f.product(u"Shop"_s, {ProductsFixture::resource(project)});
    const QString skills = project.path + u"/.claude/skills"_s;
    installSkill(skills, u"deploy"_s, u"Deploys"_s);
    writeFile(skills + u"/notes/SKILL.md"_s, "---\nname: deploy\ndescription: Takes notes\n---\n\nSteps.\n");
    const SkillActions actions(*f.model);

    const SkillInventory listed =
        awaitReply<SkillInventory>([&](QObject* c, auto done) { actions.loadInventory(EngineSkills::Scan::Fast, c, done); });
    ASSERT_EQ(listed.skills.size(), 2u);
    const auto notes = std::find_if(listed.skills.begin(), listed.skills.end(),
                                    [](const InstalledSkill& s) { return s.path.endsWith(u"/notes"_s); });
    ASSERT_NE(notes, listed.skills.end());
    EXPECT_EQ(notes->name, u"deploy"_s);

    const SkillActionResult removed = deleteAndWait(actions, *notes, product.id);
    EXPECT_TRUE(removed.succeeded) << removed.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(skills + u"/notes"_s));
    EXPECT_TRUE(QFileInfo::exists(skills + u"/deploy/SKILL.md"_s));
}

// An update says first that the skill is audited again; a skill with no recorded source is
// refused by the resolver, and a resolver that fails is told with its own words.
TEST(SkillActionsTest, AnUpdateIsAnnouncedAndItsRefusalIsTheResolversWords)
{
    SkillEngine engine;
    ProductsFixture f(u"update"_s);
    const Project project = f.project(u"shop"_s);
    installSkill(project.path + u"/.claude/skills"_s, u"deploy"_s, u"Deploys"_s);
    const SkillActions actions(*f.model);
    const InstalledSkill deploy = skillNamed(u"deploy"_s, InstalledSkill::Scope::Project, project.path);

    const SkillActionResult refused =
        awaitReply<SkillActionResult>([&](QObject* c, auto done) { actions.updateSkill(deploy, std::nullopt, c, done); });
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.message, u"no source is recorded for deploy"_s);
    const QStringList told = toastTexts(*f.model);
    ASSERT_GE(told.size(), 2);
    EXPECT_EQ(told[told.size() - 2], u"Updating deploy — it is re-audited first"_s);
    EXPECT_EQ(f.model->events().events().back().title, u"Оновлення скіла «deploy» не пройшло"_s);

    engine.fail(u"update"_s, "⚠️ the audit could not run\n");
    const SkillActionResult failed =
        awaitReply<SkillActionResult>([&](QObject* c, auto done) { actions.updateSkill(deploy, std::nullopt, c, done); });
    EXPECT_EQ(failed, (SkillActionResult{false, u"⚠️ the audit could not run"_s}));
    EXPECT_TRUE(QFileInfo::exists(project.path + u"/.claude/skills/deploy/SKILL.md"_s)) << "a failed update keeps the skill";
}

// With no folder to act in nothing runs and nothing is logged; the caller and a notice say why.
TEST(SkillActionsTest, WithoutAFolderNothingRunsAndTheRefusalIsTold)
{
    SkillEngine engine;
    ProductsFixture f(u"nofolder"_s);
    const SkillActions actions(*f.model);
    const auto before = f.model->events().events().size();
    const SkillActionResult r = deleteAndWait(actions, skillNamed(u"deploy"_s, InstalledSkill::Scope::Project), std::nullopt);
    EXPECT_EQ(r, (SkillActionResult{false, u"No project to act on."_s}));
    EXPECT_EQ(engine.calls(u"remove"_s), 0);
    EXPECT_EQ(f.model->events().events().size(), before);
    EXPECT_EQ(f.model->toasts().back().kind, ToastMessage::Kind::Error);
    EXPECT_EQ(f.model->toasts().back().text, u"No project to act on."_s);
}

// A name from a repository's files that is not one plain folder name, or a folder of its own
// that is no absolute path, never reaches the resolver: the refusal says so, nothing is logged.
TEST(SkillActionsTest, ANameThatIsNoPlainFolderNameIsRefusedBeforeTheResolver)
{
    SkillEngine engine;
    ProductsFixture f(u"badname"_s);
    const Project project = f.project(u"web"_s);
    const SkillActions actions(*f.model);
    const auto before = f.model->events().events().size();
    for (const QString& name : {u"../../.ssh"_s, u"deploy/../../x"_s, u".."_s, u"-rf"_s, u""_s, u"a b"_s}) {
        SCOPED_TRACE(name.toStdString());
        const InstalledSkill skill = skillNamed(name, InstalledSkill::Scope::Project, project.path);
        const QString refusal = u"“"_s + name + u"” is not a name a skill can have, so nothing was changed."_s;
        EXPECT_EQ(deleteAndWait(actions, skill, std::nullopt), (SkillActionResult{false, refusal}));
        const SkillActionResult updated =
            awaitReply<SkillActionResult>([&](QObject* c, auto done) { actions.updateSkill(skill, std::nullopt, c, done); });
        EXPECT_EQ(updated, (SkillActionResult{false, refusal}));
        EXPECT_EQ(f.model->toasts().back().kind, ToastMessage::Kind::Error);
        EXPECT_EQ(f.model->toasts().back().text, refusal);
    }
    // A folder of its own that is no absolute path is no folder to act in.
    for (const QString& folder : {u"-rf"_s, u"relative/web"_s}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(deleteAndWait(actions, skillNamed(u"deploy"_s, InstalledSkill::Scope::Project, folder), std::nullopt),
                  (SkillActionResult{false, u"No project to act on."_s}));
    }
    EXPECT_EQ(engine.calls(u"remove"_s), 0);
    EXPECT_EQ(engine.calls(u"update"_s), 0);
    EXPECT_EQ(f.model->events().events().size(), before);
    EXPECT_FALSE(toastTexts(*f.model).join(u"\n"_s).contains(u"Updating"_s));
}

// The notice and the event come even when whoever asked is gone by the answer.
TEST(SkillActionsTest, TheOutcomeIsToldAfterTheCallerWent)
{
    SkillEngine engine;
    ProductsFixture f(u"gone"_s);
    const Project project = f.project(u"shop"_s);
    installSkill(project.path + u"/.claude/skills"_s, u"lint"_s, u"Lints"_s);
    const SkillActions actions(*f.model);
    bool called = false;
    {
        QObject caller;
        actions.deleteSkill(skillNamed(u"lint"_s, InstalledSkill::Scope::Project, project.path), std::nullopt, &caller,
                            [&](const SkillActionResult&) { called = true; });
    }
    ASSERT_TRUE(waitFor("the deletion's notice", [&] { return toastTexts(*f.model).contains(u"Deleted lint"_s); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(f.model->events().events().back().title, u"Скіл «lint» видалено"_s);
}

} // namespace
} // namespace orvane::test
