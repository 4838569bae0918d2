/*
 * Produces one decision card for a run that stopped. postTaskQuestion checks for an existing card
 * or a running draft, then chains stoppedRunEvidence, which gathers texts through two nested
 * loads, and stoppedRunDecision, which asks Claude and parses the reply. The evidence is used
 * twice: shortened and redacted in the prompt, and in full as a source for the situation when the
 * reply has none. Blank evidence and unusable replies end in fixed records, so the chain still
 * delivers a card. m_drafting covers the time between the request and the appended entry.
 */
#include "foreman/actions/StoppedRunQuestions.h"

#include "base/SecretRedaction.h"
#include "core/ForemanModel.h"
#include "foreman/ForemanEngine.h"
#include "model/common/UiText.h"
#include "base/UserCharacters.h"
#include "core/TaskReports.h"
#include "engine/client/OneShotAgents.h"
#include "foreman/actions/ActionNeighbours.h"
#include "model/common/Log.h"
#include "model/work/ReportManifest.h"
#include "model/work/ReviewPackage.h"
#include "persistence/ConversationStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <chrono>
#include <memory>

namespace orvane {

namespace {

// The foreman's long messages the evidence quotes: the last three over this length.
constexpr int kLongForemanMessage = 120;
constexpr int kForemanMessagesQuoted = 3;
// Applies to each quoted message separately, so three of them add at most 2700 characters.
constexpr int kForemanMessageLimit = 900;
constexpr int kSituationParagraph = 120;
constexpr int kSituationLimit = 600;
constexpr int kQuestionsKept = 2;
constexpr int kOptionsKept = 4;

// Builds a decision with a single question, the shape of both fixed cards; situation and
// recommendation stay unset.
DecisionRecord record(const QString& headline, const QString& question, const QStringList& options)
{
    DecisionRecord out;
    out.headline = headline;
    DecisionRecord::Item item;
    item.question = question;
    for (const QString& option : options)
        item.options.push_back(option);
    out.items.push_back(std::move(item));
    return out;
}

// Folds a missing key, a non-string and a blank string into one "no value" result, so callers need
// a single fallback. "  Merge  " gives "Merge"; 5 and "   " give nothing.
std::optional<QString> trimmedText(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The evidence's longest paragraph of more than 120 characters (the first of equal ones),
// cut to 600: the situation when Claude gave none.
std::optional<QString> longestParagraph(const QString& evidence)
{
    std::optional<QString> best;
    qsizetype bestLength = 0;
    // The blank line is also what joins the evidence sections, so each section is a candidate, and
    // a report body with blank lines inside splits further.
    for (const QString& part : evidence.split(QStringLiteral("\n\n"))) {
        const QString paragraph = part.trimmed();
        const qsizetype length = UserCharacters::count(paragraph);
        // With lengths 100, 300, 300 and 250, the first fails the minimum, the second is taken,
        // and the third does not replace it because the comparison is strict.
        if (length > kSituationParagraph && length > bestLength) {
            best = paragraph;
            bestLength = length;
        }
    }
    if (!best)
        return std::nullopt;
    return UserCharacters::head(*best, kSituationLimit);
}

} // namespace

StoppedRunQuestions::StoppedRunQuestions(ForemanModel& model, ActionNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

// A question entry about the task without a decision is not a card, so it does not stop
// postTaskQuestion from posting one.
bool StoppedRunQuestions::hasQuestionCard(const ConversationEntry& entry, const BacklogTask& task)
{
    return entry.kind == ConversationEntry::Kind::Question && entry.taskID == task.id && entry.decision.has_value();
}

void StoppedRunQuestions::postTaskQuestion(const BacklogTask& task, const QString& note)
{
    // The product is settled before anything is marked as drafting, so this early return leaves
    // the task free to be asked about later.
    const std::optional<QUuid> productID = m_neighbours.productForTask(task);
    if (!productID) {
        qCCritical(lcState).noquote() << "no product for task" << task.id.toString(QUuid::WithoutBraces)
                                      << "— not asking anywhere";
        return;
    }
    for (const ConversationEntry& entry : m_model.conversations().entriesOfProduct(*productID)) {
        if (hasQuestionCard(entry, task))
            return;
    }
    // A second request while the first is drafted would ask Claude again and post a second card.
    if (m_drafting.contains(task.id))
        return;
    // Marked before the first asynchronous step and cleared only in the last callback, so repeated
    // calls in between return early.
    m_drafting.insert(task.id);
    stoppedRunEvidence(task, note, [this, task, productID = *productID](const QString& evidence) {
        stoppedRunDecision(task.title, evidence, [this, task, productID](const DecisionRecord& decision) {
            // Clearing the mark and appending the card happen in the same callback on the main
            // thread; from then on the card itself blocks a second one.
            m_drafting.remove(task.id);
            ConversationEntry entry;
            entry.id = QUuid::createUuid();
            entry.productID = productID;
            entry.kind = ConversationEntry::Kind::Question;
            // The time of posting, which can be later than the request by the loads and Claude's
            // answer.
            entry.at = m_model.now();
            entry.text = decision.headline;
            entry.tone = ConversationEntry::Tone::Neutral;
            entry.taskID = task.id;
            entry.decision = decision;
            m_model.conversations().append(std::move(entry));
        });
    });
}

// Trimming comes before cutting, so surrounding whitespace uses up none of the limit. The title is
// not counted: 1300 characters under a limit of 1200 give the title, ": " and 1200 characters.
void StoppedRunQuestions::appendEvidence(QStringList& sections, const QString& title,
                                         const std::optional<QString>& text, int limit)
{
    if (!text)
        return;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return;
    const QString cut = UserCharacters::head(trimmed, limit);
    sections.append(title.isEmpty() ? cut : title + QStringLiteral(": ") + cut);
}

void StoppedRunQuestions::stoppedRunEvidence(const BacklogTask& task, const QString& note,
                                             std::function<void(const QString&)> done)
{
    // The list is shared because it is filled across two nested callbacks that outlive this call.
    // The order of sections matters: decisionPrompt keeps only the first kEvidenceInPrompt
    // characters. A note of 1200, a summary of 1200 and a body of 1500 already exceed 3000, so the
    // review and the foreman's messages would then not reach the prompt.
    auto sections = std::make_shared<QStringList>();
    appendEvidence(*sections, QString::fromUtf8("Воркер підсумував"), note, 1200);
    m_model.taskReports().loadTaskReportManifest(
        task, &m_context, [this, task, sections, done = std::move(done)](const std::optional<ReportManifest>& manifest) {
            // A missing or empty report only leaves its sections out; the review package is loaded
            // in either case.
            if (manifest && manifest->hasContent()) {
                appendEvidence(*sections, QString::fromUtf8("Звіт"), manifest->title, 1200);
                appendEvidence(*sections, QString(), manifest->summary, 1200);
                appendEvidence(*sections, QString(), manifest->body, 1500);
            }
            ForemanEngine(m_model).loadReviewPackage(
                task, &m_context, [this, task, sections, done](std::optional<ReviewPackage> package) {
                    if (package) {
                        appendEvidence(*sections, QString::fromUtf8("Рев'ю"), package->disposition, 1200);
                        // Only the first finding is quoted, and front() needs the check for an
                        // empty list.
                        if (!package->findings.empty())
                            appendEvidence(*sections, QString(), package->findings.front(), 1200);
                        appendEvidence(*sections, QStringLiteral("BLOCKED.md"), package->blockedExcerpt, 900);
                    }
                    if (const std::optional<QUuid> productID = m_neighbours.productForTask(task)) {
                        QStringList quoted;
                        for (const ConversationEntry& entry : m_model.conversations().entriesOfProduct(*productID)) {
                            if (entry.kind == ConversationEntry::Kind::Foreman &&
                                UserCharacters::count(entry.text) > kLongForemanMessage)
                                quoted.append(entry.text);
                        }
                        // Starts three from the end, or at zero for shorter lists: five messages
                        // quote indexes 2, 3 and 4, while two messages quote both. The quotes keep
                        // the conversation's order.
                        for (qsizetype i = std::max<qsizetype>(0, quoted.size() - kForemanMessagesQuoted);
                             i < quoted.size(); ++i)
                            appendEvidence(*sections, QString(), quoted[i], kForemanMessageLimit);
                    }
                    // With nothing collected the joined text is empty, which stoppedRunDecision
                    // turns into the no-evidence card.
                    done(sections->join(QStringLiteral("\n\n")));
                });
        });
}

// Redaction runs on the whole evidence before the cut, because a cut first could leave part of a
// secret that no longer matches as one.
QString StoppedRunQuestions::decisionPrompt(const QString& title, const QString& evidence)
{
    // The run's texts are the worker's and the engine's: secrets in them never reach the model.
    const QString shown = UserCharacters::head(SecretRedaction::redact(evidence), kEvidenceInPrompt);
    // The JSON keys asked for here are the ones decisionFromAnswer and parseQuestionItem read, so
    // both sides must change together. The counts in the rules, up to 2 questions and 4 options,
    // match kQuestionsKept and kOptionsKept.
    return QString::fromUtf8("Прогін Corvathane «") + title +
           QString::fromUtf8("» зупинився і чекає на рішення користувача. Ось усе, що він лишив:\n\n") + shown +
           QString::fromUtf8(
               "\n\nСформулюй, ЩО САМЕ треба вирішити. Поверни РІВНО один JSON-об'єкт, без markdown:\n"
               "{\"headline\":\"<КОРОТКО, до 10 слів: що вирішуємо. Не переказуй тут ситуацію>\",\n"
               " \"situation\":\"<ОБОВ'ЯЗКОВО, 2-4 речення: що прогін зробив, на чому спинився і чому>\",\n"
               " \"questions\":[{\"question\":\"<конкретне питання>\",\"options\":[\"<варіант>\",\"<варіант>\"]}],\n"
               " \"recommendation\":\"<що б ти зробив і чому, одне речення, або порожньо>\"}"
               "\n\nПравила: headline — короткий; situation — обов'язкове і НЕ порожнє; 1-2 питання, не більше; "
               "2-4 варіанти на питання; кожен варіант — це ДІЯ, яку можна\n"
               "виконати («влити гілку як є», «перевірити на фізичному пристрої», «відкласти до релізу»), а не\n"
               "«так»/«ні». Нічого не вигадуй: спирайся лише на текст вище. Мовою, якою написане питання прогону "
               "вище (воно написане мовою людини), а не мовою цих інструкцій.");
}

void StoppedRunQuestions::stoppedRunDecision(const QString& title, const QString& evidence,
                                             std::function<void(const DecisionRecord&)> done)
{
    // Here `done` runs before this method returns and Claude is not asked; in the other case it
    // runs later from the agent's callback.
    if (evidence.trimmed().isEmpty()) {
        done(noEvidenceRecord());
        return;
    }
    // The full evidence is copied into the callback, since the fallback for the situation searches
    // all of it and not the shortened prompt text.
    ForemanEngine(m_model).oneShot().askClaude(
        decisionPrompt(title, evidence), std::chrono::seconds(kAnswerSeconds), &m_context,
        [evidence, done = std::move(done)](const std::optional<QString>& answer) {
            done(decisionFromAnswer(answer, evidence));
        });
}

DecisionRecord StoppedRunQuestions::decisionFromAnswer(const std::optional<QString>& answer, const QString& evidence)
{
    if (!answer)
        return defaultRecord();
    // Taking the span from the first "{" to the last "}" drops prose or code fences around the
    // object. In `Ok: {"a":1}.` the braces are at 4 and 10, so mid(4, 7) yields `{"a":1}`.
    const qsizetype open = answer->indexOf(QLatin1Char('{'));
    const qsizetype close = answer->lastIndexOf(QLatin1Char('}'));
    // Also covers a missing "}", whose index is -1.
    if (open < 0 || close <= open)
        return defaultRecord();
    // A parse error gives a null document, which fails the isObject check. Two objects in one
    // answer end there too, as the span holds both.
    const QJsonDocument document = QJsonDocument::fromJson(answer->mid(open, close - open + 1).toUtf8());
    if (!document.isObject())
        return defaultRecord();
    const QJsonObject object = document.object();

    DecisionRecord out;
    // A missing or wrongly typed "questions" becomes an empty array and so leads to the default
    // card.
    const QJsonArray questions = object.value(QStringLiteral("questions")).toArray();
    // The limit counts array positions, not usable questions: if the first two entries are
    // invalid, a valid third is not read.
    for (qsizetype i = 0; i < questions.size() && i < kQuestionsKept; ++i) {
        if (!questions[i].isObject())
            continue;
        if (std::optional<DecisionRecord::Item> item = parseQuestionItem(questions[i].toObject()))
            out.items.push_back(std::move(*item));
    }
    // A card without a question cannot be answered, so the whole reply is dropped here, even one
    // with a good headline.
    if (out.items.empty())
        return defaultRecord();
    // From here on fields fall back one by one: a missing headline borrows the default card's
    // while Claude's questions stay.
    out.headline = trimmedText(object.value(QStringLiteral("headline"))).value_or(defaultRecord().headline);
    out.situation = trimmedText(object.value(QStringLiteral("situation")));
    // May still stay unset when no evidence paragraph is longer than 120 characters.
    if (!out.situation)
        out.situation = longestParagraph(evidence);
    // The prompt allows an empty recommendation; trimmedText turns it into an unset one.
    out.recommendation = trimmedText(object.value(QStringLiteral("recommendation")));
    return out;
}

// Only the question text is required; an item whose options are all missing or unusable is still
// returned, with an empty list.
std::optional<DecisionRecord::Item> StoppedRunQuestions::parseQuestionItem(const QJsonObject& object)
{
    const std::optional<QString> question = trimmedText(object.value(QStringLiteral("question")));
    if (!question)
        return std::nullopt;
    DecisionRecord::Item item;
    item.question = *question;
    for (const QJsonValue& value : object.value(QStringLiteral("options")).toArray()) {
        if (!value.isString())
            continue;
        const QString option = value.toString().trimmed();
        if (option.isEmpty())
            continue;
        item.options.push_back(option);
        // Counted after filtering, unlike the questions: ["A", 3, "", "B", "C", "D", "E"] keeps A,
        // B, C and D.
        if (item.options.size() == kOptionsKept)
            break;
    }
    return item;
}

// Used when the evidence is blank, before any agent call, so its wording says that there is
// nothing to show.
DecisionRecord StoppedRunQuestions::noEvidenceRecord()
{
    return record(uiText("I cannot see why this run stopped"),
                  uiText("Its working files are already cleared and it left no report, so I have nothing to show you. "
                         "Tell me what to do and I will pass it on."),
                  {uiText("Run it again from scratch"), uiText("Drop this")});
}

// Used when there was evidence but the reply gave no usable question. Its headline also serves
// alone as a fallback in decisionFromAnswer.
DecisionRecord StoppedRunQuestions::defaultRecord()
{
    return record(uiText("The run stopped — what do we do?"), uiText("How should it go on?"),
                  {uiText("Accept as it is"), uiText("Keep going — I will say what to fix"), uiText("Drop this")});
}

} // namespace orvane
