#pragma once

#include "decisions/DecisionAnswers.h"
#include "decisions/DecisionRefusal.h"
#include "decisions/DecisionSubmission.h"

#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

class ConversationStore;
class DecisionLogs;
class DecisionNeighbours;
struct Chat;
struct DecisionAnswerLog;

// Sending the user's answers to a report's decisions into the report's chat, from the Mac
// or a phone: checked against the decisions file as it is now and against the log, composed
// into one message, sent as the user's message and recorded. Main thread only.
class DecisionSending final {
public:
    struct Request {
        QString reportPath;
        DecisionAnswers answers;
        QString revision;
        std::optional<QUuid> basedOn;
        QUuid id;
        QString device;
    };

    DecisionSending(DecisionLogs& logs, const ConversationStore& conversations, DecisionNeighbours& neighbours);

    // A sending whose id is already in the log gives that sending back; nothing else runs.
    // A refusal leaves log, draft and chat untouched, so the same sending can be tried again.
    [[nodiscard]] std::expected<DecisionSubmission, DecisionRefusal> submit(const Request& request);

    // The chat message: a heading (a correction names the time of the sending it replaces),
    // one line per item with its choice or "not decided", each comment under its item, and
    // the overall note after an empty line.
    [[nodiscard]] static QString composeMessage(const QString& title, const std::vector<DecisionSet::Item>& items,
                                                const DecisionAnswers& answers, const DecisionSubmission* previous);

    // The first chat, in stored order, whose session lists the report (by its canonical path).
    [[nodiscard]] static std::optional<QUuid> chatForReport(const ConversationStore& conversations,
                                                            const QString& reportPath);
    // The chat the answers go to: the log's, else the one listing the report.
    [[nodiscard]] static std::optional<Chat> chatOf(const ConversationStore& conversations, const DecisionAnswerLog& log,
                                                   const QString& reportPath);

private:
    DecisionLogs& m_logs;
    const ConversationStore& m_conversations;
    DecisionNeighbours& m_neighbours;
};

} // namespace orvane
