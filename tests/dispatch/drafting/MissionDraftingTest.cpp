/*
 * Exercises the turning of a raw note into a mission and of a message into plan steps, on two
 * levels. The fixture tests go through draftMission and draftPlan: a fake Codex records the prompt
 * and folder, posts its set answer to the event loop, and the helpers mission() and plan() pump
 * events until the callback has run. The reading tests call the static readMission, readPlan and
 * planStepLine directly on text, with no store, Codex or event loop. Prompts are compared by exact
 * text, so a change of wording in the drafting has to be repeated here.
 */
#include "dispatch/drafting/MissionDrafting.h"

#include "dispatch/drafting/DraftingNeighbours.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

namespace orvane {

// A failed comparison shows the drafted texts.
void PrintTo(const MissionDrafting::Drafted& drafted, std::ostream* out)
{
    *out << "mission \"" << drafted.mission.toStdString() << "\", acceptance [";
    // With no criteria the loop adds nothing and the message ends in "acceptance [ ]".
    for (const QString& criterion : drafted.acceptance)
        *out << " \"" << criterion.toStdString() << "\"";
    *out << " ]";
}

namespace test {
namespace {

using Drafted = MissionDrafting::Drafted;

// The whole prompts, word for word.
const char* const kWholeMissionPrompt = R"prompt(Ти — тех-лід. Перетвори сирий запис користувача на чітку місію для інженера й поверни РІВНО ОДИН JSON-обʼєкт (без пояснень, без code fences):
{"mission":"<стислий бриф мовою сирого запису (якою користувач його написав): Ціль (1 речення); Контекст/де шукати; Кроки (до 6); Ризики (до 3); Автономно вночі: так/ні + чому>","acceptance":["<до 6 ПЕРЕВІРЮВАНИХ критеріїв тією ж мовою — збірка/тести/поведінка, кожен окремим елементом масиву>"]}

Проєкт: site
Сирий запис:
полагодь логін
і реєстрацію)prompt";
// Fits one set of inputs: two agreed steps, a clarification, the candidates site and API, and site
// as the default. The agreed steps are shown counted from 1, so a dependsOn of {0} reads "(після
// 1)", while the depends_on that the prompt asks for counts from 0. Line breaks inside the raw
// string are part of the comparison.
const char* const kWholePlanPrompt = R"prompt(Ти — тех-лід. Розбий повідомлення користувача на ОКРЕМІ, незалежно-здавані задачі (кожну можна прийняти й змерджити окремо). НЕ склеюй різні напрями в одну задачу; але й не дроби одну цілісну роботу на дрібниці. Якщо це насправді ОДНА задача — поверни масив з одного елемента. Поверни РІВНО ОДИН JSON-масив (без пояснень, без code fences):
[{"title":"<однорядковий заголовок>","mission":"<бриф мовою повідомлення користувача: Ціль (1 реч.); Контекст/де шукати; Кроки (до 6); Ризики (до 3)>","acceptance":["<до 6 ПЕРЕВІРЮВАНИХ критеріїв тією ж мовою>"],"project":"<назва проєкту ТОЧНО зі списку, або порожньо=дефолт>","depends_on":[<0-based індекси ПОПЕРЕДНІХ задач у ЦЬОМУ ж масиві (лише менший індекс за цю задачу), які МАЮТЬ завершитись до неї; лише реальні залежності, інакше []>],"visual":<true якщо це зміна ВИГЛЯДУ/UI>,"changes_behavior":<true якщо після цього кроку продукт ПОВОДИТЬСЯ інакше: нова логіка, новий ендпойнт, новий стан, зміна даних>,"changes_user_text":<true якщо змінюється текст, який читає користувач: копірайт в UI, повідомлення, листи, тексти в сторі>,"preparation":<true ЛИШЕ якщо цей крок нічого не здає сам, а лише приводить робоче середовище до відомого стану: підтягнути гілку, синхронізувати, встановити залежності, оновити оточення>,"reads_only":<true ЛИШЕ якщо цей крок НІЧОГО не змінює у своєму проєкті — тільки читає/вивчає/звіряє контракти. Якщо крок створює, править або видаляє хоч один файл — false>}]
Максимум 8 задач. Впорядкуй так, щоб залежна задача стояла ПІСЛЯ тієї, від якої залежить.
=== ВЖЕ УЗГОДЖЕНИЙ ПЛАН (користувач його НЕ скасовував) ===
1. Логін [site]
2. Документація [API] (після 1)

=== УТОЧНЕННЯ ДИРЕКТОРА ДО ЦЬОГО ПЛАНУ ===
а ще темна тема

Це УТОЧНЕННЯ, а не нова задача. Поверни ПОВНИЙ виправлений план — усі потоки, яких
уточнення не стосується, залиш як були (той самий зміст і порядок). Не видаляй потоки,
якщо користувач явно не просив їх прибрати: «все інше ок» означає, що решта лишається.

Ресурси ЦЬОГО продукту — це ЄДИНІ можливі місця для роботи. Назву бери точно зі списку.
Якщо робота за змістом схожа на інший продукт, якого тут НЕМА — не вигадуй його, залиш
"project" порожнім: застосунок перепитає користувача.
- site
- API
Дефолтний ресурс, якщо із задачі не зрозуміло: site

Повідомлення користувача:
Додай логін і документацію)prompt";

// Codex as the drafting sees it: every prompt and folder kept, one set answer given later.
class FakeCodex final : public DraftingNeighbours {
public:
    // Answers each request, whatever its prompt; a test steers the outcome through the answer
    // field before it calls the drafting.
    void askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context, Answer done) override
    {
        // Recorded within the call itself, so a test can count the requests before any event is
        // handled.
        prompts.push_back(prompt);
        folders.push_back(folder);
        // Queued, so done runs on a later turn of the event loop and not inside askCodex. Qt
        // discards the queued call if context is destroyed first. The lambda takes a copy of
        // answer now, so setting the field again later doesn't alter an answer already posted.
        QMetaObject::invokeMethod(context, [given = answer, done = std::move(done)] { done(given); }, Qt::QueuedConnection);
    }
    // Without a value it plays a run that failed; an empty or blank text is a run that said
    // nothing.
    std::optional<QString> answer;
    // Grows over the whole test and is not cleared between calls, so a second request is found at
    // index 1. The folder at the same index in folders belongs to the same request.
    std::vector<QString> prompts;
    std::vector<std::optional<QString>> folders;
};

// The drafting wired as the application wires it: Codex itself (the fake program) answers.
class RealCodex final : public DraftingNeighbours {
public:
    void askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context, Answer done) override
    {
        client.oneShot().askCodex(prompt, folder, context, std::move(done));
    }
    // Runs on a temporary folder of its own, so supervisor files of the user are not involved.
    SupervisorClient client{SupervisorPaths{makeTempDir(u("drafting-engine"))}, std::nullopt};
};

// Environment variables of the fake programs, restored afterwards.
class DraftingVariables final {
public:
    // Several calls for one name are fine: the value kept for the end is the one found before the
    // first call. With FAKE_CODEX set to "fail" and then to "answer", the destructor puts back
    // what was there before "fail".
    void set(const char* name, const QString& value)
    {
        // The old value has to be read before qputenv below replaces it. An unset variable is
        // stored as nullopt, which keeps it apart from one that was set to an empty text.
        if (!m_saved.contains(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value.toUtf8());
    }
    // Also runs when a failed ASSERT leaves the test early, so later tests in the process don't
    // inherit the settings.
    ~DraftingVariables()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

private:
    // Keyed by std::string and not by the pointer, so the same name from two different literals is
    // one entry.
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

// Draws a new id on each call, so two projects of the same name are still different. A test must
// take the expected id from the object it passed in and not build the project a second time.
Project draftingProject(const char* name, const QString& path, bool pinned = false)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = u(name);
    project.path = path;
    project.pinned = pinned;
    return project;
}

// Fills just what a plan line shows: title, project name and dependencies. The dependencies are
// positions counted from 0; the project id and path stay unset.
SubtaskDraft agreedStep(const char* title, const char* projectName, std::vector<int> dependsOn = {})
{
    SubtaskDraft draft;
    draft.title = u(title);
    draft.projectName = u(projectName);
    draft.dependsOn = std::move(dependsOn);
    return draft;
}

// Gives each test a fresh store, fake Codex and drafting, and turns the callback style of the
// drafting into plain return values.
class MissionDraftingTest : public ::testing::Test {
protected:
    // The file is written before the store is built on its path, so the store can find the
    // contents there. The function passed along returns each folder unchanged, so made-up paths
    // such as /srv/zeta need not exist on the disk.
    std::unique_ptr<ProjectsStore> openStore(const QByteArray& contents = "[]")
    {
        const QString path = makeTempDir(u("drafting-projects")) + u("/projects.json");
        writeFile(path, contents);
        return std::make_unique<ProjectsStore>(path, [](const QString& folder) { return folder; });
    }

    // Blocks until the callback has run and returns what it was given. The callback refers to
    // locals of this helper, so it must have run before the helper returns.
    std::optional<Drafted> mission(MissionDrafting& drafting, const QString& note, const std::optional<QString>& name,
                                   const std::optional<QString>& folder)
    {
        // Kept apart from drafted because nullopt is itself a valid answer: drafted alone can't
        // tell "no mission" from "no callback yet".
        bool arrived = false;
        std::optional<Drafted> drafted;
        drafting.draftMission(note, name, folder, [&](const std::optional<Drafted>& given) {
            drafted = given;
            arrived = true;
        });
        // A timeout also returns nullopt, which some tests expect; this check is what makes them
        // fail in that case. It is an EXPECT because a gtest ASSERT can't be used in a function
        // that returns a value. The long limit leaves room for the tests that start a real
        // process.
        EXPECT_TRUE(waitFor([&] { return arrived; }, std::chrono::seconds(60)));
        return drafted;
    }

    // Works like mission(), and also requires that the callback comes after draftPlan has
    // returned.
    std::vector<SubtaskDraft> plan(MissionDrafting& drafting, const QString& message, const std::optional<QUuid>& defaultID,
                                   bool visualDefault, const std::optional<std::vector<Project>>& candidates,
                                   const std::vector<SubtaskDraft>& agreed = {}, const QString& clarification = {})
    {
        bool arrived = false;
        std::vector<SubtaskDraft> steps;
        drafting.draftPlan(message, defaultID, visualDefault, candidates, agreed, clarification,
                           [&](const std::vector<SubtaskDraft>& given) {
                               steps = given;
                               arrived = true;
                           });
        // Holds as well when there is no project to work in and Codex is not asked: even that
        // empty plan is delivered later, so callers meet a single order of events.
        EXPECT_FALSE(arrived) << "the plan arrived within the call";
        EXPECT_TRUE(waitFor([&] { return arrived; }));
        return steps;
    }

    // Starts from "[]", a store with no projects. It is declared before drafting, as is codex,
    // because members are initialised in order of declaration and drafting is built from both.
    std::unique_ptr<ProjectsStore> store = openStore();
    FakeCodex codex;
    MissionDrafting drafting{*store, codex};
};

// ---- mission ------------------------------------------------------------------------------

TEST_F(MissionDraftingTest, AMissionIsDraftedFromTheNoteInTheProjectFolder)
{
    // Covers the tolerant reading in one go: chat text and a code fence around the object, spaces
    // and a line break around the mission, and a blank criterion between two real ones.
    codex.answer = u("Ось місія:\n```json\n{\"mission\": \"  Ціль: логін працює.\\n\", "
                     "\"acceptance\": [\" збірка зелена \", \"\", \"тести логіну проходять\"]}\n```\nГотово.");
    const std::optional<Drafted> drafted = mission(drafting, u("полагодь логін\nі реєстрацію"), u("site"), u("/srv/site"));
    ASSERT_EQ(codex.prompts.size(), 1u);
    EXPECT_EQ(codex.prompts[0], u(kWholeMissionPrompt));
    EXPECT_EQ(codex.folders[0], u("/srv/site"));
    // The mission arrives trimmed, and of the three criteria two remain, since the empty one is
    // dropped.
    EXPECT_EQ(drafted, (Drafted{u("Ціль: логін працює."), {u("збірка зелена"), u("тести логіну проходять")}}));

    // Without a project the prompt names none and Codex runs in no project folder.
    mission(drafting, u("нотатка"), std::nullopt, std::nullopt);
    ASSERT_EQ(codex.prompts.size(), 2u);
    EXPECT_TRUE(codex.prompts[1].endsWith(u("}\n\nПроєкт: —\nСирий запис:\nнотатка"))) << codex.prompts[1].toStdString();
    EXPECT_EQ(codex.folders[1], std::nullopt);
}

// A run that failed, said nothing, or printed a quota or sign-in notice drafts nothing: the
// caller keeps the director's note.
TEST_F(MissionDraftingTest, NoCleanAnswerDraftsNoMission)
{
    // The note is not handed back as a mission; nullopt lets the caller tell that nothing was
    // drafted.
    codex.answer = std::nullopt;
    EXPECT_EQ(mission(drafting, u("полагодь логін"), u("site"), u("/srv/site")), std::nullopt);
    codex.answer = u("  \n ");
    EXPECT_EQ(mission(drafting, u("полагодь логін"), u("site"), u("/srv/site")), std::nullopt);

    // Declared before wired, which is built on it, so that wired is destroyed first.
    RealCodex real;
    MissionDrafting wired{*store, real};
    DraftingVariables variables;
    // Unlike /srv/site above, this folder exists, which canonicalPath needs: it returns an empty
    // text for a path that doesn't.
    const QString folder = QDir(makeTempDir(u("drafting-project"))).canonicalPath();
    // Stays at "fail" for all three notices, while the loop changes the output alone.
    variables.set("FAKE_CODEX", u("fail"));
    for (const char* notice : {"■ You've hit your usage limit. Try again later.", "· Please run /login", "error: stream disconnected"}) {
        variables.set("FAKE_CODEX_OUTPUT", u(notice));
        EXPECT_EQ(mission(wired, u("полагодь логін"), u("site"), folder), std::nullopt) << notice;
    }
    // The same program, ending well, drafts.
    variables.set("FAKE_CODEX", u("answer"));
    variables.set("FAKE_CODEX_OUTPUT", u("{\"mission\":\"Ціль\",\"acceptance\":[\"тести\"]}"));
    EXPECT_EQ(mission(wired, u("полагодь логін"), u("site"), folder), (Drafted{u("Ціль"), {u("тести")}}));
}

// Answers belong to the drafting that asked: once it is gone, nobody is told.
TEST_F(MissionDraftingTest, AnswersForADraftingThatIsGoneAreDropped)
{
    codex.answer = u("[{\"title\":\"Крок\"}]");
    int arrived = 0;
    {
        // The inner block ends its life before any event is handled, so all three callbacks are
        // still pending at that moment.
        MissionDrafting shortLived{*store, codex};
        shortLived.draftMission(u("нотатка"), std::nullopt, std::nullopt, [&](const std::optional<Drafted>&) { ++arrived; });
        shortLived.draftPlan(u("зроби"), std::nullopt, false, std::vector<Project>{draftingProject("site", u("/srv/site"))}, {}, {},
                             [&](const std::vector<SubtaskDraft>&) { ++arrived; });
        shortLived.draftPlan(u("зроби"), std::nullopt, false, std::vector<Project>{}, {}, {},
                             [&](const std::vector<SubtaskDraft>&) { ++arrived; });
    }
    // Three drafts were asked for but two prompts were sent, because the last call had an empty
    // list of projects and so nothing to ask about.
    EXPECT_EQ(codex.prompts.size(), 2u);
    // Delivers what is still queued right away, so no waiting is needed: an answer that had
    // survived the drafting would raise arrived here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(arrived, 0);
}

// In each row the reader comes back with a mission. If an object can be read and its mission is a
// text with content, that text is used, trimmed; otherwise the mission is the whole answer,
// trimmed. The criteria are judged separately, so a useless mission doesn't cost them.
TEST(MissionReading, TheAnswerIsReadTolerantly)
{
    const struct {
        const char* answer;
        const char* mission;
        std::vector<const char*> acceptance;
    } cases[] = {
        {"{\"mission\":\"Ціль\",\"acceptance\":[\"a\",\"b\"]}", "Ціль", {"a", "b"}},
        {"Ось: {\"mission\":\" Ціль \\n\",\"acceptance\":[\" a \"]} — все", "Ціль", {"a"}},
        {"```json\n{\"mission\":\"Ціль\",\"acceptance\":[]}\n```", "Ціль", {}},
        // More than six criteria are all kept.
        {"{\"mission\":\"m\",\"acceptance\":[\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"]}", "m", {"1", "2", "3", "4", "5", "6", "7"}},
        // No braces: the whole answer is the mission, with no criteria.
        {"  Просто зроби логін.\n", "Просто зроби логін.", {}},
        // A blank mission: the whole answer, the criteria kept.
        {"{\"mission\":\"  \",\"acceptance\":[\"збірка\"]}", "{\"mission\":\"  \",\"acceptance\":[\"збірка\"]}", {"збірка"}},
        {"{\"acceptance\":[\"збірка\"]}", "{\"acceptance\":[\"збірка\"]}", {"збірка"}},
        {"{\"mission\":7,\"acceptance\":[\"a\"]}", "{\"mission\":7,\"acceptance\":[\"a\"]}", {"a"}},
        // Criteria that are not all texts are none.
        {"{\"mission\":\"m\",\"acceptance\":[\"a\",3]}", "m", {}},
        {"{\"mission\":\"m\",\"acceptance\":\"a\"}", "m", {}},
        // Braces in the wrong order, or no JSON between them.
        {"} навпаки {", "} навпаки {", {}},
        {"{не json}", "{не json}", {}},
        // From the first brace to the last: two objects are no one object.
        {"{\"mission\":\"a\"} {\"mission\":\"b\"}", "{\"mission\":\"a\"} {\"mission\":\"b\"}", {}},
    };
    // A failing row prints its answer, which identifies it, and the loop goes on with the rest.
    for (const auto& c : cases) {
        std::vector<QString> acceptance;
        for (const char* criterion : c.acceptance)
            acceptance.push_back(u(criterion));
        EXPECT_EQ(MissionDrafting::readMission(u(c.answer)), (Drafted{u(c.mission), acceptance})) << c.answer;
    }
}

// ---- plan ---------------------------------------------------------------------------------

TEST_F(MissionDraftingTest, AnAgreedPlanIsRebuiltInTheDefaultProjectFolder)
{
    // The prompt lists the candidates in this order, and the ids are random, so the expected steps
    // below take theirs from here.
    const std::vector<Project> candidates{draftingProject("site", u("/srv/site")), draftingProject("API", u("/srv/api"))};
    // The second step leaves out its mission and writes the project as "api", to be matched with
    // the candidate "API".
    codex.answer = u("План:\n[{\"title\":\"Логін\",\"mission\":\"Ціль: логін\",\"acceptance\":[\"тести\"]},"
                     "{\"title\":\"Темна тема\",\"project\":\"api\",\"depends_on\":[0],\"visual\":true}]\nУсе.");
    const std::vector<SubtaskDraft> steps =
        plan(drafting, u("Додай логін і документацію"), candidates[0].id, false, candidates,
             {agreedStep("Логін", "site"), agreedStep("Документація", "API", {0})}, u("а ще темна тема"));
    ASSERT_EQ(codex.prompts.size(), 1u);
    EXPECT_EQ(codex.prompts[0], u(kWholePlanPrompt));
    // Codex runs in the folder of the default project, although one of the steps belongs to the
    // other one.
    EXPECT_EQ(codex.folders[0], u("/srv/site"));

    SubtaskDraft login;
    login.title = u("Логін");
    login.detail = u("Ціль: логін");
    login.acceptance = {u("тести")};
    login.projectID = candidates[0].id;
    login.projectPath = u("/srv/site");
    login.projectName = u("site");
    // Without a mission the detail repeats the title. The project name is the candidate's own
    // spelling, "API", not the "api" of the answer.
    SubtaskDraft dark;
    dark.title = u("Темна тема");
    dark.detail = u("Темна тема");
    dark.projectID = candidates[1].id;
    dark.projectPath = u("/srv/api");
    dark.projectName = u("API");
    dark.dependsOn = {0};
    dark.visual = true;
    // Compares whole steps, so fields not set above must have their default values. The agreed
    // step "Документація" is absent: the result is what Codex returned, and agreed steps missing
    // from the answer are not added back.
    EXPECT_EQ(steps, (std::vector<SubtaskDraft>{login, dark}));
}

// Passing nullopt for the candidates means all projects of the store, unlike an empty list. The
// file holds zeta, Beta, omega, alpha; the prompt lists omega first because it is pinned, then
// alpha, Beta, zeta. An order that minded case would put Beta before alpha.
TEST_F(MissionDraftingTest, WithoutCandidatesEveryRegisteredProjectIsOnePinnedFirst)
{
    store = openStore(QStringLiteral(R"([
        {"id": "11111111-1111-4111-8111-111111111111", "name": "zeta", "path": "/srv/zeta", "kind": "unknown",
         "stacks": [], "pinned": false, "addedAt": "2025-01-01T00:00:00Z", "notes": ""},
        {"id": "22222222-2222-4222-8222-222222222222", "name": "Beta", "path": "/srv/beta", "kind": "unknown",
         "stacks": [], "pinned": false, "addedAt": "2025-01-01T00:00:00Z", "notes": ""},
        {"id": "33333333-3333-4333-8333-333333333333", "name": "omega", "path": "/srv/omega", "kind": "unknown",
         "stacks": [], "pinned": true, "addedAt": "2025-01-01T00:00:00Z", "notes": ""},
        {"id": "44444444-4444-4444-8444-444444444444", "name": "alpha", "path": "/srv/alpha", "kind": "unknown",
         "stacks": [], "pinned": false, "addedAt": "2025-01-01T00:00:00Z", "notes": ""}
    ])").toUtf8());
    // The fixture's drafting was built on the store that has just been replaced, so the test
    // builds another on the new one and leaves the first alone.
    MissionDrafting fromStore{*store, codex};
    // "BETA" differs from the registered "Beta" in case alone and must match; "gamma" matches no
    // project.
    codex.answer = u("[{\"title\":\"Крок\",\"project\":\"BETA\"},{\"title\":\"Інший\",\"project\":\"gamma\"}]");
    // A clarification without an agreed plan is not used; an id no candidate has is no default.
    const std::vector<SubtaskDraft> steps =
        plan(fromStore, u("зроби щось"), QUuid::createUuid(), true, std::nullopt, {}, u("уточнення"));
    ASSERT_EQ(codex.prompts.size(), 1u);
    const QString& prompt = codex.prompts[0];
    EXPECT_TRUE(prompt.contains(u("порожнім: застосунок перепитає користувача.\n- omega\n- alpha\n- Beta\n- zeta\n"
                                  "Дефолтний ресурс, якщо із задачі не зрозуміло: (не вказано)\n\n"
                                  "Повідомлення користувача:\nзроби щось")))
        << prompt.toStdString();
    // One empty line joins the rules to the resources, so the section with the agreed plan is
    // missing altogether.
    EXPECT_TRUE(prompt.contains(u("від якої залежить.\n\nРесурси ЦЬОГО продукту"))) << prompt.toStdString();
    // The section about an agreed plan contains this word in lower case too, so the check rules
    // out both the given clarification and that section's own wording.
    EXPECT_FALSE(prompt.contains(u("уточнення")));
    EXPECT_EQ(codex.folders[0], std::nullopt);

    ASSERT_EQ(steps.size(), 2u);
    // The match gives the step the stored id and the stored spelling of the name.
    EXPECT_EQ(steps[0].projectID, QUuid(u("22222222-2222-4222-8222-222222222222")));
    EXPECT_EQ(steps[0].projectName, u("Beta"));
    // The answer says nothing of visual, so the step takes the visualDefault of true passed to
    // plan().
    EXPECT_TRUE(steps[0].visual);
    EXPECT_EQ(steps[1].projectID, std::nullopt);
    EXPECT_EQ(steps[1].projectPath, std::nullopt);
    // The name is not the "gamma" of the answer: a step with an unknown project shows the
    // default's name, and here there is no default either.
    EXPECT_EQ(steps[1].projectName, u("(не вказано)"));
}

// Separates two causes of an empty plan, no project to work in and no answer from Codex; the count
// of prompts tells which one applied.
TEST_F(MissionDraftingTest, NoPlaceOrNoAnswerGivesNoSteps)
{
    // Would yield one step if it were read, so the empty plans right below can't be blamed on the
    // answer.
    codex.answer = u("[{\"title\":\"Крок\"}]");
    // No project registered, or an empty list given: Codex is not asked.
    EXPECT_TRUE(plan(drafting, u("зроби"), std::nullopt, false, std::nullopt).empty());
    EXPECT_TRUE(plan(drafting, u("зроби"), std::nullopt, false, std::vector<Project>{}).empty());
    EXPECT_TRUE(codex.prompts.empty());

    codex.answer = std::nullopt;
    EXPECT_TRUE(plan(drafting, u("зроби"), std::nullopt, false, std::vector<Project>{draftingProject("site", u("/srv/site"))}).empty());
    // Codex was asked this time, though no default project was given: one candidate is enough.
    EXPECT_EQ(codex.prompts.size(), 1u);
}

// Repeats one element count times: 2 gives [{"title":"t"},{"title":"t"}] and 0 gives [].
QString planOfTitles(int count, const QString& element = u("{\"title\":\"t\"}"))
{
    QStringList elements;
    for (int i = 0; i < count; ++i)
        elements.append(element);
    return u("[") + elements.join(u(",")) + u("]");
}

// A plan is taken whole or not at all. The prompt asks for at most 8 steps, the reader accepts up
// to 12, and with 13 it gives none instead of the first 12. An element that is not an object, such
// as 3 or a nested array, empties the plan as well.
TEST(PlanReading, AnAnswerOutsideTheContractGivesNoSteps)
{
    const std::vector<Project> candidates{draftingProject("site", u("/srv/site"))};
    const struct {
        QString answer;
        size_t steps;
    } cases[] = {
        {u("Ось план:\n[{\"title\":\"a\"},{\"title\":\"b\"}]\nГотово"), 2},
        {u("```json\n[{\"title\":\"a\"}]\n```"), 1},
        {planOfTitles(12), 12},
        {planOfTitles(13), 0},
        {u("[]"), 0},
        {u("Нічого не зрозуміло."), 0},
        {u("] навпаки ["), 0},
        {u("[не json]"), 0},
        {u("[{\"title\":\"a\"}, 3]"), 0},
        {u("[[{\"title\":\"a\"}]]"), 0},
        // One bad title empties the plan, however good the others are.
        {u("[{\"title\":\"a\"},{\"mission\":\"без заголовка\"},{\"title\":\"c\"}]"), 0},
        {u("[{\"title\":\"a\"},{\"title\":\"   \"}]"), 0},
        {u("[{\"title\":\"a\"},{\"title\":5}]"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionDrafting::readPlan(c.answer, candidates, candidates[0], false).size(), c.steps)
            << c.answer.toStdString();
}

// One answer of four steps drives the limits and fallbacks: the first has values that are too long
// or too many, the others have values that are missing, unknown or of the wrong type. A bad value
// costs the step that value and not the step itself, except for the title.
TEST(PlanReading, EachValueIsCutOrTakesItsFallback)
{
    const Project site = draftingProject("site", u("/srv/site"));
    const Project api = draftingProject("API", u("/srv/api"));
    // Each text is longer than its limit: 150 characters against 140 for a title, 4100 against
    // 4000 for a mission, 500 against 400 for a criterion.
    const QString longTitle(150, u'т');
    const QString longMission(4100, u'м');
    const QString longCriterion(500, u'к');
    QStringList nine;
    // Makes " c1 " to " c9 ", one more than the eight that are kept, each with spaces to be
    // trimmed.
    for (int i = 1; i <= 9; ++i)
        nine.append(u("\" c%1 \"").arg(i));
    const QString answer =
        u("[{\"title\":\" %1 \",\"mission\":\"%2\",\"acceptance\":[%3],\"project\":\"  \",\"depends_on\":[0,1],"
          "\"visual\":false,\"changes_behavior\":true,\"changes_user_text\":true,\"preparation\":true,\"reads_only\":true},"
          "{\"title\":\"Другий\",\"mission\":5,\"acceptance\":[\"%4\",\"\"],\"project\":\"Невідомий\",\"visual\":\"так\"},"
          "{\"title\":\"Третій\",\"acceptance\":[\"a\",3],\"project\":\"api\",\"depends_on\":[0,5,-1,\"1\",1.5,1],"
          "\"changes_behavior\":\"true\"},"
          "{\"title\":\"Четвертий\",\"project\":7,\"depends_on\":\"0\"}]")
            .arg(longTitle, longMission, nine.join(u(",")), longCriterion);
    // The visual default is true here, so a step showing false must have got it from the answer.
    const std::vector<SubtaskDraft> steps = MissionDrafting::readPlan(answer, {site, api}, site, true);
    ASSERT_EQ(steps.size(), 4u);

    // The title is trimmed before it is cut. It arrives with a space on each side, 152 characters;
    // cutting first would keep the leading space and leave 139 letters after trimming.
    EXPECT_EQ(steps[0].title, QString(140, u'т'));
    EXPECT_EQ(steps[0].detail, QString(4000, u'м'));
    EXPECT_EQ(steps[0].acceptance, (QStringList{u("c1"), u("c2"), u("c3"), u("c4"), u("c5"), u("c6"), u("c7"), u("c8")}));
    // A blank project is the default one.
    EXPECT_EQ(steps[0].projectID, site.id);
    EXPECT_EQ(steps[0].projectPath, site.path);
    EXPECT_EQ(steps[0].projectName, u("site"));
    // The first step waits for nothing.
    EXPECT_TRUE(steps[0].dependsOn.empty());
    // An explicit false wins over the default of true.
    EXPECT_FALSE(steps[0].visual);
    EXPECT_TRUE(steps[0].behavior && steps[0].userFacingCopy && steps[0].preparation && steps[0].readsOnly);

    // A mission of another type is the title; an unknown project leaves the step without one,
    // under the default's name; a flag of another type is its default.
    EXPECT_EQ(steps[1].detail, u("Другий"));
    // The long criterion is cut to 400 characters and the empty one after it is dropped.
    EXPECT_EQ(steps[1].acceptance, QStringList{QString(400, u'к')});
    EXPECT_EQ(steps[1].projectID, std::nullopt);
    EXPECT_EQ(steps[1].projectPath, std::nullopt);
    EXPECT_EQ(steps[1].projectName, u("site"));
    // "так" is a text and not a JSON boolean, so the default of true applies.
    EXPECT_TRUE(steps[1].visual);

    // The 3 beside "a" discards the whole list, so "a" is lost too.
    EXPECT_TRUE(steps[2].acceptance.isEmpty());
    EXPECT_EQ(steps[2].projectID, api.id);
    EXPECT_EQ(steps[2].projectName, u("API"));
    // This step is at position 2, so 0 and 1 are kept. 5 is not an earlier position, -1 is
    // negative, "1" is a text and 1.5 is not a whole number.
    EXPECT_EQ(steps[2].dependsOn, (std::vector<int>{0, 1}));
    // "true" in quotes is a text, so the flag falls back to false.
    EXPECT_FALSE(steps[2].behavior);

    // A project of 7 is not a text and counts as none given, which leads to the default; an
    // unknown name, as in the second step, does not.
    EXPECT_EQ(steps[3].projectID, site.id);
    EXPECT_TRUE(steps[3].dependsOn.empty());
    // Reading a plan leaves holds empty on each step.
    for (const SubtaskDraft& drafted : steps)
        EXPECT_TRUE(drafted.holds.empty());

    // Without a default project a step without a project is named "(не вказано)".
    const std::vector<SubtaskDraft> loose = MissionDrafting::readPlan(u("[{\"title\":\"a\"}]"), {site}, std::nullopt, false);
    // The single candidate is not taken as the default by itself; the step stays without a
    // project.
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].projectID, std::nullopt);
    EXPECT_EQ(loose[0].projectName, u("(не вказано)"));
}

// The list of candidates is empty here and the steps are still read: the refusal to work without
// projects belongs to draftPlan, not to readPlan.
TEST(PlanReading, TheDependsOnOfTheThirdStepKeepsOnlyEarlierPositions)
{
    const std::vector<SubtaskDraft> steps = MissionDrafting::readPlan(
        u("[{\"title\":\"a\",\"depends_on\":[0]},{\"title\":\"b\"},{\"title\":\"c\",\"depends_on\":[0,5,-1,\"1\"]}]"), {}, std::nullopt,
        false);
    ASSERT_EQ(steps.size(), 3u);
    // Position 0 names itself, which is not an earlier step, so nothing is left.
    EXPECT_TRUE(steps[0].dependsOn.empty());
    EXPECT_EQ(steps[2].dependsOn, std::vector<int>{0});
}

// Positions are counted from 0 inside and from 1 in the text: position 2 waiting for {0} becomes
// "3. … (після 1)". A step that waits for nothing has no brackets at the end. The agreed steps in
// the plan prompt have the same form.
TEST(PlanStepLine, NamesPositionTitleResourceAndWhatItWaitsFor)
{
    const struct {
        int position;
        SubtaskDraft step;
        const char* line;
    } cases[] = {
        {2, agreedStep("Login", "site", {0}), "3. Login [site] (після 1)"},
        {0, agreedStep("Логін", "(не вказано)"), "1. Логін [(не вказано)]"},
        {4, agreedStep("Docs", "API", {0, 2, 3}), "5. Docs [API] (після 1, 3, 4)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionDrafting::planStepLine(c.position, c.step), u(c.line));
}

} // namespace
} // namespace test
} // namespace orvane
