#pragma once

#include "model/chat/ConversationEntry.h"
#include "model/work/BacklogTask.h"
#include "model/work/DecisionRecord.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ActionNeighbours;
class ForemanModel;

// A stopped run's question to the director: a question card in the task's product
// conversation whose decision Claude drafts from what the run left behind (the worker's
// summary, the report, the review, the foreman's latest long messages), with fixed cards
// when nothing is left or the answer cannot be used. Main thread; the files and the agent
// run off it.
class StoppedRunQuestions final {
public:
    static constexpr int kAnswerSeconds = 90;
    static constexpr int kEvidenceInPrompt = 3000;

    StoppedRunQuestions(ForemanModel& model, ActionNeighbours& neighbours);

    // Posts the task's question card unless the conversation holds one already or one is
    // being drafted. `note` is the worker's own summary when the caller has one.
    void postTaskQuestion(const BacklogTask& task, const QString& note);

    [[nodiscard]] static bool hasQuestionCard(const ConversationEntry& entry, const BacklogTask& task);

    // What the run left behind, as text sections joined by a blank line.
    void stoppedRunEvidence(const BacklogTask& task, const QString& note, std::function<void(const QString&)> done);
    // The card's decision, drafted by Claude from the evidence.
    void stoppedRunDecision(const QString& title, const QString& evidence,
                            std::function<void(const DecisionRecord&)> done);

    // One section: "title: text" (the text trimmed and cut to `limit` characters), the text
    // alone without a title, nothing when the text is empty.
    static void appendEvidence(QStringList& sections, const QString& title, const std::optional<QString>& text,
                               int limit);
    [[nodiscard]] static QString decisionPrompt(const QString& title, const QString& evidence);
    // The decision read from Claude's answer; the default card when it holds none.
    [[nodiscard]] static DecisionRecord decisionFromAnswer(const std::optional<QString>& answer,
                                                           const QString& evidence);
    [[nodiscard]] static std::optional<DecisionRecord::Item> parseQuestionItem(const QJsonObject& object);
    [[nodiscard]] static DecisionRecord noEvidenceRecord();
    [[nodiscard]] static DecisionRecord defaultRecord();

private:
    ForemanModel& m_model;
    ActionNeighbours& m_neighbours;
    // Tasks whose card is being drafted: one card and one agent call per task.
    QSet<QUuid> m_drafting;
    QObject m_context;
};

} // namespace orvane
