#pragma once

#include "model/work/SubtaskDraft.h"
#include "foreman/routing/ForemanIntent.h"
#include "model/chat/Attachment.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkPriority.h"

#include <QDateTime>

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// An action with consequences the foreman holds until the director confirms it. Not stored.
struct ForemanProposal {
    QUuid id;
    ForemanIntent::Action action = ForemanIntent::Action::Unknown;
    std::optional<QUuid> taskID;
    // Names what is proposed in the question and in the deferral text.
    QString label;
    std::optional<BacklogTask> draftTask;
    std::vector<SubtaskDraft> draftSubtasks;
    QString sourceMessage;
    std::vector<Attachment> attachments;
    // Where the proposal was made: carrying it out works there, whichever product the
    // director wrote to since.
    std::optional<QUuid> productID;
    std::optional<QUuid> chatID;
    // The request modifiers of the message it came from, taken when it was made, so one
    // product's "urgent" or deadline never reaches another product's work.
    std::optional<WorkPriority> priority;
    std::optional<QDateTime> deadline;
    std::optional<int> variantCount;

    // What the director's next message does to a waiting proposal; cancelling is tested first.
    enum class Answer { Cancel, Confirm, Defer, Refine };
    [[nodiscard]] Answer answerFor(const QString& message) const;

    // Trimmed, lowercased, trailing "!.,;:? " removed; punctuation elsewhere stays.
    [[nodiscard]] static QString normalizedReply(const QString& message);
    [[nodiscard]] static const QSet<QString>& confirmPhrases();
    [[nodiscard]] static const QSet<QString>& cancelPhrases();
    // The foreman's words when a proposal is cancelled, and when it is put aside unconfirmed.
    [[nodiscard]] static QString cancelledText();
    [[nodiscard]] QString deferredText() const;

    // Holds of a step as a task keeps them: each one once, in first-seen order.
    [[nodiscard]] static std::vector<TaskHold> distinctHolds(const std::vector<TaskHold>& holds);
    // A held task's external blocker: each hold's what, " — " and plan, joined with " · ";
    // none without holds.
    [[nodiscard]] static std::optional<QString> blockerText(const std::vector<TaskHold>& holds);

    bool operator==(const ForemanProposal&) const = default;
};

} // namespace orvane
