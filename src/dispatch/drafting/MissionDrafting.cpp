/*
 * Builds Ukrainian prompts for an agent, sends them through DraftingNeighbours and reads the JSON
 * that comes back into a mission or a list of plan steps. Each drafting call makes its prompt
 * first, then hands over a callback that runs the matching reader on the answer and passes the
 * result to the caller. Both readers cut the JSON out of the surrounding text with the same
 * helper, but they differ on failure: a mission falls back to the raw answer, while a plan becomes
 * an empty list. The keys in the schema texts and the keys the readers look up must stay the same.
 */
#include "dispatch/drafting/MissionDrafting.h"

#include "base/UserCharacters.h"
#include "dispatch/drafting/DraftingNeighbours.h"
#include "model/common/Log.h"
#include "persistence/ProjectsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <cmath>
#include <utility>

namespace orvane {

namespace {

// The prompts are the same in every interface language.
const QString kDraftMissionInstruction = QStringLiteral("Ти — тех-лід. Перетвори сирий запис користувача на чітку місію для інженера й поверни РІВНО ОДИН JSON-обʼєкт (без пояснень, без code fences):");
// readMission looks up these two keys. If "mission" were renamed here alone, the whole raw answer
// would become the mission; if "acceptance" were, the criteria would come back empty.
const QString kDraftMissionSchema = QStringLiteral("{\"mission\":\"<стислий бриф мовою сирого запису (якою користувач його написав): Ціль (1 речення); Контекст/де шукати; Кроки (до 6); Ризики (до 3); Автономно вночі: так/ні + чому>\",\"acceptance\":[\"<до 6 ПЕРЕВІРЮВАНИХ критеріїв тією ж мовою — збірка/тести/поведінка, кожен окремим елементом масиву>\"]}");
const QString kDraftMissionProject = QStringLiteral("Проєкт: ");
const QString kDraftMissionNote = QStringLiteral("\nСирий запис:\n");
const QString kDraftPlanInstruction = QStringLiteral("Ти — тех-лід. Розбий повідомлення користувача на ОКРЕМІ, незалежно-здавані задачі (кожну можна прийняти й змерджити окремо). НЕ склеюй різні напрями в одну задачу; але й не дроби одну цілісну роботу на дрібниці. Якщо це насправді ОДНА задача — поверни масив з одного елемента. Поверни РІВНО ОДИН JSON-масив (без пояснень, без code fences):");
// readPlan looks up these keys, and their types matter as well: flags must be JSON booleans and
// "depends_on" must hold numbers. The indexes asked for are 0-based, as draftDependencies reads
// them, although planStepLine shows an agreed plan numbered from 1.
const QString kDraftPlanSchema = QStringLiteral("[{\"title\":\"<однорядковий заголовок>\",\"mission\":\"<бриф мовою повідомлення користувача: Ціль (1 реч.); Контекст/де шукати; Кроки (до 6); Ризики (до 3)>\",\"acceptance\":[\"<до 6 ПЕРЕВІРЮВАНИХ критеріїв тією ж мовою>\"],\"project\":\"<назва проєкту ТОЧНО зі списку, або порожньо=дефолт>\",\"depends_on\":[<0-based індекси ПОПЕРЕДНІХ задач у ЦЬОМУ ж масиві (лише менший індекс за цю задачу), які МАЮТЬ завершитись до неї; лише реальні залежності, інакше []>],\"visual\":<true якщо це зміна ВИГЛЯДУ/UI>,\"changes_behavior\":<true якщо після цього кроку продукт ПОВОДИТЬСЯ інакше: нова логіка, новий ендпойнт, новий стан, зміна даних>,\"changes_user_text\":<true якщо змінюється текст, який читає користувач: копірайт в UI, повідомлення, листи, тексти в сторі>,\"preparation\":<true ЛИШЕ якщо цей крок нічого не здає сам, а лише приводить робоче середовище до відомого стану: підтягнути гілку, синхронізувати, встановити залежності, оновити оточення>,\"reads_only\":<true ЛИШЕ якщо цей крок НІЧОГО не змінює у своєму проєкті — тільки читає/вивчає/звіряє контракти. Якщо крок створює, править або видаляє хоч один файл — false>}]");
const QString kDraftPlanLimit = QStringLiteral("Максимум 8 задач. Впорядкуй так, щоб залежна задача стояла ПІСЛЯ тієї, від якої залежить.");
const QString kDraftAgreedHead = QStringLiteral("\n=== ВЖЕ УЗГОДЖЕНИЙ ПЛАН (користувач його НЕ скасовував) ===\n");
const QString kDraftClarificationHead = QStringLiteral("\n\n=== УТОЧНЕННЯ ДИРЕКТОРА ДО ЦЬОГО ПЛАНУ ===\n");
const QString kDraftClarificationTail = QStringLiteral(
    "\n\nЦе УТОЧНЕННЯ, а не нова задача. Поверни ПОВНИЙ виправлений план — усі потоки, яких\n"
    "уточнення не стосується, залиш як були (той самий зміст і порядок). Не видаляй потоки,\n"
    "якщо користувач явно не просив їх прибрати: «все інше ок» означає, що решта лишається.");
// This text stops in the middle of a sentence. planPrompt puts the quoted key "project" after it
// and then the tail below, so the three parts must stay together and in this order.
const QString kDraftResourcesHead = QStringLiteral(
    "\n\nРесурси ЦЬОГО продукту — це ЄДИНІ можливі місця для роботи. Назву бери точно зі списку.\n"
    "Якщо робота за змістом схожа на інший продукт, якого тут НЕМА — не вигадуй його, залиш\n");
const QString kDraftResourcesTail = QStringLiteral(" порожнім: застосунок перепитає користувача.\n");
const QString kDraftDefaultResource = QStringLiteral("\nДефолтний ресурс, якщо із задачі не зрозуміло: ");
const QString kDraftNoDefault = QStringLiteral("(не вказано)");
const QString kDraftMessageHead = QStringLiteral("\n\nПовідомлення користувача:\n");
const QString kDraftAfter = QStringLiteral(" (після ");

// The prompt asks for at most 8 steps; a few more are still taken.
constexpr qsizetype kDraftMostSteps = 12;
// These limits are applied while reading a plan, whatever the prompt asked for. The schema asks
// for up to 6 criteria and up to 8 are kept; a mission read by readMission is not cut.
constexpr qsizetype kDraftTitleCut = 140;
constexpr qsizetype kDraftMissionCut = 4000;
constexpr qsizetype kDraftMostCriteria = 8;
constexpr qsizetype kDraftCriterionCut = 400;

// The JSON value between the first `open` and the last `close`, both included.
QJsonDocument draftJsonBetween(const QString& answer, QChar open, QChar close)
{
    // Taking the outermost pair drops any prose or code fences around the value: "Plan: [{...}]
    // done" leaves "[{...}]". Brackets nested inside the value do no harm, but a stray bracket in
    // the prose before or after it widens the span, and the parse then fails.
    const qsizetype first = answer.indexOf(open);
    const qsizetype last = answer.lastIndexOf(close);
    // Covers an answer without the opening or the closing character, and one where the last
    // closing character stands before the first opening one, as in "] [".
    if (first < 0 || last < first)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.mid(first, last - first + 1).toUtf8(), &error);
    // A failed parse gives a null document, which is neither an object nor an array, so the
    // callers need just one type check.
    return error.error == QJsonParseError::NoError ? document : QJsonDocument();
}

// The texts of a list of texts, trimmed, blanks dropped; none when it is no such list.
std::optional<std::vector<QString>> draftTexts(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<QString> texts;
    for (const QJsonValue& element : value.toArray()) {
        // One element that is not a string voids the whole list, whereas a blank string is merely
        // left out.
        if (!element.isString())
            return std::nullopt;
        const QString text = element.toString().trimmed();
        if (!text.isEmpty())
            texts.push_back(text);
    }
    return texts;
}

// Earlier positions only: a step cannot wait for itself or for a later one.
std::vector<int> draftDependencies(const QJsonValue& value, int position)
{
    std::vector<int> positions;
    // toArray gives an empty array for a missing value or one of another type, so such a step
    // simply has no dependencies.
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isDouble())
            continue;
        const double number = element.toDouble();
        // For the step at position 2, the numbers 0 and 1 are kept, while 2, -1 and 0.5 are
        // dropped. The range is checked before the cast to int, so a huge number never reaches it.
        // Since each kept number is smaller than the step's own position, the steps cannot wait
        // for each other in a circle.
        if (number == std::trunc(number) && number >= 0 && number < position)
            positions.push_back(int(number));
    }
    return positions;
}

std::optional<Project> draftProjectNamed(const std::vector<Project>& candidates, const QString& name)
{
    // Letter case is ignored, but the rest of the name must match in full. If two candidates
    // differ only in case, the first in the list wins.
    for (const Project& project : candidates)
        if (project.name.compare(name, Qt::CaseInsensitive) == 0)
            return project;
    return std::nullopt;
}

QString draftDefaultName(const std::optional<Project>& defaultProject)
{
    return defaultProject ? defaultProject->name : kDraftNoDefault;
}

} // namespace

MissionDrafting::MissionDrafting(const ProjectsStore& projects, DraftingNeighbours& neighbours)
    : m_projects(projects), m_neighbours(neighbours)
{
}

// ---- mission ------------------------------------------------------------------------------

QString MissionDrafting::missionPrompt(const QString& note, const std::optional<QString>& projectName)
{
    // The note comes last, after the instruction, the schema and the project line. A dash stands
    // in when no project name is given.
    return kDraftMissionInstruction + QLatin1Char('\n') + kDraftMissionSchema + QStringLiteral("\n\n") +
           kDraftMissionProject + projectName.value_or(QStringLiteral("—")) + kDraftMissionNote + note;
}

MissionDrafting::Drafted MissionDrafting::readMission(const QString& answer)
{
    Drafted drafted;
    const QJsonDocument document = draftJsonBetween(answer, QLatin1Char('{'), QLatin1Char('}'));
    // When this fails, the mission stays empty and the fallback below fills it: the plain answer
    // "Fix the login" becomes the mission, with no criteria. A null document fails here as well.
    if (document.isObject()) {
        const QJsonObject object = document.object();
        if (object.value(QStringLiteral("mission")).isString())
            drafted.mission = object.value(QStringLiteral("mission")).toString().trimmed();
        drafted.acceptance = draftTexts(object.value(QStringLiteral("acceptance"))).value_or(std::vector<QString>{});
    }
    // An answer that is not the asked object is the mission itself.
    if (drafted.mission.isEmpty())
        drafted.mission = answer.trimmed();
    return drafted;
}

void MissionDrafting::draftMission(const QString& note, const std::optional<QString>& projectName,
                                   const std::optional<QString>& projectFolder, MissionDone done)
{
    // An empty path is treated as no folder, so that askCodex uses its own default instead of
    // being given an empty path.
    std::optional<QString> folder = projectFolder;
    if (folder && folder->isEmpty())
        folder.reset();
    // m_calls is the context, so destroying this object drops an answer that is still on its way.
    // The callback captures only `done` and calls a static reader, hence it needs no pointer to
    // this object.
    m_neighbours.askCodex(missionPrompt(note, projectName), folder, &m_calls,
                          [done = std::move(done)](const std::optional<QString>& answer) {
                              // Without a clean answer the note stays as the director wrote it.
                              if (!answer || answer->trimmed().isEmpty()) {
                                  qCInfo(lcDispatch, "no mission drafted: the agent gave no answer");
                                  done(std::nullopt);
                                  return;
                              }
                              done(readMission(*answer));
                          });
}

// ---- plan ---------------------------------------------------------------------------------

QString MissionDrafting::planStepLine(int position, const SubtaskDraft& step)
{
    // Positions count from 0 and the line counts from 1, for the step itself and for those it
    // waits for: position 2 with dependsOn {0} gives "3. ... (після 1)".
    QString line = QString::number(position + 1) + QStringLiteral(". ") + step.title + QStringLiteral(" [") +
                   step.projectName + QLatin1Char(']');
    if (!step.dependsOn.empty()) {
        QStringList after;
        for (const int earlier : step.dependsOn)
            after.append(QString::number(earlier + 1));
        line += kDraftAfter + after.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return line;
}

QString MissionDrafting::planPrompt(const QString& message, const std::vector<Project>& candidates,
                                    const std::optional<Project>& defaultProject,
                                    const std::vector<SubtaskDraft>& agreed, const QString& clarification)
{
    QStringList resources;
    for (const Project& project : candidates)
        resources.append(QStringLiteral("- ") + project.name);

    // A clarification counts only against a plan already agreed.
    QString agreedSection;
    // With no agreed plan the section stays empty and the clarification is left out of the prompt
    // altogether.
    if (!agreed.empty()) {
        QStringList lines;
        for (size_t i = 0; i < agreed.size(); ++i)
            lines.append(planStepLine(int(i), agreed[i]));
        agreedSection = kDraftAgreedHead + lines.join(QLatin1Char('\n')) + kDraftClarificationHead + clarification +
                        kDraftClarificationTail;
    }

    // The agreed plan goes before the list of resources, and the new message closes the prompt.
    // The default resource is always named, with a placeholder text when there is none.
    return kDraftPlanInstruction + QLatin1Char('\n') + kDraftPlanSchema + QLatin1Char('\n') + kDraftPlanLimit +
           agreedSection + kDraftResourcesHead + QStringLiteral("\"project\"") + kDraftResourcesTail +
           resources.join(QLatin1Char('\n')) + kDraftDefaultResource + draftDefaultName(defaultProject) +
           kDraftMessageHead + message;
}

std::vector<SubtaskDraft> MissionDrafting::readPlan(const QString& answer, const std::vector<Project>& candidates,
                                                    const std::optional<Project>& defaultProject, bool visualDefault)
{
    const QJsonDocument document = draftJsonBetween(answer, QLatin1Char('['), QLatin1Char(']'));
    if (!document.isArray())
        return {};
    const QJsonArray elements = document.array();
    // A plan that is too long is refused rather than shortened: 12 elements pass, 13 give no steps
    // at all.
    if (elements.isEmpty() || elements.size() > kDraftMostSteps)
        return {};

    std::vector<SubtaskDraft> steps;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // One element that is not an object also ends the reading with no steps. Skipping it would
        // shift the positions of the steps after it, and "depends_on" refers to those positions.
        if (!elements.at(i).isObject())
            return {};
        const QJsonObject element = elements.at(i).toObject();
        // One step without a title makes the whole plan unusable.
        const QJsonValue title = element.value(QStringLiteral("title"));
        if (!title.isString() || title.toString().trimmed().isEmpty())
            return {};

        SubtaskDraft step;
        // Trimming comes before the cut, so leading blanks do not use up the title's length.
        step.title = UserCharacters::head(title.toString().trimmed(), kDraftTitleCut);
        const QJsonValue mission = element.value(QStringLiteral("mission"));
        // Only a mission that is missing or not a string is replaced by the title, which is
        // already cut at this point. An empty string is kept as an empty detail.
        step.detail = mission.isString() ? UserCharacters::head(mission.toString().trimmed(), kDraftMissionCut)
                                         : step.title;
        for (const QString& criterion : draftTexts(element.value(QStringLiteral("acceptance"))).value_or(std::vector<QString>{})) {
            // The limit counts criteria that survived draftTexts, so blank ones do not take up a
            // place.
            if (step.acceptance.size() == kDraftMostCriteria)
                break;
            step.acceptance.append(UserCharacters::head(criterion, kDraftCriterionCut));
        }

        const QJsonValue named = element.value(QStringLiteral("project"));
        const QString projectName = named.isString() ? named.toString().trimmed() : QString();
        // The default project is used only when the step names none, or gives something other than
        // a string. A name that matches no candidate gives no project, and the step then gets
        // neither an ID nor a path here.
        const std::optional<Project> project =
            projectName.isEmpty() ? defaultProject : draftProjectNamed(candidates, projectName);
        if (project) {
            step.projectID = project->id;
            step.projectPath = project->path;
            step.projectName = project->name;
        } else {
            step.projectName = draftDefaultName(defaultProject);
        }

        step.dependsOn = draftDependencies(element.value(QStringLiteral("depends_on")), int(i));
        // Only a real JSON boolean counts: the string "true", the number 1 or a missing key takes
        // the fallback. The lambda refers to `element` and is used only within this pass of the
        // loop.
        const auto flag = [&element](const char* key, bool fallback) {
            const QJsonValue value = element.value(QLatin1String(key));
            return value.isBool() ? value.toBool() : fallback;
        };
        // This is the one flag whose fallback the caller chooses; the others below count as false
        // unless the answer says otherwise.
        step.visual = flag("visual", visualDefault);
        step.behavior = flag("changes_behavior", false);
        step.userFacingCopy = flag("changes_user_text", false);
        step.preparation = flag("preparation", false);
        step.readsOnly = flag("reads_only", false);
        steps.push_back(std::move(step));
    }
    return steps;
}

void MissionDrafting::draftPlan(const QString& message, const std::optional<QUuid>& defaultProjectID,
                                bool visualDefault, const std::optional<std::vector<Project>>& candidates,
                                const std::vector<SubtaskDraft>& agreed, const QString& clarification, PlanDone done)
{
    // This is a copy, so the answer is later matched against the same projects the prompt listed,
    // even if the store has changed in the meantime. A given but empty list is not replaced by the
    // store's projects.
    std::vector<Project> places = candidates ? *candidates : m_projects.sortedProjects();
    if (places.empty()) {
        // With nowhere to work the agent is not asked. The empty plan is queued through m_calls so
        // that `done` does not run before this call returns, and it is dropped if this object goes
        // first.
        QMetaObject::invokeMethod(&m_calls, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
        return;
    }
    std::optional<Project> defaultProject;
    // The default must be one of the places. An ID that is not among them leaves no default, and
    // the agent then runs without a project folder.
    if (defaultProjectID) {
        for (const Project& project : places)
            if (project.id == *defaultProjectID) {
                defaultProject = project;
                break;
            }
    }
    // The prompt is built before the callback below is created, because that callback moves
    // `places` out of this function.
    const QString prompt = planPrompt(message, places, defaultProject, agreed, clarification);
    const std::optional<QString> folder = defaultProject ? std::optional(defaultProject->path) : std::nullopt;
    m_neighbours.askCodex(prompt, folder, &m_calls,
                          [places = std::move(places), defaultProject, visualDefault,
                           done = std::move(done)](const std::optional<QString>& answer) {
                              std::vector<SubtaskDraft> steps;
                              // No answer and an unreadable one end the same way: `steps` stays
                              // empty, a line is logged, and `done` still gets its call.
                              if (answer)
                                  steps = readPlan(*answer, places, defaultProject, visualDefault);
                              if (steps.empty())
                                  qCInfo(lcDispatch, "no plan drafted: the agent gave no usable answer");
                              done(steps);
                          });
}

} // namespace orvane
