#include "dispatch/launch/MissionPrompt.h"

#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Continuing = MissionPrompt::Continuing;

BacklogTask promptTask()
{
    BacklogTask task;
    task.id = QUuid(u("0A1B2C3D-0000-4000-8000-000000000001"));
    task.title = u("Fix the header");
    task.detail = u("  Make it sticky.  ");
    task.wantsReport = false;
    return task;
}

const QString kFirst = u("🔁 ЦЕ ПРОДОВЖЕННЯ вже розпочатої роботи — НЕ починай з нуля, НЕ викидай уже зроблене.");
const QString kLast = u("Усе, що вже зроблено нормально, — залиш. Виправ лише те, що у зауваженнях рев'ю нижче, і доведи до кінця.");

TEST(MissionPrompt, TheBriefAloneOrBehindTheContinuationBlock)
{
    struct Case {
        const char* name;
        std::optional<QString> branch;
        std::optional<QString> base;
        Continuing continuing;
        QStringList blockLines; // empty: no block
    };
    const QString brief = u("Fix the header\nMake it sticky.");
    const std::vector<Case> cases = {
        {"fresh", u("feature"), u("abc1234"), Continuing::No, {}},
        {"continuing, nothing bound", std::nullopt, std::nullopt, Continuing::Yes, {kFirst, kLast}},
        {"continuing, empty values", u(""), u(""), Continuing::Yes, {kFirst, kLast}},
        {"continuing on a branch",
         u("feature"),
         std::nullopt,
         Continuing::Yes,
         {kFirst,
          u("Попередня робота вже закомічена на гілці `feature`. НАЙПЕРШЕ перейди на неї: `git checkout feature` — і продовжуй "
            "саме там."),
          kLast}},
        {"continuing from a base",
         std::nullopt,
         u("abc1234"),
         Continuing::Yes,
         {kFirst,
          u("Базовий комміт усієї задачі — `abc1234`. Звіт роби КУМУЛЯТИВНИМ: before = стан на `abc1234`, after = поточний, "
            "щоб він показував УСЮ роботу (початкову + ці правки), а не лише останні зміни."),
          kLast}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BacklogTask task = promptTask();
        task.boundBranch = c.branch;
        task.boundBaseSHA = c.base;
        const QString prompt = MissionPrompt::compose(task, c.continuing, {u("/tmp/att"), u("/state"), u("English"), {}});
        EXPECT_EQ(prompt, c.blockLines.isEmpty() ? brief : c.blockLines.join(u("\n")) + u("\n\n") + brief);
    }
}

// The built-in directive names the report folder twice and asks for the manifest in the
// report language; continuing, its note stands on its own line right after the folder.
TEST(MissionPrompt, TheBuiltInDirectiveNamesTheFolderTheLanguageAndTheNote)
{
    BacklogTask task = promptTask();
    task.wantsReport = true;
    const QString folder = u("/state/reports/0a1b2c3d");
    EXPECT_EQ(MissionPrompt::reportFolder(u("/state"), task), folder);

    const QString fresh = MissionPrompt::compose(task, Continuing::No, {u("/tmp/att"), u("/state"), u("Ukrainian"), {}});
    const QString expected =
        u("Fix the header\nMake it sticky.\n---\nЗВІТ ПРО РЕЗУЛЬТАТ (обовʼязково, коли задача реально завершена — не заглушка):\n"
          "Збери справжній візуальний звіт про зміну і поклади все СЮДИ (створи теку): /state/reports/0a1b2c3d\n"
          "Маніфест /state/reports/0a1b2c3d/report.json:\n"
          "{\"format\":\"photos\"|\"video\"|\"notes\",\"language\":\"Ukrainian\",\"title\":\"…\",\"summary\":\"1–3 речення\",\n"
          " \"items\":[{\"caption\":\"…\",\"before\":\"before-1.png\",\"after\":\"after-1.png\"}],\n"
          " \"video\":\"demo.mp4\",\"poster\":\"poster.png\",\"body\":\"повний markdown/текст звіту\"}\n"
          "Реальні кадри/відео справжнього застосунку. Якщо зняти неможливо — напиши чому в summary.");
    EXPECT_EQ(fresh, expected);

    const QString continued = MissionPrompt::reportDirective(folder, u("English"), Continuing::Yes, std::nullopt);
    EXPECT_TRUE(continued.contains(u("(створи теку): ") + folder + MissionPrompt::continuingNote() + u("\nМаніфест ")));
    EXPECT_TRUE(MissionPrompt::continuingNote().startsWith(u("\n(ПРОДОВЖЕННЯ:")));
}

// The template is read afresh each time and used only when it holds "{{DIR}}".
TEST(MissionPrompt, TheEngineTemplateReplacesEveryPlaceholder)
{
    const QString engine = makeTempDir(u("prompt-engine"));
    const QString file = engine + u("/supervisor/REPORT-DIRECTIVE.md");
    QDir().mkpath(engine + u("/supervisor"));
    const QString folder = u("/state/reports/k1");

    writeFile(file, "Report in {{LANG}} only.");
    EXPECT_FALSE(MissionPrompt::directiveTemplate(engine).has_value());
    EXPECT_TRUE(MissionPrompt::reportDirective(folder, u("Russian"), Continuing::No, engine).startsWith(u("\n---\n")));

    writeFile(file, "Put it in {{DIR}}; the manifest {{DIR}}/report.json; {{LANG}}.{{CONTINUING}}");
    EXPECT_EQ(MissionPrompt::reportDirective(folder, u("Russian"), Continuing::No, engine),
              u("\n\nPut it in /state/reports/k1; the manifest /state/reports/k1/report.json; Russian."));
    EXPECT_EQ(MissionPrompt::reportDirective(folder, u("Russian"), Continuing::Yes, engine),
              u("\n\nPut it in /state/reports/k1; the manifest /state/reports/k1/report.json; Russian.")
                  + MissionPrompt::continuingNote());
    EXPECT_FALSE(MissionPrompt::directiveTemplate(std::nullopt).has_value());
    EXPECT_FALSE(MissionPrompt::directiveTemplate(engine + u("/nowhere")).has_value());
}

// A bound key names the folder only when it is one plain folder name.
TEST(MissionPrompt, TheReportKeyNeverLeadsOutOfTheReportsFolder)
{
    struct Case {
        std::optional<QString> bound;
        QString key;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, u("0a1b2c3d")},
                                           {u("run-7.b"), u("run-7.b")},
                                           {u("../../etc"), u("0a1b2c3d")},
                                           {u("a/b"), u("0a1b2c3d")}}) {
        BacklogTask task = promptTask();
        task.boundReportKey = c.bound;
        EXPECT_EQ(MissionPrompt::reportKey(task), c.key) << c.bound.value_or(u("none")).toStdString();
    }
}

} // namespace
} // namespace orvane::test
