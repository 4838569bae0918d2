/*
 * Turns the user's answers into one chat message and one log entry. submit() checks the request
 * against the log, the decisions file and the chat, and only then composes, sends and records, in
 * that order. The request's id runs through all of it: it is looked up in the log first, handed
 * over with the message and stored with the entry, so a repeated request can be told from a new
 * one. The static lookups find the chat, by the log's own record or by the report's path.
 */
#include "decisions/DecisionSending.h"

#include "decisions/DecisionAnswerLog.h"
#include "decisions/DecisionFiles.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionNeighbours.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/TimeWords.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace orvane {

namespace {

DecisionRefusal sendingRefusal(DecisionRefusal::Code code, QString message)
{
    return {code, std::move(message)};
}

} // namespace

DecisionSending::DecisionSending(DecisionLogs& logs, const ConversationStore& conversations, DecisionNeighbours& neighbours)
    : m_logs(logs)
    , m_conversations(conversations)
    , m_neighbours(neighbours)
{
}

std::expected<DecisionSubmission, DecisionRefusal> DecisionSending::submit(const Request& request)
{
    DecisionAnswerLog log = m_logs.answerLog(request.reportPath);
    // Looked up before any other check, so repeating a recorded sending succeeds even when the
    // report has changed or gone since.
    if (const DecisionSubmission* earlier = log.submission(request.id))
        return *earlier;
    if (!m_neighbours.ready())
        return std::unexpected(sendingRefusal(DecisionRefusal::Code::Gone, uiText("Orvane is not ready yet.")));

    const std::optional<DecisionSet> set = DecisionFiles::setOf(request.reportPath);
    if (!set)
        return std::unexpected(
            sendingRefusal(DecisionRefusal::Code::Gone, uiText("The report's decisions are not there any more.")));
    // The file was read again just above, so an edit made while the answers were being filled in
    // is caught here, before they are matched to items that may now ask something else.
    if (set->revision != request.revision)
        return std::unexpected(sendingRefusal(DecisionRefusal::Code::Stale,
                                              uiText("The report changed while it was open. Look at it again before sending.")));
    // A first sending names no earlier one and passes only while the log has none either. Example:
    // two devices both work from sending A; the first records B, so the second, still naming A, no
    // longer matches the log and is refused.
    if (request.basedOn != log.lastSubmissionID())
        return std::unexpected(sendingRefusal(
            DecisionRefusal::Code::Conflict,
            uiText("Decisions for this report were sent from another device meanwhile. Look at them before sending yours.")));
    auto clean = request.answers.validated(set->items);
    if (!clean)
        return std::unexpected(clean.error());
    // Blankness is judged on the validated answers, since those are what is composed and recorded,
    // not the ones the request brought.
    if (clean->isEmpty())
        return std::unexpected(sendingRefusal(DecisionRefusal::Code::Invalid, uiText("Nothing is chosen or written yet.")));

    // Built once for two exits: no chat is found here, or the send below ends in neither Sent nor
    // AlreadySent.
    const DecisionRefusal noChat =
        sendingRefusal(DecisionRefusal::Code::Gone, uiText("The chat this report belongs to is not there any more."));
    const std::optional<Chat> chat = chatOf(m_conversations, log, request.reportPath);
    if (!chat)
        return std::unexpected(noChat);
    // A sending the log cannot keep would be forgotten at the next start, and the same
    // answers could then be sent again as a first sending: refused before the chat sees it.
    if (!m_logs.canKeep(request.reportPath))
        return std::unexpected(sendingRefusal(DecisionRefusal::Code::Gone,
                                              uiText("Orvane cannot save these answers: its decisions folder cannot be written.")));

    // The earlier sending is passed on as a pointer and is used up within this call, before `log`
    // is replaced further down. It is the one the request was based on, as checked above.
    const QString text = composeMessage(set->title, set->items, *clean, log.lastSubmission());
    const DecisionNeighbours::Sent sent = m_neighbours.sendToChat(text, chat->productID, chat->id, request.id);
    // AlreadySent goes on like Sent: the message counts as delivered under this id, and its entry
    // must still reach the log, or the next sending would be checked against an outdated last one.
    if (sent != DecisionNeighbours::Sent::Sent && sent != DecisionNeighbours::Sent::AlreadySent)
        return std::unexpected(noChat);

    DecisionSubmission submission{request.id, request.revision, request.basedOn, *clean,
                                  QDateTime::currentDateTimeUtc(), request.device};
    // The send may have saved logs meanwhile; record on the log as it is now.
    log = m_logs.answerLog(request.reportPath);
    // With the chat fixed in the log, later sendings go to the same one, because chatOf() prefers
    // it to a search by path.
    log.chatID = chat->id;
    log.submissions.push_back(submission);
    // The draft has become a sending, so it is cleared in the same save that adds the entry;
    // neither change is stored without the other.
    log.draft = {};
    log.draftIsHis.reset();
    // The answers are in the chat: a write that fails now is logged and tried again by the
    // writer, and the cache keeps the sending for every later check.
    (void)m_logs.saveLog(log);
    return submission;
}

QString DecisionSending::composeMessage(const QString& title, const std::vector<DecisionSet::Item>& items,
                                        const DecisionAnswers& answers, const DecisionSubmission* previous)
{
    QStringList lines;
    if (previous)
        lines << uiText("Corrected decisions on “%@” (they replace the ones sent at %@):",
                        {title, TimeWords::shared().time(previous->sentAt)});
    else
        lines << uiText("My decisions on “%@”:", {title});
    int number = 0;
    for (const DecisionSet::Item& item : items) {
        ++number;
        const auto choice = answers.choices.constFind(item.id);
        const QString chosen =
            choice != answers.choices.cend() ? *choice : uiText("not decided — do not start it, ask me");
        lines << QString::number(number) + QStringLiteral(". ") + item.title + QStringLiteral(" — ") + chosen;
        // Looked up apart from the choice, so a comment on an undecided item is sent as well.
        if (const auto comment = answers.comments.constFind(item.id); comment != answers.comments.cend())
            lines << QStringLiteral("   ") + uiText("Comment: %@", {*comment});
    }
    if (!answers.general.isEmpty()) {
        lines << QString();
        lines << uiText("Overall: %@", {answers.general});
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<QUuid> DecisionSending::chatForReport(const ConversationStore& conversations, const QString& reportPath)
{
    // Paths are listed as their writers named them; the report is the same through a link.
    const QString report = DecisionLogs::canonical(reportPath);
    for (const Chat& chat : conversations.chats()) {
        if (!chat.session)
            continue;
        const std::vector<QString>& paths = chat.session->reportPaths;
        // The plain comparisons come first; the listed path is made canonical only when neither of
        // them matches.
        if (std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
                return path == reportPath || path == report || DecisionLogs::canonical(path) == report;
            }))
            return chat.id;
    }
    return std::nullopt;
}

std::optional<Chat> DecisionSending::chatOf(const ConversationStore& conversations, const DecisionAnswerLog& log,
                                            const QString& reportPath)
{
    // A chat id in the log is final: if the store no longer has that chat, the path search is not
    // tried, and the answers are not sent to some other chat that lists the report.
    const std::optional<QUuid> id = log.chatID ? log.chatID : chatForReport(conversations, reportPath);
    if (!id)
        return std::nullopt;
    return conversations.chat(*id);
}

} // namespace orvane
