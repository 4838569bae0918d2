#pragma once

#include "foreman/proposals/SubtaskDraft.h"
#include "foreman/routing/ForemanIntent.h"
#include "model/chat/Attachment.h"
#include "model/work/BacklogTask.h"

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

    bool operator==(const ForemanProposal&) const = default;
};

} // namespace orvane
