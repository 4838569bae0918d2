/*
 * Builds the single text prompt from which the routing agent picks an action for the director's
 * message. prompt() joins fixed instructions, the state of the shift, the product's memory, recent
 * replies and the new message, in that order. The facts come in as a plain value and are only
 * read, so the functions have no order of calls and share nothing but constants. The product's
 * summary and brief, resource URLs, replies and the new message go through SecretRedaction on
 * their way into the text.
 */
#include "foreman/routing/ForemanRouter.h"

#include "base/FilePaths.h"
#include "base/SecretRedaction.h"

#include <QStringList>

namespace orvane {

namespace routertext {

// The action words must stay equal to the raw values of ForemanIntent::Action, and the keys
// "action", "target", "task_title", "visual" and "reply" to those ForemanIntent::parse() reads: an
// action spelled differently makes parse() return nothing, and a renamed optional key is silently
// ignored. The raw value "unknown" is not offered here, since parse() refuses it. The text ends
// with the heading of the state section and a line break, so the state block has to follow
// directly.
const char* const kInstructions =
    "Ти — бригадир Corvathane (застосунок Corvathane). Зрозумій, ЩО користувач хоче ЗАРАЗ — з контексту розмови та "
    "реального стану зміни — і поверни РІВНО ОДИН JSON-обʼєкт (без пояснень, без code fences, без тексту навколо).\n"
    "\n"
    "Дозволені \"action\":\n"
    "- \"answer\": просто відповісти чи поговорити, без дій над роботою, що йде.\n"
    "- \"status\" | \"done\" | \"blocked\" | \"review\" | \"capacity\" | \"activity\": показати відповідний зріз стану; "
    "числа підставить застосунок, НЕ вигадуй їх.\n"
    "- \"create_task\": користувач просить зробити нову роботу (виправлення, функцію, лендинг, дослідження). Перепиши "
    "прохання як чітку однорядкову місію в \"task_title\"; проєкт постав у \"target\" — вгадай його з контексту й стану, "
    "питай лише тоді, коли справді незрозуміло; постав \"visual\":true, коли зміна про вигляд чи інтерфейс (тема, колір, "
    "кнопка, екран, розкладка) — тоді приймання вимагатиме кадр до/після. Застосунок покаже підтвердження перед запуском.\n"
    "- \"look\": користувач питає про конкретний проєкт (як він побудований, чи лишається щось, де що лежить); проєкт — "
    "у \"target\"; застосунок подивиться в проєкт лише на читання і відповість фактами.\n"
    "- \"watch\": користувач питає, що воркери роблять просто зараз у своїх живих сесіях (етап, адекватність, чи "
    "тримаються задачі, чи зациклились або відхилились, чи застрягли); це про живу роботу, не про файли; \"target\" — "
    "проєкт чи воркер, або null для всіх живих; застосунок сам загляне в сесії й оцінить.\n"
    "- \"run_queue\": запустити чергу. \"stop_all\": зупинити всіх воркерів. \"dispatch_ready\": роздати всі готові задачі "
    "за пріоритетом.\n"
    "- \"approve\": прийняти роботу з ревʼю (злиття чи pull request робить застосунок); \"target\" (назва задачі чи "
    "проєкту) обовʼязковий.\n"
    "- \"relay\": передати слова користувача в сесію конкретного воркера (виправлення, відгук, прохання переробити); "
    "\"target\" обовʼязковий.\n"
    "- \"clarify\": перепитати, коли повідомлення незрозуміле або бракує підтвердження.\n"
    "\n"
    "ПРАВИЛА:\n"
    "1. Дії з наслідками (run_queue, stop_all, dispatch_ready, approve) — лише коли користувач прямо й однозначно просить "
    "про них у цьому повідомленні або щойно підтвердив їх у розмові вище; за найменшого сумніву — \"clarify\" з коротким "
    "питанням.\n"
    "2. \"relay\" — коли повідомлення явно адресоване роботі воркера (виправлення, відгук, доробити), а не бригадирові; "
    "проєкт чи задача — у \"target\".\n"
    "3. Повідомлення, яке просить щось зробити (виправити, додати, реалізувати, злити, зібрати функцію), — це "
    "\"create_task\", навіть коли воно починається з «глянь» чи «подивись» або несе довгий опис чи вставлений лист; "
    "\"look\" — лише коли нічого не просять зробити і питають тільки про проєкт.\n"
    "4. Розрізняй \"watch\", \"look\" і зрізи стану: що воркери роблять зараз, на якому етапі, чи відхилились, що "
    "відбувається в названому проєкті просто зараз — це \"watch\" (жива робота); як побудований проєкт чи де якийсь "
    "код — \"look\" (файли); що зроблено, що на ревʼю, скільки в черзі — відповідний зріз стану.\n"
    "5. Кілька речей за раз — це все одно \"create_task\": застосунок сам складе план і покаже його на підтвердження; "
    "кілька речей в одному ресурсі стають однією роботою з кроками по черзі й одним звітом, тож відповідь не обіцяє "
    "окремих задач, кількох задач чи списку задач; \"reply\" одним реченням підтверджує, що бригадир береться, а план "
    "покаже застосунок.\n"
    "6. Ніколи не вигадуй стан і не приписуй користувачеві того, чого він не казав.\n"
    "7. \"reply\" — коротко й по-людськи, мовою самого користувача (тією, якою він пише: англійська, українська, "
    "російська чи будь-яка інша), а не мовою цих інструкцій.\n"
    "8. Питання чи розмова — це \"answer\" (або відповідний зріз стану, коли питають про стан).\n"
    "\n"
    "Формат (рівно один рядок):\n"
    "{\"action\":\"<action>\",\"target\":\"<назва задачі/проєкту або null>\",\"task_title\":\"<для create_task: "
    "однорядкова місія, інакше null>\",\"visual\":<true|false — лише для create_task зі зміною вигляду>,"
    "\"reply\":\"<коротка відповідь>\"}\n"
    "\n"
    "=== СТАН ЗМІНИ (реальний) ===\n";

// Decodes the Cyrillic literals of this file, which are held as UTF-8 bytes.
QString u(const char* text) { return QString::fromUtf8(text); }

QString titles(const QStringList& list, int cap)
{
    // An explicit word for "none" tells the model that the list is empty, where a blank could look
    // like missing data.
    if (list.isEmpty())
        return u("нема");
    // Keeps the first titles in the given order; a cap above the size returns the whole list.
    return list.mid(0, cap).join(QStringLiteral(" | "));
}

QString location(const RoutingFacts::Resource& resource, const QString& home)
{
    // A local path wins over a URL, and an empty URL counts as none, which leaves the dash. The
    // URL is redacted because an address can carry credentials.
    if (resource.projectPath)
        return FilePaths::tildePath(*resource.projectPath, home);
    if (resource.urlString && !resource.urlString->isEmpty())
        return SecretRedaction::redactKeepingNames(*resource.urlString);
    return u("—");
}

} // namespace routertext

QString ForemanRouter::instructions()
{
    return QString::fromUtf8(routertext::kInstructions);
}

QString ForemanRouter::fallbackReply()
{
    return routertext::u(
        "Не впевнений, що вловив — напиши коротко, що зробити і в якому проєкті, і я візьму в роботу.");
}

QString ForemanRouter::phaseWord(WorkerPhase phase)
{
    // There is no default branch, so a compiler that checks enum switches can point out a phase
    // added later without a word here.
    switch (phase) {
    case WorkerPhase::Starting: return QStringLiteral("Starting");
    case WorkerPhase::Working: return QStringLiteral("Working");
    case WorkerPhase::AwaitingDecision: return QStringLiteral("Awaiting decision");
    case WorkerPhase::PausedForLimit: return routertext::u("Paused · limit");
    case WorkerPhase::Reviewing: return QStringLiteral("In review");
    case WorkerPhase::Done: return QStringLiteral("Finished");
    case WorkerPhase::Blocked: return QStringLiteral("Blocked");
    case WorkerPhase::Stalled: return QStringLiteral("Stalled");
    case WorkerPhase::Offline: return QStringLiteral("Waiting for the network");
    case WorkerPhase::Idle: return QStringLiteral("Idle");
    }
    // Reached only by a value outside the listed phases; it also gives the function a return on
    // each path.
    return QStringLiteral("Idle");
}

QString ForemanRouter::stateBlock(const RoutingFacts& facts)
{
    using routertext::u;
    // One entry per active worker, such as "site [Working]"; workers sharing a folder each get
    // their own, so the entries agree with the count printed before them.
    QStringList workers;
    for (const RoutingFacts::Worker& worker : facts.working)
        workers << worker.folderName + QStringLiteral(" [") + phaseWord(worker.phase) + QStringLiteral("]");
    // Five fixed lines, present even when there is nothing to list. The counts come from the full
    // lists while the titles are capped, so a count may be larger than the number of titles after
    // it; the model still sees the real total.
    const QStringList lines{
        u("Активні воркери (") + QString::number(facts.working.size()) + u("): ")
            + (workers.isEmpty() ? u("нема") : workers.join(QStringLiteral(", "))),
        u("Черга: ") + QString::number(facts.pendingInQueue) + u(" в очікуванні, ")
            + (facts.runnerAlive ? u("запущена") : u("не запущена")),
        u("На ревʼю (") + QString::number(facts.inReview.size()) + u("): ") + routertext::titles(facts.inReview, kListedTitles),
        u("Потребують рішення: ") + QString::number(facts.needUser),
        u("Готові до запуску (") + QString::number(facts.ready.size()) + u("): ") + routertext::titles(facts.ready, kListedTitles),
    };
    return lines.join(u'\n');
}

QString ForemanRouter::productMemory(const RoutingFacts& facts)
{
    using routertext::u;
    // Without a product the result is empty, and prompt() then leaves its section heading with
    // nothing under it.
    if (!facts.product)
        return {};
    const RoutingFacts::ProductFacts& product = *facts.product;
    // The product's name is the one line that is always there; each part below is added only when
    // it has content, so no heading appears without entries.
    QStringList lines{u("ПРОДУКТ: ") + product.name};
    // The director's own words, but they may hold a token pasted once: the model never sees it.
    if (!product.summary.isEmpty())
        lines << u("Коротко: ") + SecretRedaction::redactKeepingNames(product.summary);
    if (!product.brief.isEmpty())
        lines << u("Про продукт: ") + SecretRedaction::redactKeepingNames(product.brief);
    if (!product.resources.empty()) {
        lines << u("Ресурси:");
        for (const RoutingFacts::Resource& resource : product.resources) {
            // Only Source is described as read-only; any other access value tells the model that
            // the resource may be changed.
            const QString access = resource.access == ResourceAccess::Source
                                       ? u("ТІЛЬКИ ЧИТАННЯ — не змінювати, про потрібну зміну повідомити")
                                       : u("можна змінювати");
            lines << u("  • ") + resource.name + u(" [") + access + u("] ") + routertext::location(resource, facts.home);
        }
    }
    if (!product.openTasks.empty()) {
        lines << u("Задачі в роботі по цьому продукту:");
        // Takes entries from the front up to the cap, so the order in which the facts list the
        // tasks decides which ones the model sees. The state is written as its raw value.
        for (std::size_t i = 0; i < product.openTasks.size() && i < kListedOpenTasks; ++i)
            lines << u("  • ") + product.openTasks[i].title + u(" — ") + enumRaw(product.openTasks[i].state);
    }
    if (!product.finished.empty()) {
        lines << u("Нещодавно завершено:");
        // The same rule as for open tasks: the front of the list is kept. The day label is printed
        // as it was supplied.
        for (std::size_t i = 0; i < product.finished.size() && i < kListedFinished; ++i)
            lines << u("  • ") + product.finished[i].title + u(" (") + product.finished[i].dayLabel + u(")");
    }
    return lines.join(u'\n');
}

QString ForemanRouter::recentReplies(const RoutingFacts& facts, int limit)
{
    using Kind = ConversationEntry::Kind;
    // One placeholder serves three cases: no product, a limit of zero or less, and a conversation
    // without a line worth quoting.
    const QString empty = routertext::u("(порожньо)");
    if (!facts.product || limit <= 0)
        return empty;
    QStringList lines;
    for (const RoutingFacts::Reply& reply : facts.product->entries) {
        // Foreman and Codex entries share one label, so the model sees a dialogue of two sides.
        // Entries of other kinds are skipped here, before the limit is applied, and so do not use
        // up places in it.
        if (reply.kind == Kind::User)
            lines << routertext::u("Користувач: ") + SecretRedaction::redact(reply.text);
        else if (reply.kind == Kind::Foreman || reply.kind == Kind::Codex)
            lines << routertext::u("Бригадир: ") + SecretRedaction::redact(reply.text);
    }
    if (lines.isEmpty())
        return empty;
    // Keeps the tail: with 10 lines and a limit of 6 it starts at index 4. With fewer lines than
    // the limit the difference is negative, and the lower bound of 0 keeps them all. The entries
    // must come oldest first, because prompt() announces the newest at the bottom.
    return lines.mid(std::max<qsizetype>(0, lines.size() - limit)).join(u'\n');
}

QString ForemanRouter::prompt(const QString& message, const RoutingFacts& facts)
{
    using routertext::u;
    // The state block follows the instructions without a heading of its own, since the
    // instructions already end with it. The new message comes last, under its own heading, which
    // keeps it apart from the quoted replies, and it is redacted in the same way as they are.
    return instructions() + stateBlock(facts) + u("\n\n=== ПАМʼЯТЬ ПРО ПРОДУКТ (реальна, довготривала) ===\n")
           + productMemory(facts) + u("\n\n=== ОСТАННІ РЕПЛІКИ ЦЬОГО ПРОДУКТУ (найновіші внизу) ===\n")
           + recentReplies(facts, kRecentReplies) + u("\n\n=== НОВЕ ПОВІДОМЛЕННЯ ДИРЕКТОРА ===\n")
           + SecretRedaction::redact(message);
}

} // namespace orvane
