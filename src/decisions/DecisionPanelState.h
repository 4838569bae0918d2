#pragma once

#include "decisions/DecisionAnswers.h"
#include "decisions/DecisionRefusal.h"
#include "decisions/DecisionReview.h"
#include "decisions/DecisionSet.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace orvane {

class DecisionDesk;
struct Chat;

// What the decision panel beside a report shows and does, without a widget: the report's
// set as last read, the answers on screen, the open comment fields, the last refusal and
// what the panel has seen of the report's sendings. Every change of the answers keeps the
// draft in the report's log; the log itself is always asked of the desk, never copied, so
// a sending from the phone shows at once. Main thread only.
class DecisionPanelState final : public QObject {
    Q_OBJECT

public:
    DecisionPanelState(DecisionDesk& desk, QString reportPath, QObject* parent = nullptr);

    [[nodiscard]] const QString& reportPath() const { return m_report; }
    // Another report: the answers are set up afresh for it.
    void setReportPath(const QString& reportPath);

    // Reads the decisions file again. A report already set up keeps its answers, comment
    // fields and review; a new one starts from the log's starting answers.
    void load();

    [[nodiscard]] const std::optional<DecisionSet>& set() const { return m_set; }
    [[nodiscard]] const DecisionAnswers& answers() const { return m_answers; }
    [[nodiscard]] const QSet<QString>& openComments() const { return m_openComments; }
    [[nodiscard]] const std::optional<DecisionRefusal>& problem() const { return m_problem; }
    [[nodiscard]] const DecisionReview& review() const { return m_review; }
    [[nodiscard]] bool confirming() const { return m_confirming; }

    // The option becomes the item's choice; choosing it again un-decides the item.
    void choose(const QString& itemID, const QString& option);
    void toggleComment(const QString& itemID);
    // Empty text removes the comment; any other is kept as typed.
    void setComment(const QString& itemID, const QString& text);
    void setGeneral(const QString& text);

    // A sending from another device that the panel has not acknowledged.
    [[nodiscard]] std::optional<DecisionSubmission> unseenSubmission() const;
    [[nodiscard]] std::optional<DecisionSubmission> seenSubmission() const;
    [[nodiscard]] bool isUnchangedFromSent() const;
    [[nodiscard]] bool canSend() const;
    // "Got it": the other device's answers replace the ones on screen only when the user
    // changed nothing since what he last saw as sent.
    void acknowledgeOtherDevice();

    // "Decided: n of m", with the time of the last sending.
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString footerNote() const;
    [[nodiscard]] QString sendTitle() const;
    [[nodiscard]] bool anyRecommended() const;

    // The footer's Send: reads the file again and asks for confirmation.
    void askToSend();
    void cancelSending();
    // The chat the sheet names, found as sending finds it.
    [[nodiscard]] std::optional<Chat> targetChat() const;
    [[nodiscard]] QString confirmationHeading() const;
    [[nodiscard]] QString preview() const;
    // Sends from the sheet; a success posts "Decisions sent to the chat.".
    void send();

signals:
    // Anything shown changed: the set, the answers, the problem, the sheet or the log.
    void changed();

private:
    [[nodiscard]] DecisionAnswerLog log() const;
    void answersChanged();
    void openCommentsOfAnswers();

    DecisionDesk& m_desk;
    QString m_report;
    std::optional<DecisionSet> m_set;
    DecisionAnswers m_answers;
    QSet<QString> m_openComments;
    bool m_confirming = false;
    std::optional<DecisionRefusal> m_problem;
    std::optional<QString> m_loadedFor;
    DecisionReview m_review;
};

} // namespace orvane
