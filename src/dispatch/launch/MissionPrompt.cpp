/*
 * Builds the prompt as plain text in a fixed order: continuation block, brief, report directive.
 * The directive comes from a template in the engine folder when a usable one is found, and from
 * the built-in Ukrainian text otherwise. Both name the same folder, derived from the engine state
 * folder and the task's report key, so a change to the key moves the place where the worker is
 * told to write.
 */
#include "dispatch/launch/MissionPrompt.h"

#include "core/TaskReports.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace orvane {

namespace launchprompt {

const QChar kTick(0x60);

QString code(const QString& text)
{
    return kTick + text + kTick;
}

} // namespace launchprompt

QString MissionPrompt::compose(const BacklogTask& task, Continuing continuing, const Inputs& inputs)
{
    const QString brief = task.briefText(inputs.attachmentsFolder);
    // The plus signs bind tighter than the conditional, so a fresh start gets the brief with
    // nothing before it.
    QString prompt = continuing == Continuing::Yes ? continuationBlock(task) + QStringLiteral("\n\n") + brief : brief;
    if (task.wantsReport)
        prompt += reportDirective(reportFolder(inputs.engineStateFolder, task), inputs.reportLanguage, continuing,
                                  inputs.engineFolder);
    return prompt;
}

// With neither a branch nor a base commit bound, the block is still two lines: the order not to
// start over and the closing one about the review remarks below. It therefore has to stand before
// the brief.
QString MissionPrompt::continuationBlock(const BacklogTask& task)
{
    using launchprompt::code;
    QStringList lines;
    lines << QStringLiteral("🔁 ЦЕ ПРОДОВЖЕННЯ вже розпочатої роботи — НЕ починай з нуля, НЕ викидай уже зроблене.");
    if (task.boundBranch && !task.boundBranch->isEmpty()) {
        const QString& branch = *task.boundBranch;
        lines << QStringLiteral("Попередня робота вже закомічена на гілці ") + code(branch)
                     + QStringLiteral(". НАЙПЕРШЕ перейди на неї: ") + code(QStringLiteral("git checkout ") + branch)
                     + QStringLiteral(" — і продовжуй саме там.");
    }
    // Independent of the branch: the base commit keeps the report's "before" at the start of the
    // whole task, not at the start of this round.
    if (task.boundBaseSHA && !task.boundBaseSHA->isEmpty()) {
        const QString& base = *task.boundBaseSHA;
        lines << QStringLiteral("Базовий комміт усієї задачі — ") + code(base)
                     + QStringLiteral(". Звіт роби КУМУЛЯТИВНИМ: before = стан на ") + code(base)
                     + QStringLiteral(", after = поточний, щоб він показував УСЮ роботу (початкову + ці правки), а не лише "
                                      "останні зміни.");
    }
    lines << QStringLiteral("Усе, що вже зроблено нормально, — залиш. Виправ лише те, що у зауваженнях рев'ю нижче, і доведи до кінця.");
    return lines.join(QLatin1Char('\n'));
}

QString MissionPrompt::continuingNote()
{
    return QStringLiteral("\n(ПРОДОВЖЕННЯ: онови й РОЗШИР наявний звіт у цій теці — збережи попередні пункти, зроби before/after "
                          "кумулятивними від базового комміту задачі; не видаляй уже показане.)");
}

QString MissionPrompt::reportDirective(const QString& folder, const QString& language, Continuing continuing,
                                       const std::optional<QString>& engineFolder)
{
    // Empty on a fresh start, so {{CONTINUING}} then vanishes from the template and the built-in
    // text runs straight on.
    const QString note = continuing == Continuing::Yes ? continuingNote() : QString();
    if (std::optional<QString> text = directiveTemplate(engineFolder)) {
        text->replace(QStringLiteral("{{DIR}}"), folder);
        text->replace(QStringLiteral("{{LANG}}"), language);
        text->replace(QStringLiteral("{{CONTINUING}}"), note);
        return QStringLiteral("\n\n") + *text;
    }
    return QStringLiteral("\n---\nЗВІТ ПРО РЕЗУЛЬТАТ (обовʼязково, коли задача реально завершена — не заглушка):\n"
                          "Збери справжній візуальний звіт про зміну і поклади все СЮДИ (створи теку): ")
           + folder + note + QStringLiteral("\nМаніфест ") + folder
           + QStringLiteral("/report.json:\n{\"format\":\"photos\"|\"video\"|\"notes\",\"language\":\"") + language
           + QStringLiteral("\",\"title\":\"…\",\"summary\":\"1–3 речення\",\n "
                            "\"items\":[{\"caption\":\"…\",\"before\":\"before-1.png\",\"after\":\"after-1.png\"}],\n "
                            "\"video\":\"demo.mp4\",\"poster\":\"poster.png\",\"body\":\"повний markdown/текст звіту\"}\n"
                            "Реальні кадри/відео справжнього застосунку. Якщо зняти неможливо — напиши чому в summary.");
}

std::optional<QString> MissionPrompt::directiveTemplate(const std::optional<QString>& engineFolder)
{
    if (!engineFolder || engineFolder->isEmpty())
        return std::nullopt;
    QFile file(QDir(*engineFolder).filePath(QStringLiteral("supervisor/REPORT-DIRECTIVE.md")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    // A template without this placeholder could not tell the worker where to put the report, so
    // the built-in text is used instead.
    if (!text.contains(QStringLiteral("{{DIR}}")))
        return std::nullopt;
    return text;
}

QString MissionPrompt::reportKey(const BacklogTask& task)
{
    // A bound key that is not one plain folder name never names a folder: the id's key then.
    return TaskReports::reportKey(task).value_or(task.id.toString(QUuid::WithoutBraces).left(8).toLower());
}

QString MissionPrompt::reportFolder(const QString& engineStateFolder, const BacklogTask& task)
{
    // For the state folder /s and the key 3f2a9c10 this gives /s/reports/3f2a9c10. The path is
    // only put together here; the folder is not created.
    return QDir(engineStateFolder).filePath(QStringLiteral("reports/") + reportKey(task));
}

} // namespace orvane
