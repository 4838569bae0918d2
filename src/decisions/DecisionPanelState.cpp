#include "decisions/DecisionPanelState.h"

#include "core/ToastMessage.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionFiles.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionSending.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/TimeWords.h"

namespace orvane {

DecisionPanelState::DecisionPanelState(DecisionDesk& desk, QString reportPath, QObject* parent)
    : QObject(parent)
    , m_desk(desk)
    , m_report(std::move(reportPath))
{
    connect(&m_desk.logs(), &DecisionLogs::saved, this, [this](const QString& path) {
        if (DecisionLogs::logKey(path) == DecisionLogs::logKey(m_report))
            emit changed();
    });
}

void DecisionPanelState::setReportPath(const QString& reportPath)
{
    if (reportPath == m_report)
        return;
    m_report = reportPath;
    m_confirming = false;
    m_problem.reset();
    load();
}

DecisionAnswerLog DecisionPanelState::log() const
{
    return m_desk.logs().answerLog(m_report);
}

void DecisionPanelState::load()
{
    m_set = DecisionFiles::setOf(m_report);
    if (m_set && m_loadedFor != m_report) {
        const DecisionAnswerLog current = log();
        const DecisionAnswers before = m_answers;
        m_answers = current.startingAnswers(m_set->items);
        openCommentsOfAnswers();
        m_loadedFor = m_report;
        m_review = {};
        m_review.open(current);
        // Setting up answers is a change like any other: what it starts from becomes the
        // user's draft, or clears it when it is what was sent.
        if (m_answers != before) {
            answersChanged();
            return;
        }
    }
    emit changed();
}

void DecisionPanelState::openCommentsOfAnswers()
{
    m_openComments.clear();
    for (auto it = m_answers.comments.begin(); it != m_answers.comments.end(); ++it)
        m_openComments.insert(it.key());
}

void DecisionPanelState::answersChanged()
{
    if (isUnchangedFromSent())
        m_desk.logs().saveDraft(std::nullopt, m_report);
    else
        m_desk.logs().saveDraft(m_answers, m_report);
    emit changed();
}

void DecisionPanelState::choose(const QString& itemID, const QString& option)
{
    if (m_answers.choices.value(itemID) == option && m_answers.choices.contains(itemID))
        m_answers.choices.remove(itemID);
    else
        m_answers.choices.insert(itemID, option);
    answersChanged();
}

void DecisionPanelState::toggleComment(const QString& itemID)
{
    if (!m_openComments.remove(itemID))
        m_openComments.insert(itemID);
    emit changed();
}

void DecisionPanelState::setComment(const QString& itemID, const QString& text)
{
    if (m_answers.comments.value(itemID) == text && (m_answers.comments.contains(itemID) || text.isEmpty()))
        return;
    if (text.isEmpty())
        m_answers.comments.remove(itemID);
    else
        m_answers.comments.insert(itemID, text);
    answersChanged();
}

void DecisionPanelState::setGeneral(const QString& text)
{
    if (m_answers.general == text)
        return;
    m_answers.general = text;
    answersChanged();
}

std::optional<DecisionSubmission> DecisionPanelState::unseenSubmission() const
{
    const DecisionAnswerLog current = log();
    const DecisionSubmission* unseen = m_review.unseenSubmission(current);
    return unseen ? std::optional<DecisionSubmission>(*unseen) : std::nullopt;
}

std::optional<DecisionSubmission> DecisionPanelState::seenSubmission() const
{
    const DecisionAnswerLog current = log();
    const DecisionSubmission* seen = current.submission(m_review.seen);
    return seen ? std::optional<DecisionSubmission>(*seen) : std::nullopt;
}

bool DecisionPanelState::isUnchangedFromSent() const
{
    const auto seen = seenSubmission();
    return seen && m_set && m_answers == seen->answers.pruned(m_set->items);
}

bool DecisionPanelState::canSend() const
{
    return m_set && m_review.canSend(m_answers, log(), m_set->items);
}

void DecisionPanelState::acknowledgeOtherDevice()
{
    const auto unseen = unseenSubmission();
    if (!m_set || !unseen)
        return;
    const auto seen = seenSubmission();
    const DecisionAnswers base = seen ? seen->answers.pruned(m_set->items) : DecisionAnswers{};
    const bool untouched = m_answers == base;
    if (untouched) {
        m_answers = unseen->answers.pruned(m_set->items);
        openCommentsOfAnswers();
    }
    m_review.acknowledge(log());
    m_problem.reset();
    if (untouched)
        answersChanged();
    else
        emit changed();
}

QString DecisionPanelState::progressText() const
{
    if (!m_set)
        return {};
    qsizetype decided = 0;
    for (const DecisionSet::Item& item : m_set->items) {
        if (m_answers.choices.contains(item.id))
            ++decided;
    }
    QString text = uiText("Decided: %lld of %lld", {QString::number(decided), QString::number(m_set->items.size())});
    const DecisionAnswerLog current = log();
    if (const DecisionSubmission* last = current.lastSubmission())
        text += QStringLiteral(" · ") + uiText("sent at %@", {TimeWords::shared().time(last->sentAt)});
    return text;
}

QString DecisionPanelState::footerNote() const
{
    return isUnchangedFromSent() ? uiText("This is what you sent. Change anything to send a correction.")
                                 : uiText("Undecided items stay undecided: nothing is started on them.");
}

QString DecisionPanelState::sendTitle() const
{
    return m_review.seen ? uiText("Send a correction") : uiText("Send");
}

bool DecisionPanelState::anyRecommended() const
{
    return m_set && std::any_of(m_set->items.begin(), m_set->items.end(),
                                [](const DecisionSet::Item& item) { return item.recommended.has_value(); });
}

void DecisionPanelState::askToSend()
{
    m_problem.reset();
    load();
    m_confirming = true;
    emit changed();
}

void DecisionPanelState::cancelSending()
{
    if (!m_confirming)
        return;
    m_confirming = false;
    emit changed();
}

std::optional<Chat> DecisionPanelState::targetChat() const
{
    return DecisionSending::chatOf(m_desk.conversations(), log(), m_report);
}

QString DecisionPanelState::confirmationHeading() const
{
    const auto chat = targetChat();
    return chat ? uiText("This goes to the chat “%@” as your message", {chat->title})
                : uiText("This goes to the report's chat as your message");
}

QString DecisionPanelState::preview() const
{
    if (!m_set)
        return {};
    const auto seen = seenSubmission();
    return DecisionSending::composeMessage(m_set->title, m_set->items, m_answers, seen ? &*seen : nullptr);
}

void DecisionPanelState::send()
{
    m_confirming = false;
    if (!m_set) {
        emit changed();
        return;
    }
    std::expected<DecisionSubmission, DecisionRefusal> outcome = std::unexpected(DecisionRefusal{});
    if (unseenSubmission()) {
        outcome = std::unexpected(DecisionRefusal{
            DecisionRefusal::Code::Conflict,
            uiText("Decisions for this report were sent from another device meanwhile. Look at them before sending yours.")});
    } else {
        outcome = m_desk.sending().submit(
            {m_report, m_answers, m_set->revision, m_review.seen, QUuid::createUuid(), QStringLiteral("mac")});
    }
    if (!outcome) {
        m_problem = outcome.error();
        if (outcome.error().code == DecisionRefusal::Code::Stale)
            load();
        emit changed();
        return;
    }
    m_review.seen = outcome->id;
    m_answers = outcome->answers.pruned(m_set->items);
    openCommentsOfAnswers();
    m_problem.reset();
    ToastMessage toast;
    toast.text = uiText("Decisions sent to the chat.");
    toast.kind = ToastMessage::Kind::Success;
    m_desk.neighbours().postToast(std::move(toast));
    answersChanged();
}

} // namespace orvane
