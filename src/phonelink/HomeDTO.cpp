/*
 * Builds the records of the phone's start screen from chat phases, work states, readiness checks
 * and finished tasks, and turns them into JSON and back. The builders work from their arguments
 * alone and share no state; ofChatPhase leans on phaseCode, and ofReadiness on the state word that
 * stateOf chose. HomeDTO holds the lists, and its toJson and fromJson go down through the nested
 * records. A reader takes its fields through one LinkFields and asks ok() after them, giving
 * nothing instead of a half-filled record. SummaryDTO counts the lists it is handed, so those must
 * be complete first.
 */
#include "phonelink/HomeDTO.h"

#include "chat/phase/DirectChatPhase.h"
#include "model/common/UiText.h"
#include "model/work/WorkState.h"
#include "phone/LinkFields.h"
#include "readiness/PreflightCheck.h"

#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace orvane {

// Only Running sets `active`; a state that waits for the user or is over has it false, whatever
// its tone. The switch has no default, so a compiler that warns about unhandled enum values can
// point at a state added later.
StatusDTO StatusDTO::ofWork(WorkState state)
{
    // Code and tone are plain ASCII words and go through fromLatin1. The label goes through uiText
    // instead: one of the labels holds a long dash, which Latin-1 doesn't have.
    const auto make = [](const char* code, const char* label, const char* tone, bool active) {
        return StatusDTO{QString::fromLatin1(code), uiText(label), QString::fromLatin1(tone), active};
    };
    switch (state) {
    case WorkState::Planned: return make("planned", "Planned", "neutral", false);
    case WorkState::Running: return make("running", "Running", "active", true);
    case WorkState::NeedsAnswer: return make("needsAnswer", "Needs your answer", "attention", false);
    case WorkState::ReportReady: return make("reportReady", "Report ready", "good", false);
    case WorkState::Paused: return make("paused", "Paused", "neutral", false);
    case WorkState::Done: return make("done", "Done", "good", false);
    case WorkState::Partial: return make("partial", "Partly done", "attention", false);
    // A failed run reads as stopped; "stopped" is the one that needs a look.
    case WorkState::Failed: return make("failed", "Stopped", "problem", false);
    case WorkState::Stopped: return make("stopped", "Stopped — needs a look", "attention", false);
    }
    // Reached only by a value outside the cases above; it then reads the same as Planned.
    return make("planned", "Planned", "neutral", false);
}

// These words leave the program in two ways: as the status code and as the last part of the id
// that ofChatPhase builds. Changing a word therefore changes the ids of attention items too.
QString StatusDTO::phaseCode(const DirectChatPhase& phase)
{
    using K = DirectChatPhase::Kind;
    switch (phase.kind) {
    case K::Preparing: return QStringLiteral("preparing");
    case K::WaitingForLimit: return QStringLiteral("waitingForLimit");
    case K::WaitingForCodex: return QStringLiteral("waitingForCodex");
    case K::Failed: return QStringLiteral("failed");
    case K::New: return QStringLiteral("new");
    case K::Starting: return QStringLiteral("starting");
    case K::Queued: return QStringLiteral("queued");
    case K::EngineMismatch: return QStringLiteral("engineMismatch");
    case K::RestartingFrozen: return QStringLiteral("restartingFrozen");
    case K::Frozen: return QStringLiteral("frozen");
    case K::Working: return QStringLiteral("working");
    case K::Verifying: return QStringLiteral("verifying");
    case K::Reviewing: return QStringLiteral("reviewing");
    case K::Auditing: return QStringLiteral("auditing");
    case K::NeedsAttention: return QStringLiteral("needsAttention");
    case K::NeedsReview: return QStringLiteral("needsReview");
    case K::Ready: return QStringLiteral("ready");
    case K::Stopped: return QStringLiteral("stopped");
    case K::Resumable: return QStringLiteral("resumable");
    case K::Reviving: return QStringLiteral("reviving");
    case K::RevivalFailed: return QStringLiteral("revivalFailed");
    }
    // A kind outside the cases above is told as "new", so the code is never empty.
    return QStringLiteral("new");
}

StatusDTO StatusDTO::ofPhase(const DirectChatPhase& phase, const QString& title)
{
    // The first match wins, so the order is a ranking: failure, then wanting the user, then busy,
    // then ready. A phase that is busy and also wants the user gets "attention", not "active".
    // What matches none of them stays "neutral".
    QString tone = QStringLiteral("neutral");
    if (phase.kind == DirectChatPhase::Kind::Failed)
        tone = QStringLiteral("problem");
    else if (phase.wantsAttention())
        tone = QStringLiteral("attention");
    else if (phase.isBusy())
        tone = QStringLiteral("active");
    else if (phase.kind == DirectChatPhase::Kind::Ready)
        tone = QStringLiteral("good");
    // `active` is taken from isBusy() and not from the tone, so a busy phase shown as "attention"
    // or "problem" still counts as running.
    return {phaseCode(phase), title, tone, phase.isBusy()};
}

std::optional<StatusDTO> StatusDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // The values fill the members by position. Three of them are strings, so swapping two would
    // compile and mix up the fields; keep the order of the struct.
    StatusDTO status{f.text("code"), f.text("label"), f.text("tone"), f.flag("active")};
    if (!f.ok())
        return std::nullopt;
    return status;
}

QJsonObject StatusDTO::toJson() const
{
    // The keys must stay the same words that fromJson asks for, here and in the other pairs below.
    return {{QStringLiteral("code"), code},
            {QStringLiteral("label"), label},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("active"), active}};
}

std::optional<QString> ChatSummaryDTO::automationOf(bool runRecorded, const std::optional<QString>& automationName)
{
    // The run's record decides first: without it the result is nothing, even when a name is passed
    // in.
    if (!runRecorded)
        return std::nullopt;
    // The test is whether a name is present, not whether it has text. An empty name that is
    // present is passed on as it is, without the fallback word.
    return automationName ? *automationName : uiText("Automation");
}

std::optional<ChatSummaryDTO> ChatSummaryDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ChatSummaryDTO chat;
    chat.id = f.text("id");
    chat.productID = f.text("productID");
    chat.title = f.text("title");
    chat.pinned = f.flag("pinned");
    chat.archived = f.flag("archived");
    chat.createdAtMs = f.integer("createdAtMs");
    chat.updatedAtMs = f.integer("updatedAtMs");
    // The nested status is read through the same reader, so the one ok() below answers for the
    // whole summary.
    chat.status = f.record<StatusDTO>("status");
    chat.automation = f.optionalText("automation");
    if (!f.ok())
        return std::nullopt;
    return chat;
}

QJsonObject ChatSummaryDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("productID"), productID},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("pinned"), pinned},
                  {QStringLiteral("archived"), archived},
                  {QStringLiteral("createdAtMs"), createdAtMs},
                  {QStringLiteral("updatedAtMs"), updatedAtMs},
                  {QStringLiteral("status"), status.toJson()}};
    // The optional automation goes through put, the counterpart of optionalText in fromJson, and
    // isn't listed with the required fields above.
    LinkFields::put(o, "automation", automation);
    return o;
}

// Two passes over the same list keep the given order inside each group without sorting. The limit
// holds for the second pass only: with 4 chats that want the user and 40 others the result is 4 +
// 26 = 30, while 35 that want the user all stay and no other is added.
QList<ChatSummaryDTO> ProductDTO::automationChatsOf(const QList<AutomationChat>& chats)
{
    QList<ChatSummaryDTO> out;
    for (const AutomationChat& c : chats) {
        if (c.wantsUser)
            out.append(c.chat);
    }
    for (const AutomationChat& c : chats) {
        // Tested before each append, so the second pass can't go past the limit, and it adds
        // nothing when the first pass has already reached it.
        if (out.size() >= kMaxAutomationChats)
            break;
        if (!c.wantsUser)
            out.append(c.chat);
    }
    return out;
}

std::optional<ProductDTO> ProductDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ProductDTO product;
    product.id = f.text("id");
    product.name = f.text("name");
    product.initials = f.text("initials");
    product.pinned = f.flag("pinned");
    product.brief = f.text("brief");
    product.icon = f.optionalRecord<FileDTO>("icon");
    product.status = f.optionalRecord<StatusDTO>("status");
    product.lastWorkedAtMs = f.optionalInteger("lastWorkedAtMs");
    product.chats = f.records<ChatSummaryDTO>("chats");
    product.archivedChats = f.records<ChatSummaryDTO>("archivedChats");
    // Read in the optional form, unlike the two lists above, because a missing list and an empty
    // one are different values here.
    product.automationChats = f.optionalRecords<ChatSummaryDTO>("automationChats");
    if (!f.ok())
        return std::nullopt;
    return product;
}

QJsonObject ProductDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("initials"), initials},
                  {QStringLiteral("pinned"), pinned},
                  {QStringLiteral("brief"), brief},
                  {QStringLiteral("chats"), LinkFields::arrayOf(chats)},
                  {QStringLiteral("archivedChats"), LinkFields::arrayOf(archivedChats)}};
    LinkFields::put(o, "icon", icon);
    LinkFields::put(o, "status", status);
    LinkFields::put(o, "lastWorkedAtMs", lastWorkedAtMs);
    LinkFields::put(o, "automationChats", automationChats);
    return o;
}

// The id is made of the chat and its phase code, without the time. Building the item again in the
// same phase gives the same id, and a move to another phase gives a new one: chat "c1" goes from
// "chat:c1:needsReview" to "chat:c1:failed".
std::optional<AttentionDTO> AttentionDTO::ofChatPhase(const QString& chatID, const QString& productID,
                                                      const QString& chatTitle, const DirectChatPhase& phase,
                                                      const QString& phaseTitle, qint64 atMs)
{
    // A failure also wants the user; it is told as a problem.
    const bool failed = phase.kind == DirectChatPhase::Kind::Failed;
    if (!failed && !phase.wantsAttention())
        return std::nullopt;
    return AttentionDTO{QStringLiteral("chat:") + chatID + QLatin1Char(':') + StatusDTO::phaseCode(phase),
                        productID,
                        chatID,
                        failed ? QStringLiteral("failure") : QStringLiteral("chat"),
                        chatTitle,
                        phaseTitle,
                        failed ? QStringLiteral("problem") : QStringLiteral("attention"),
                        atMs,
                        {},
                        std::nullopt};
}

// The id comes from the entry and not from the chat, so two open questions in one chat remain two
// items.
AttentionDTO AttentionDTO::question(const QString& entryID, const QString& productID, const QString& chatID,
                                    const QString& chatTitle, const QString& headline, qint64 atMs)
{
    return {QStringLiteral("question:") + entryID, productID, chatID, QStringLiteral("question"), chatTitle, headline,
            QStringLiteral("attention"), atMs, {}, std::nullopt};
}

AttentionDTO AttentionDTO::signIn(const QString& chatID, const QString& productID, const QString& chatTitle,
                                  const QString& address, const QString& more, qint64 atMs)
{
    // Only the host is shown and used in the id, without path or query. A bare name with no scheme
    // is parsed by QUrl as a path and has an empty host; the address is then used whole, so the
    // sentence still names something.
    const QString host = QUrl(address).host();
    const QString site = host.isEmpty() ? address : host;
    QString body = uiText("%@ needs you to sign in", {site});
    if (!more.isEmpty())
        body += QStringLiteral(". ") + more;
    // This action gets no target, unlike the report actions below.
    ActionDTO mac;
    mac.id = QStringLiteral("mac");
    mac.label = uiText("Sign in at the Mac");
    mac.style = QStringLiteral("secondary");
    mac.kind = QStringLiteral("mac");
    // Chat and site together form the id, so two addresses on the same host in one chat give the
    // same id.
    return {QStringLiteral("signin:") + chatID + QLatin1Char(':') + site, productID, chatID, QStringLiteral("ask"),
            chatTitle, body, QStringLiteral("attention"), atMs, {mac}, std::nullopt};
}

// The revision is part of the item's id, so a new revision of the same report makes a new item.
// The report index is only in the action, which has to find the report.
AttentionDTO AttentionDTO::decide(const QString& chatID, const QString& productID, const QString& chatTitle,
                                  const QString& setTitle, const QString& revision, qint64 reportIndex, qint64 atMs)
{
    // One string serves as the action's id and as its target; for chat "c1" and index 2 it is
    // "chatReport:c1:2".
    const QString report = QStringLiteral("chatReport:") + chatID + QLatin1Char(':') + QString::number(reportIndex);
    ActionDTO open;
    open.id = report;
    open.label = uiText("Open the questions");
    open.style = QStringLiteral("primary");
    open.kind = QStringLiteral("report");
    open.target = report;
    return {QStringLiteral("decide:") + chatID + QLatin1Char(':') + revision,
            productID,
            chatID,
            QStringLiteral("decide"),
            chatTitle,
            uiText("“%@” waits for your decisions", {setTitle}),
            QStringLiteral("attention"),
            atMs,
            {open},
            std::nullopt};
}

std::optional<AttentionDTO> AttentionDTO::ofReadiness(const ReadinessDTO& check, qint64 atMs)
{
    // Compared with the word that stateOf returns for a check that gates all work. The two
    // spellings must change together, or these items would silently stop appearing.
    if (check.state != QLatin1StringView("problem"))
        return std::nullopt;
    // A check belongs to no product and no chat, so the product id is empty and the chat absent.
    // Its fixes are carried over as the item's own actions.
    return AttentionDTO{QStringLiteral("readiness:") + check.id,
                        QString(),
                        std::nullopt,
                        QStringLiteral("readiness"),
                        check.title,
                        check.detail,
                        QStringLiteral("problem"),
                        atMs,
                        check.actions,
                        std::nullopt};
}

QString AttentionDTO::listing(const QStringList& names)
{
    // mid() stops at the end of a shorter list, so few names or none need no case of their own; no
    // names give an empty text.
    QStringList lines = names.mid(0, kMaxListed);
    // The extra line comes on top of the eight names: 11 names give 8 lines and "and 3 more", nine
    // lines in all. Exactly 8 names get no extra line.
    if (names.size() > kMaxListed)
        lines.append(uiText("and %lld more", {QString::number(names.size() - kMaxListed)}));
    return lines.join(QLatin1Char('\n'));
}

QList<AttentionDTO> AttentionDTO::newestFirst(QList<AttentionDTO> items)
{
    // The comparison must stay strict: with >= two items of the same moment would each come before
    // the other, which std::stable_sort doesn't allow. The list is taken by value, so the caller's
    // own order is untouched.
    std::stable_sort(items.begin(), items.end(),
                     [](const AttentionDTO& a, const AttentionDTO& b) { return a.atMs > b.atMs; });
    return items;
}

std::optional<AttentionDTO> AttentionDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    AttentionDTO item;
    item.id = f.text("id");
    item.productID = f.text("productID");
    item.chatID = f.optionalText("chatID");
    item.kind = f.text("kind");
    item.title = f.text("title");
    item.body = f.text("body");
    item.tone = f.text("tone");
    item.atMs = f.integer("atMs");
    item.actions = f.records<ActionDTO>("actions");
    item.code = f.optionalText("code");
    if (!f.ok())
        return std::nullopt;
    return item;
}

QJsonObject AttentionDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("productID"), productID},
                  {QStringLiteral("kind"), kind},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("body"), body},
                  {QStringLiteral("tone"), tone},
                  {QStringLiteral("atMs"), atMs},
                  {QStringLiteral("actions"), LinkFields::arrayOf(actions)}};
    // `chatID` and `code` may be absent, as in a readiness item, so they are put separately from
    // the required fields.
    LinkFields::put(o, "chatID", chatID);
    LinkFields::put(o, "code", code);
    return o;
}

QString ReadinessDTO::stateOf(const PreflightCheck& check)
{
    switch (check.status) {
    case PreflightCheck::Status::Ready: return QStringLiteral("ready");
    case PreflightCheck::Status::Checking: return QStringLiteral("checking");
    case PreflightCheck::Status::Missing:
    // Missing and Unknown leave the switch together, and the gate below decides how serious they
    // are.
    case PreflightCheck::Status::Unknown: break;
    }
    // Only the AllWork gate makes a "problem", and ofReadiness turns only a "problem" into an
    // attention item. A missing check with any other gate stays in the readiness list alone.
    return check.gate == PreflightCheck::Gate::AllWork ? QStringLiteral("problem") : QStringLiteral("attention");
}

ReadinessDTO ReadinessDTO::of(const PreflightCheck& check, const QList<ActionDTO>& fixes)
{
    const QString state = stateOf(check);
    // The fixes are dropped for "ready" only; a check still in the "checking" state keeps those
    // passed in.
    return {check.id, check.title(), check.detail(), state,
            state == QLatin1StringView("ready") ? QList<ActionDTO>{} : fixes};
}

std::optional<ReadinessDTO> ReadinessDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // Filled by position, with four strings in a row: the order must follow the struct. Braces
    // also make the reads run from left to right.
    ReadinessDTO check{f.text("id"), f.text("title"), f.text("detail"), f.text("state"),
                       f.records<ActionDTO>("actions")};
    if (!f.ok())
        return std::nullopt;
    return check;
}

QJsonObject ReadinessDTO::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("state"), state},
            {QStringLiteral("actions"), LinkFields::arrayOf(actions)}};
}

FinishedDTO FinishedDTO::of(const QString& taskID, const QString& productID, const std::optional<QString>& chatID,
                            const QString& title, qint64 atMs)
{
    // The report action has its own prefix, so its id differs from the item's: task "t7" gives the
    // item "done:t7" and the action "done.report:t7". The action's target is that same string.
    const QString reportID = QStringLiteral("done.report:") + taskID;
    ActionDTO report;
    report.id = reportID;
    report.label = uiText("Open the report");
    report.style = QStringLiteral("primary");
    report.kind = QStringLiteral("report");
    report.target = reportID;
    return {QStringLiteral("done:") + taskID, productID, chatID, title, uiText("Report ready"), atMs, report};
}

QList<FinishedDTO> FinishedDTO::newestFirst(QList<FinishedDTO> items)
{
    // Strictly greater, as for attention items, so tasks finished at the same moment keep the
    // order they came in.
    std::stable_sort(items.begin(), items.end(),
                     [](const FinishedDTO& a, const FinishedDTO& b) { return a.atMs > b.atMs; });
    return items;
}

std::optional<FinishedDTO> FinishedDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    FinishedDTO item;
    item.id = f.text("id");
    item.productID = f.text("productID");
    item.chatID = f.optionalText("chatID");
    item.title = f.text("title");
    item.body = f.text("body");
    item.atMs = f.integer("atMs");
    item.report = f.optionalRecord<ActionDTO>("report");
    if (!f.ok())
        return std::nullopt;
    return item;
}

QJsonObject FinishedDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("productID"), productID},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("body"), body},
                  {QStringLiteral("atMs"), atMs}};
    LinkFields::put(o, "chatID", chatID);
    LinkFields::put(o, "report", report);
    return o;
}

SummaryDTO SummaryDTO::of(qint64 working, const QList<AttentionDTO>& attention, const QList<FinishedDTO>& finished)
{
    // The counts are a snapshot of the lists at this call. An item added to or removed from either
    // list afterwards makes the summary disagree with it, so this belongs after the gathering. All
    // three numbers have the same type and go in by position.
    return {working, attention.size(), finished.size()};
}

std::optional<SummaryDTO> SummaryDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    SummaryDTO summary{f.integer("working"), f.integer("waiting"), f.integer("ready")};
    if (!f.ok())
        return std::nullopt;
    return summary;
}

QJsonObject SummaryDTO::toJson() const
{
    return {{QStringLiteral("working"), working}, {QStringLiteral("waiting"), waiting}, {QStringLiteral("ready"), ready}};
}

std::optional<HomeDTO> HomeDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    HomeDTO home;
    home.desktop = f.record<LinkDesktop>("desktop");
    home.products = f.records<ProductDTO>("products");
    home.attention = f.records<AttentionDTO>("attention");
    home.composer = f.record<ComposerOptionsDTO>("composer");
    home.readiness = f.records<ReadinessDTO>("readiness");
    home.finished = f.records<FinishedDTO>("finished");
    home.summary = f.record<SummaryDTO>("summary");
    home.live = f.optionalRecord<LiveDTO>("live");
    home.limits = f.optionalRecord<LimitsDTO>("limits");
    home.phoneApps = f.optionalRecord<PhoneAppsDTO>("phoneApps");
    // The week is first taken only as a raw object, so that the ok() below covers it with the
    // other fields before any decoding starts.
    const std::optional<QJsonObject> week = f.optionalObject("week");
    if (!f.ok())
        return std::nullopt;
    // No week is fine and leaves `home.week` empty. A week that is there must also decode.
    if (week) {
        // The week has one form everywhere: the one its own file is read in.
        home.week = WeekSnapshot::decode(QJsonDocument(*week).toJson(QJsonDocument::Compact));
        // A week that can't be decoded rejects the whole home, not just the week; otherwise it
        // would look the same as a home that was sent without one.
        if (!home.week)
            return std::nullopt;
    }
    return home;
}

QJsonObject HomeDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("desktop"), desktop.toJson()},
                  {QStringLiteral("products"), LinkFields::arrayOf(products)},
                  {QStringLiteral("attention"), LinkFields::arrayOf(attention)},
                  {QStringLiteral("composer"), composer.toJson()},
                  {QStringLiteral("readiness"), LinkFields::arrayOf(readiness)},
                  {QStringLiteral("finished"), LinkFields::arrayOf(finished)},
                  {QStringLiteral("summary"), summary.toJson()}};
    // The four optional parts are the ones fromJson reads in optional form; the seven above are
    // required there, so they are written even when their lists are empty.
    LinkFields::put(o, "live", live);
    LinkFields::put(o, "limits", limits);
    LinkFields::put(o, "phoneApps", phoneApps);
    LinkFields::put(o, "week", week);
    return o;
}

} // namespace orvane
