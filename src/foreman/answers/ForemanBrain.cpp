#include "foreman/answers/ForemanBrain.h"

#include "base/FilePaths.h"
#include "base/UserCharacters.h"
#include "core/Completions.h"
#include "core/EngineInstanceViews.h"
#include "core/ForemanModel.h"
#include "model/common/UiText.h"
#include "model/work/BacklogTask.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"
#include "persistence/TimeWords.h"

#include <QRegularExpression>
#include <QThread>

#include <cmath>

namespace orvane {

namespace brain {

QString u(const char* text) { return QString::fromUtf8(text); }

QStringList phrases(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* phrase : list)
        out << QString::fromUtf8(phrase);
    return out;
}

const QStringList& workerActivity()
{
    static const QStringList list = phrases({"роблять", "робить", "роблят", "етап", "застрягл", "зацикл", "наглян",
                                             "як там", "чим займа"});
    return list;
}
const QStringList& doneGroup()
{
    static const QStringList list = phrases({"what got done", "whats done", "what's done", "що зроблено", "что сделано",
                                             "за ніч", "за ночь", "результат"});
    return list;
}
const QStringList& blockedGroup()
{
    static const QStringList list =
        phrases({"blocked", "blocker", "заблок", "чому сто", "почему сто", "застряг", "проблем"});
    return list;
}
const QStringList& reviewGroup()
{
    static const QStringList list = phrases({"review", "ревʼю", "ревью", "на рев", "що прийма", "что принима"});
    return list;
}
const QStringList& capacityGroup()
{
    static const QStringList list = phrases({"capacity", "limit", "usage", "ліміт", "лимит", "квота"});
    return list;
}
const QStringList& statusGroup()
{
    static const QStringList list = phrases({"status", "what's happening", "whats happening", "що зараз", "что сейчас",
                                             "стан", "як справи", "как дела"});
    return list;
}
const QStringList& activityGroup()
{
    static const QStringList list = phrases({"що нового", "что нового", "що сталося", "что случилось", "історія",
                                             "history", "активність", "журнал", "timeline", "останні події", "recent"});
    return list;
}
const QStringList& helpGroup()
{
    static const QStringList list = phrases({"help", "команди", "что умеешь", "що вмієш", "хелп"});
    return list;
}

QString trimmedMessage(const QString& message)
{
    return message.trimmed();
}

} // namespace brain

ForemanBrain::ForemanBrain(const ForemanModel& model, ForemanBrainNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

bool ForemanBrain::mentionsAny(const QString& lowered, const QStringList& phrases)
{
    return std::any_of(phrases.begin(), phrases.end(), [&lowered](const QString& p) { return lowered.contains(p); });
}

QString ForemanBrain::helpText()
{
    return brain::u("Питай як бригадира:\n• «що зараз?» — хто працює, стан черги, ліміти\n• «що зроблено?» — результати за "
                    "добу\n• «що заблоковано?» — що потребує тебе\n• «що на ревʼю?» — готове до приймання\n• «що "
                    "нового?» — останні події зі зміни\n• «запусти чергу» / «зупини всіх» — керування зміною");
}

std::optional<ForemanBrain::Reply> ForemanBrain::reply(const QString& message,
                                                       const std::optional<QUuid>& conversationTarget)
{
    Q_ASSERT(QThread::currentThread() == m_model.modelObject().thread());
    using namespace brain;
    const QString trimmed = trimmedMessage(message);
    if (UserCharacters::exceeds(trimmed, kLongestQuestion) || trimmed.contains(u'\n') || trimmed.contains(u'\r'))
        return std::nullopt;
    const QString text = trimmed.toLower();
    const bool aboutWorkers = text.contains(u("воркер")) || text.contains(u("сесі")) || text.contains(u("наглян"));
    if (aboutWorkers && mentionsAny(text, workerActivity()))
        return std::nullopt;
    if (mentionsAny(text, doneGroup()))
        return Reply{doneDigest()};
    if (mentionsAny(text, blockedGroup()))
        return Reply{blockedSummary()};
    if (mentionsAny(text, reviewGroup()))
        return Reply{reviewSummary()};
    if (mentionsAny(text, capacityGroup())) {
        return Reply{capacitySummary() + u'\n'
                     + (m_model.snapshot().corvathaneModeActive ? u("Corvathane активна.") : u("Corvathane не запущена."))};
    }
    if (mentionsAny(text, statusGroup()))
        return Reply{statusSummary()};
    if (mentionsAny(text, activityGroup()))
        return Reply{activitySummary()};
    if (asksWholeProduct(text) && conversationTarget) {
        m_neighbours.reportWholeProduct(*conversationTarget);
        return Reply{uiText("Collecting everything this product has been through — opening it now."), true};
    }
    if (mentionsAny(text, helpGroup()))
        return Reply{helpText()};
    return std::nullopt;
}

bool ForemanBrain::asksWholeProduct(const QString& message)
{
    const QString text = message.toLower();
    if (!mentionsAny(text, brain::phrases({"звіт", "отчёт", "отчет", "report"})))
        return false;
    return mentionsAny(text, brain::phrases({"по всій", "по всьому", "по всей", "по всему", "усій робот", "всій робот",
                                             "всю робот", "всієї робот", "всей работ", "всю работ", "по проєкт",
                                             "по проекту", "по продукт", "загальний", "общий", "повний звіт",
                                             "полный отчёт", "полный отчет", "everything", "whole", "overall",
                                             "all the work"}));
}

bool ForemanBrain::asksWhatINeed(const QString& message)
{
    return mentionsAny(message.toLower(),
                       brain::phrases({"яке рішення", "які рішення", "яких рішень", "рішення від мене", "рішення потрібн",
                                       "какое решение", "какие решения", "решение от меня", "решения от меня",
                                       "що від мене", "чого від мене", "что от меня", "чего от меня", "чого ти чекаєш",
                                       "чого чекаєш", "чего ждёшь", "чего ждешь", "що мені зробити", "что мне сделать",
                                       "потрібна моя відповідь", "needs you", "what do you need from me",
                                       "what decisions"}));
}

std::optional<std::pair<int, QString>> ForemanBrain::numberedAnswer(const QString& message)
{
    static const QRegularExpression pattern(QString::fromUtf8("^(\\d{1,2})\\s*[:.\\)\\-–]\\s*(.+)$"),
                                            QRegularExpression::DotMatchesEverythingOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(message.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    const QString text = match.captured(2).trimmed();
    if (!ok || text.isEmpty())
        return std::nullopt;
    return std::make_pair(number, text);
}

QString ForemanBrain::oneLine(const QString& text)
{
    const QStringList pieces = text.split(u'\n', Qt::SkipEmptyParts);
    const QString first = pieces.isEmpty() ? text : pieces.first();
    if (UserCharacters::exceeds(first, 70))
        return UserCharacters::head(first, 70) + QString::fromUtf8("…");
    return first;
}

QString ForemanBrain::usageLine(const UsageSnapshot& usage)
{
    if (!usage.present)
        return brain::u("—");
    const double used = usage.fiveHour.usedPercent;
    const QString percent = std::isfinite(used) && std::abs(used) < 1e9
                                ? QString::number(static_cast<qint64>(std::round(used))) + u'%'
                                : brain::u("—");
    if (const std::optional<QString> reset = TimeWords::shared().resetsIn(usage.fiveHour.resetsAt))
        return percent + QStringLiteral(" (") + *reset + u')';
    return percent;
}

QString ForemanBrain::doneDigest() const
{
    using brain::u;
    const SupervisorSnapshot& snapshot = m_model.snapshot();
    std::vector<Completion> passed;
    for (const Completion& completion : Completions::list(snapshot)) {
        if (completion.outcome == QueueOutcome::Passed)
            passed.push_back(completion);
    }
    if (passed.empty()) {
        const std::size_t working = EngineInstanceViews(snapshot, m_model.backlog().tasks()).workingInstances().size();
        return u("За добу ще нічого не прийнято. ")
               + (working > 0 ? u("Але ") + QString::number(working) + u(" в роботі.") : u("І зараз ніхто не працює."));
    }
    QStringList lines{u("За останню добу завершено ")
                      + QString::number(Completions::passedInLastDay(snapshot, m_model.now())) + u(":")};
    for (std::size_t i = 0; i < passed.size() && i < 8; ++i)
        lines << u("• ") + passed[i].projectName + u(" — ") + oneLine(passed[i].detail);
    if (const int review = m_model.backlog().reviewCount(); review >= 1)
        lines << QString::number(review) + u(" чекає на твоє ревʼю.");
    return lines.join(u'\n');
}

QString ForemanBrain::blockedSummary() const
{
    using brain::u;
    const SupervisorSnapshot& snapshot = m_model.snapshot();
    const std::vector<QueueDoneEntry>& needs = snapshot.queue.needsUser;
    const std::vector<BacklogTask> held = m_model.backlog().heldTasks();
    const QDateTime now = m_model.now();
    const bool blockedInstance = std::any_of(snapshot.instances.begin(), snapshot.instances.end(),
                                             [&now](const SupervisorInstance& i) { return i.phase(now) == WorkerPhase::Blocked; });
    if (needs.empty() && held.empty() && !blockedInstance)
        return u("Нічого не заблоковано. Все або в роботі, або чекає ревʼю.");
    QStringList lines;
    if (!needs.empty()) {
        lines << u("Потребують тебе (") + QString::number(needs.size()) + u("):");
        for (std::size_t i = 0; i < needs.size() && i < 6; ++i) {
            lines << u("• ") + FilePaths::lastComponent(needs[i].projectPath) + u(" — ") + title(needs[i].outcome) + u(": ")
                         + oneLine(needs[i].task);
        }
        lines << u("Відкрий Decisions, щоб повернути в роботу або розрулити.");
    }
    if (!held.empty()) {
        lines << u("Тримаю до розблокування (") + QString::number(held.size()) + u("):");
        for (std::size_t i = 0; i < held.size() && i < 6; ++i) {
            const std::optional<QString> wait = m_model.backlog().dependencyWaitText(held[i]);
            lines << u("• ") + held[i].title + u(" — ") + (wait ? *wait : u("заблоковано"));
        }
    }
    if (lines.isEmpty()) // only a worker stands blocked: say so rather than nothing
        lines << u("Воркер стоїть заблокований — глянь його сесію.");
    return lines.join(u'\n');
}

QString ForemanBrain::reviewSummary() const
{
    using brain::u;
    const std::vector<BacklogTask> review = m_model.backlog().tasksInReview();
    if (review.empty())
        return u("На ревʼю нічого. Порожньо.");
    QStringList lines{u("На ревʼю ") + QString::number(review.size()) + u(":")};
    for (std::size_t i = 0; i < review.size() && i < 8; ++i)
        lines << u("• ") + review[i].title;
    lines << u("Відкрий Review — там діф, тести й нотатки аудитора.");
    return lines.join(u'\n');
}

QString ForemanBrain::capacitySummary() const
{
    const CapacitySnapshot& capacity = m_model.snapshot().capacity;
    return brain::u("Ліміти: Claude ") + usageLine(capacity.claude) + brain::u(", Codex ") + usageLine(capacity.codex)
           + u'.';
}

QString ForemanBrain::statusSummary() const
{
    using brain::u;
    const SupervisorSnapshot& snapshot = m_model.snapshot();
    const QDateTime now = m_model.now();
    const std::vector<const SupervisorInstance*> working =
        EngineInstanceViews(snapshot, m_model.backlog().tasks()).workingInstances();
    QStringList lines;
    if (!working.empty()) {
        lines << u("Працює ") + QString::number(working.size()) + u(":");
        for (std::size_t i = 0; i < working.size() && i < 6; ++i) {
            const SupervisorInstance& instance = *working[i];
            const QString since = instance.startedAt
                                      ? TimeWords::shared().duration(std::max<qint64>(0, instance.startedAt->secsTo(now)))
                                      : u("—");
            lines << u("• ") + FilePaths::lastComponent(instance.projectPath) + u(" — ")
                         + m_neighbours.phaseLabel(instance.phase(now)) + u(", ") + since;
        }
    }
    QStringList finalizing;
    for (const BacklogTask& task : m_model.backlog().tasks()) {
        if (task.state == TaskState::Finalizing && finalizing.size() < 4)
            finalizing << task.title;
    }
    if (!finalizing.isEmpty())
        lines << u("Фіналізується (мерджу): ") + finalizing.join(QStringLiteral(", "));
    if (lines.isEmpty())
        lines << u("Зараз ніхто не працює.");
    const qsizetype pending = static_cast<qsizetype>(snapshot.queue.pending.size());
    if (snapshot.queue.runnerAlive)
        lines << u("Черга активна, ще ") + QString::number(pending) + u(" в очікуванні.");
    else if (pending > 0)
        lines << u("У черзі ") + QString::number(pending) + u(", але вона не запущена — скажи «запусти чергу».");
    if (const std::size_t review = m_model.backlog().tasksInReview().size(); review > 0)
        lines << u("На ревʼю ") + QString::number(review) + u(" — скажи «прийми <назва>», щоб змерджити.");
    lines << capacitySummary();
    return lines.join(u'\n');
}

QString ForemanBrain::activitySummary() const
{
    using brain::u;
    const std::vector<AppEvent>& events = m_model.events().events();
    if (events.empty())
        return u("Журнал поки порожній — жодних подій за зміну.");
    QStringList lines{u("Останнє в журналі зміни:")};
    for (std::size_t i = events.size() > 10 ? events.size() - 10 : 0; i < events.size(); ++i)
        lines << u("• ") + TimeWords::shared().time(events[i].at) + u(" — ") + events[i].title;
    return lines.join(u'\n');
}

QString ForemanBrain::needsFromYou(const std::vector<ForemanPendingDecision>& decisions)
{
    using brain::u;
    if (decisions.empty())
        return u("Наразі від тебе нічого не потрібно — усе або в роботі, або чекає твого ревʼю.");
    QStringList lines{u("Від тебе чекають ") + QString::number(decisions.size()) + u(" рішень:")};
    for (std::size_t i = 0; i < decisions.size(); ++i) {
        const ForemanPendingDecision& decision = decisions[i];
        lines << QString();
        QString head = QString::number(i + 1) + u(". «") + decision.title + u("»");
        if (!decision.productName.isEmpty())
            head += u(" · ") + decision.productName;
        lines << head;
        if (decision.needs.isEmpty()) {
            lines << u("   Воркер зупинився й не написав, чого потребує — це вже наш баг. Відкрий «Деталі», там лог сесії.");
        } else {
            for (qsizetype n = 0; n < decision.needs.size() && n < 2; ++n)
                lines << u("   • ") + UserCharacters::head(decision.needs[n], 600);
        }
    }
    lines << QString()
          << u("Відповідай із номером — напр. «1: дозволяю писати в бекенд аналітики» — і я передам це саме в той потік і "
               "запущу його далі.");
    return lines.join(u'\n');
}

QString ForemanBrain::stateSummary() const
{
    using brain::u;
    const SupervisorSnapshot& snapshot = m_model.snapshot();
    QStringList folders;
    for (const SupervisorInstance* instance : EngineInstanceViews(snapshot, m_model.backlog().tasks()).workingInstances())
        folders << FilePaths::lastComponent(instance->projectPath);
    return u("Поточний стан Corvathane:\n- Активних воркерів: ") + QString::number(folders.size()) + u(" (")
           + folders.join(QStringLiteral(", ")) + u(")\n- У черзі: ") + QString::number(snapshot.queue.pending.size())
           + u(", черга ") + (snapshot.queue.runnerAlive ? u("запущена") : u("не запущена")) + u("\n- На ревʼю: ")
           + QString::number(m_model.backlog().reviewCount()) + u("\n- Потребують рішення: ")
           + QString::number(snapshot.queue.needsUser.size()) + u("\n- ") + capacitySummary();
}

} // namespace orvane
