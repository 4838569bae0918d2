/*
 * Asks the engine client one read-only question per folder and turns each free-text reply into a
 * small Look record. Control runs from reconnoitre to lookAt, which builds the question with
 * prompt, hands it over with the idle and total time limits, and sends the result through
 * readAnswer. The findings gather in a record shared by the callbacks until the last look has
 * reported. An unusable reply becomes an empty Look instead of an error, so it still counts
 * towards the total that reconnoitre waits for.
 */
#include "foreman/plans/PlanReconnaissance.h"

#include "base/SecretRedaction.h"
#include "base/UserCharacters.h"
#include "foreman/actions/PlanShaping.h"
#include "model/product/Project.h"
#include "model/work/BacklogTask.h"
#include "products/ProductLookups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <memory>

namespace orvane {

namespace planlooks {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The strings of an array value, trimmed, empty ones dropped, at most `most`; anything but an
// array gives none.
QStringList strings(const QJsonValue& value, qsizetype most)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue& element : value.toArray()) {
        if (out.size() >= most)
            break;
        if (!element.isString())
            continue;
        const QString text = element.toString().trimmed();
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

} // namespace planlooks

PlanReconnaissance::PlanReconnaissance(ReconnaissanceNeighbours& neighbours)
    : m_neighbours(neighbours)
{
}

void PlanReconnaissance::reconnoitre(const std::vector<std::pair<int, ResourceFacts>>& targets,
                                     const std::vector<SubtaskDraft>& steps, QObject* context,
                                     std::function<void(std::vector<Finding>)> done)
{
    // With no targets no look would ever report, so `done` has to be called here. It goes through
    // the event loop, so it runs after this call has returned and is dropped if `context` goes
    // first.
    if (targets.empty()) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}); });
        return;
    }
    struct Gathering {
        std::size_t expected = 0;
        std::vector<Finding> findings;
        std::function<void(std::vector<Finding>)> done;
    };
    // Shared because every look's callback needs the same record after this function has returned;
    // the last callback to go releases it.
    auto gathering = std::make_shared<Gathering>();
    // Set before the first look starts, so even a look that answered at once would be compared
    // with the full count.
    gathering->expected = targets.size();
    gathering->done = std::move(done);
    for (const auto& [index, facts] : targets) {
        lookAt(PlanShaping::stepsIn(facts.path, steps), facts.path, context, [gathering, index](Look look) {
            // Findings arrive in finishing order, so each carries the caller's index; the position
            // in the list says nothing about the folder.
            gathering->findings.push_back({index, std::move(look)});
            if (gathering->findings.size() == gathering->expected)
                gathering->done(std::move(gathering->findings));
        });
    }
}

void PlanReconnaissance::lookAt(const std::vector<SubtaskDraft>& steps, const QString& folder, QObject* context,
                                std::function<void(Look)> done)
{
    // Without a recorded environment the question is still asked, with an empty block in its
    // place.
    const std::optional<WorkerEnvironment> environment = m_neighbours.workerEnvironment();
    const QString question = prompt(steps, environment ? environment->promptBlock() : QString());
    m_neighbours.lookAtProject(question, folder, kIdle, kLimit, context,
                               [done = std::move(done)](const LookResult& result) { done(readAnswer(result)); });
}

QString PlanReconnaissance::prompt(const std::vector<SubtaskDraft>& steps, const QString& environmentBlock)
{
    // What the steps and the recorded environment say goes to another model: their secrets
    // never do, while the paths and names the look works from stay. The whole detail is
    // cleaned before the cut, so a cut never leaves half a secret readable.
    QStringList plan;
    int number = 0;
    for (const SubtaskDraft& step : steps) {
        plan << QString::number(++number) + QStringLiteral(". ") + SecretRedaction::redactKeepingNames(step.title) + u'\n'
                    + UserCharacters::head(SecretRedaction::redactKeepingNames(step.detail), kDetailShown);
    }
    // The keys write_set, verify and needs are the ones readAnswer looks up, and the limits of 8
    // and 4 repeat kMostFiles and kMostNeeds. A change to either side has to be made on both.
    const QStringList format{
        planlooks::u8("Поверни РІВНО один JSON-об'єкт, без коментарів і без markdown:"),
        planlooks::u8("{\"write_set\":[\"до 8 файлів або тек, які найімовірніше зміняться\"],"),
        planlooks::u8(" \"verify\":\"одна КОМАНДА, якою тут можна перевірити результат (напр. make test), або порожній рядок\","),
        planlooks::u8(" \"needs\":[\"до 4 речей, яких БРАКУЄ САМЕ ПРОГОНУ CORVATHANE й без них частину роботи не довести: "
           "тестовий акаунт, фізичний пристрій, незадеплоєний бекенд, секрет, доступ. Зважай на worker-environment "
           "вище: інструмент, який там є, НЕ вважається відсутнім. Про СВОЮ сесію не пиши — ти дивишся, працюватиме "
           "інший. Порожньо, якщо все є\"]}"),
    };
    return planlooks::u8("Ось план роботи в цьому проєкті. НЕ ЗМІНЮЙ НІЧОГО — тільки подивись у код і відповідай.") + QStringLiteral("\n\n")
           + SecretRedaction::redactKeepingNames(environmentBlock) + QStringLiteral("\n\n") + plan.join(u'\n') + QStringLiteral("\n\n") + format.join(u'\n');
}

PlanReconnaissance::Look PlanReconnaissance::readAnswer(const LookResult& result)
{
    const auto* answer = std::get_if<LookResult::Answer>(&result.value);
    if (!answer)
        return {};
    // The model may wrap the object in prose or a code fence, so everything outside the outermost
    // braces is cut away. From `Ok: {"verify":"make test"} done` only `{"verify":"make test"}` is
    // parsed. Two separate objects would be taken as one span, fail to parse and give an empty
    // Look.
    const qsizetype open = answer->text.indexOf(u'{');
    const qsizetype close = answer->text.lastIndexOf(u'}');
    if (open < 0 || close <= open)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(answer->text.mid(open, close - open + 1).toUtf8());
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    Look look;
    // Each field stands alone: a missing or wrongly typed one stays empty while the others are
    // kept. A blank command leaves `verify` unset, so a set value always holds text.
    if (const QJsonValue verify = object.value(QStringLiteral("verify")); verify.isString()) {
        const QString command = verify.toString().trimmed();
        if (!command.isEmpty())
            look.verify = command;
    }
    // The question's limits are only a request to the model; they are enforced here.
    look.writeSet = planlooks::strings(object.value(QStringLiteral("write_set")), kMostFiles);
    look.needs = planlooks::strings(object.value(QStringLiteral("needs")), kMostNeeds);
    return look;
}

bool PlanReconnaissance::isClientProject(const ProductLookups& lookups, const Project& project)
{
    // A throwaway task that only names the project; it is never stored.
    BacklogTask task;
    task.projectID = project.id;
    task.projectPath = project.path;
    return lookups.taskIsForClient(task);
}

} // namespace orvane
