/*
 * Checks the prompt sent to a look, the reading of its answer, and the gathering of findings over
 * several folders. HeldLooks records each look and keeps it open until the test answers it by
 * position, so a test decides which look finishes first. Answers then pass through the same
 * reading rules that the table test covers directly, and a look that fails or answers badly comes
 * out as an empty Look. The client project test stands apart and needs only a model with projects
 * in it.
 */
#include "foreman/plans/PlanReconnaissance.h"

#include "PlansTestSupport.h"
#include "core/CoreTestSupport.h"
#include "model/product/Project.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/ProductLookups.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace planlooks_test {

using Look = PlanReconnaissance::Look;

// Passing std::nullopt leaves the step without a folder, which is not the same as an empty path.
SubtaskDraft step(const char* title, const QString& detail, std::optional<const char*> path)
{
    SubtaskDraft s;
    s.title = u(title);
    s.detail = detail;
    if (path)
        s.projectPath = u(*path);
    return s;
}

// The closing part of the prompt, which asks for one JSON object with `write_set`, `verify` and
// `needs`. It is compared character by character, so a change of wording in the prompt has to be
// made here as well. The limits it states, 8 files and 4 needs, are also enforced when an answer
// is read.
const QString kFormat = u("Поверни РІВНО один JSON-об'єкт, без коментарів і без markdown:\n"
                          "{\"write_set\":[\"до 8 файлів або тек, які найімовірніше зміняться\"],\n"
                          " \"verify\":\"одна КОМАНДА, якою тут можна перевірити результат (напр. make test), або порожній рядок\",\n"
                          " \"needs\":[\"до 4 речей, яких БРАКУЄ САМЕ ПРОГОНУ CORVATHANE й без них частину роботи не довести: "
                          "тестовий акаунт, фізичний пристрій, незадеплоєний бекенд, секрет, доступ. Зважай на worker-environment "
                          "вище: інструмент, який там є, НЕ вважається відсутнім. Про СВОЮ сесію не пиши — ти дивишся, працюватиме "
                          "інший. Порожньо, якщо все є\"]}");
// Tells the look to change nothing, only to read the code and answer.
const QString kOpening = u("Ось план роботи в цьому проєкті. НЕ ЗМІНЮЙ НІЧОГО — тільки подивись у код і відповідай.");

TEST(PlanReconnaissance, ThePromptNumbersTheStepsAndCutsLongDetails)
{
    const QString longDetail = QString(700, u'x');
    const QString prompt = PlanReconnaissance::prompt(
        {step("Add the page", u("Write it."), "/p"), step("Test it", longDetail, "/p")}, u("<worker-environment/>"));
    // The parts are joined by blank lines in a fixed order: opening, environment, numbered steps,
    // format. Of the 700 characters of detail 600 remain, with no mark to show the cut.
    EXPECT_EQ(prompt, kOpening + u("\n\n<worker-environment/>\n\n1. Add the page\nWrite it.\n2. Test it\n")
                          + QString(600, u'x') + u("\n\n") + kFormat);
    // No steps and no environment: the parts stay, empty.
    EXPECT_EQ(PlanReconnaissance::prompt({}, {}), kOpening + u("\n\n\n\n\n\n") + kFormat);
}

// The steps and the environment the look is shown lose their secrets, never their paths; a
// secret at the 600-character cut is hidden whole.
TEST(PlanReconnaissance, ThePromptHidesSecretsButKeepsPaths)
{
    const QString path = u("src/checkout/payments/StripeWebhookHandler.cpp");
    // 590 characters plus the 9 of " api_key=" make 599, so the secret begins exactly on the last
    // character that is kept.
    const QString nearCut = QString(590, u'x') + u(" api_key=sk-live-abcdefgh12345678");
    const QString prompt = PlanReconnaissance::prompt(
        {step("Use token: hunter2", u("Change ") + path + u(" and push to https://ann:pw@example.com/shop.git"), "/p"),
         step("Near the cut", nearCut, "/p")},
        u("<worker-environment>\nSTRIPE_SECRET=whsec_abc\n</worker-environment>"));
    // The mark takes the place of the value and a colon becomes an equals sign. In the address
    // only the user and password go; the host and the path after it stay readable.
    EXPECT_TRUE(prompt.contains(u("1. Use token=«сховано»\nChange ") + path + u(" and push to https://«сховано»@example.com/shop.git")))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(u("STRIPE_SECRET=«сховано»"))) << prompt.toStdString();
    // Hiding comes before cutting: the mark replaces the whole key, and the cut at 600 then leaves
    // just its first character, "«". Cutting first would leave a piece of the key too short to be
    // recognised.
    EXPECT_TRUE(prompt.contains(u("2. Near the cut\n") + QString(590, u'x') + u(" api_key=«\n\n"))) << prompt.toStdString();
    // Searches the whole prompt, so a secret that was masked in one place but repeated in another
    // would still be found.
    for (const char* secret : {"hunter2", "ann:pw", "whsec_abc", "sk-live"})
        EXPECT_FALSE(prompt.contains(u(secret))) << secret;
}

TEST(PlanReconnaissance, AnswersAreReadFromTheirJsonObject)
{
    struct Case {
        const char* name;
        LookResult result;
        Look expected;
    };
    // The object is taken from the first opening brace to the last closing one, which is why prose
    // around it does no harm but two objects side by side fail to parse. Entries are trimmed, and
    // blanks and non-strings are dropped before the limit applies: of the twelve files "1", "2",
    // "4" to "9" fill the eight places and "10" falls out. A field of the wrong type counts as
    // absent. Only a finished answer is read, so a stopped look gives nothing even when its
    // partial text is valid.
    const std::vector<Case> cases{
        {"prose around a fenced block",
         answered(u("Here is what I found:\n```json\n{\"write_set\":[\" src/a.c \",\"docs/\"],\"verify\":\" make test \","
                    "\"needs\":[\"a test account\"]}\n```\nThat is all.")),
         Look{{u("src/a.c"), u("docs/")}, {u("a test account")}, u("make test")}},
        {"twelve files, two empty and a number",
         answered(u(R"({"write_set":["1","","2",3,"4","  ","5","6","7","8","9","10"]})")),
         Look{{u("1"), u("2"), u("4"), u("5"), u("6"), u("7"), u("8"), u("9")}, {}, std::nullopt}},
        {"needs beyond four", answered(u(R"({"needs":["a","b","c","d","e"]})")),
         Look{{}, {u("a"), u("b"), u("c"), u("d")}, std::nullopt}},
        {"verify only spaces", answered(u(R"({"write_set":["a"],"verify":"   \n"})")), Look{{u("a")}, {}, std::nullopt}},
        {"verify not a string", answered(u(R"({"verify":["make"]})")), Look{}},
        {"needs a single string", answered(u(R"({"needs":"a device","write_set":"a.c"})")), Look{}},
        {"no object", answered(u("I could not tell.")), Look{}},
        {"closing before opening", answered(u("} nothing {")), Look{}},
        {"not JSON between the braces", answered(u("{write_set: [a]}")), Look{}},
        {"two objects side by side", answered(u(R"({"a":1}, {"b":2})")), Look{}},
        {"stopped with a partial answer",
         LookResult{LookResult::Stopped{1, u(R"({"write_set":["a.c"]})")}}, Look{}},
        {"failed", LookResult{LookResult::Failed{u("error")}}, Look{}},
        {"could not look", LookResult{LookResult::CouldNotLook{u("the folder is not there")}}, Look{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanReconnaissance::readAnswer(c.result), c.expected) << c.name;
}

TEST(PlanReconnaissance, ALookAsksWithThePlanAndTheRecordedEnvironment)
{
    HeldLooks client;
    // The environment's prompt block is expected in the prompt below, so it has to be set before
    // the look starts.
    client.environment = WorkerEnvironment{{}, {u("git"), u("node")}, std::nullopt};
    PlanReconnaissance reconnaissance(client);
    QObject context;
    std::optional<Look> found;
    reconnaissance.lookAt({step("One", u("Do it."), "/p")}, u("/p"), &context, [&](Look look) { found = std::move(look); });

    ASSERT_EQ(client.looks.size(), 1u);
    EXPECT_EQ(client.looks[0].folder, u("/p"));
    // Two limits apply to a look: 40 seconds of silence, and 90 seconds in total.
    EXPECT_EQ(client.looks[0].idle, std::chrono::seconds(40));
    EXPECT_EQ(client.looks[0].timeout, std::chrono::seconds(90));
    EXPECT_EQ(client.looks[0].prompt, PlanReconnaissance::prompt({step("One", u("Do it."), "/p")},
                                                                 client.environment->promptBlock()));
    client.answer(0, answered(u(R"({"write_set":["x"],"verify":"make"})")));
    // No waiting: the result is delivered while the client is being answered.
    EXPECT_EQ(found, (Look{{u("x")}, {}, u("make")}));
}

TEST(PlanReconnaissance, FindingsComeInTheOrderTheLooksFinish)
{
    HeldLooks client;
    PlanReconnaissance reconnaissance(client);
    QObject context;
    const std::vector<SubtaskDraft> steps{step("in a", u("A."), "/a"), step("in b", u("B."), "/b"),
                                          step("in c", u("C."), "/c"), step("also a", u("A2."), "/a"),
                                          step("nowhere", u("N."), std::nullopt)};
    std::vector<std::pair<int, ResourceFacts>> targets;
    // The indexes have gaps on purpose. They are the caller's own numbers and must come back
    // unchanged with each finding, not be replaced by positions in this list.
    for (const auto& [index, path] : {std::pair{0, "/a"}, std::pair{2, "/b"}, std::pair{5, "/c"}}) {
        ResourceFacts f;
        f.path = u(path);
        targets.emplace_back(index, f);
    }
    std::optional<std::vector<PlanReconnaissance::Finding>> findings;
    reconnaissance.reconnoitre(targets, steps, &context, [&](auto out) { findings = std::move(out); });

    ASSERT_EQ(client.looks.size(), 3u) << "every look starts at once";
    // Each look is told only the steps of its own folder.
    EXPECT_TRUE(client.lookAt(u("/a"))->prompt.contains(u("1. in a\nA.\n2. also a\nA2.")));
    EXPECT_FALSE(client.lookAt(u("/a"))->prompt.contains(u("in b")));
    EXPECT_TRUE(client.lookAt(u("/c"))->prompt.contains(u("1. in c\nC.")));

    // Looks are numbered in the order they started, so 2 is "/c", 0 is "/a" and 1 is "/b".
    // Answering them as 2, 0, 1 has to give the target indexes 5, 0, 2.
    client.answer(2, answered(u(R"({"write_set":["c.c"]})")));
    client.answer(0, answered(u(R"({"write_set":["a.c"]})")));
    EXPECT_FALSE(findings) << "not before every look has finished";
    client.answer(1, LookResult{LookResult::Failed{u("error")}});
    ASSERT_TRUE(findings);
    // The failed look still has its entry, with an empty Look. Leaving it out would keep the count
    // of finished looks from reaching three, or hide from the caller that the folder was tried.
    EXPECT_EQ(*findings, (std::vector<PlanReconnaissance::Finding>{
                             {5, Look{{u("c.c")}, {}, std::nullopt}}, {0, Look{{u("a.c")}, {}, std::nullopt}}, {2, Look{}}}));
}

TEST(PlanReconnaissance, NoFoldersFindNothingAndLookNowhere)
{
    HeldLooks client;
    PlanReconnaissance reconnaissance(client);
    QObject context;
    std::optional<std::vector<PlanReconnaissance::Finding>> findings;
    reconnaissance.reconnoitre({}, {step("a", u("A."), "/a")}, &context, [&](auto out) { findings = std::move(out); });
    // With no look to finish, nothing else would trigger the callback, so it has to be made
    // separately. The wait allows it to come after the call has returned.
    EXPECT_TRUE(waitFor("the empty answer", [&] { return findings.has_value(); }));
    EXPECT_TRUE(findings->empty());
    EXPECT_TRUE(client.looks.empty());
}

TEST(PlanReconnaissance, AClientProjectIsToldByItsDeliveryMode)
{
    ModelFixture fixture(u("reconnaissance-client"));
    AppModel& model = fixture.open();
    struct Case {
        const char* name;
        std::optional<DeliveryMode> mode;
        bool expected;
    };
    const std::vector<Case> cases{
        {"client", DeliveryMode::Client, true},
        {"personal", DeliveryMode::Personal, false},
        {"no mode", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const Project project = model.projects().addProject(makeTempDir(u("client-") + u(c.name)));
        model.projects().setDelivery(project.id, c.mode);
        // The project is read again from the store, since `project` was copied before its mode was
        // set. Only the client mode counts; a project with no mode is treated like a personal one.
        EXPECT_EQ(PlanReconnaissance::isClientProject(ProductLookups(model), *model.projects().project(project.id)), c.expected) << c.name;
    }
}

} // namespace planlooks_test
} // namespace orvane::test
