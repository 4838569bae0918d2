#pragma once

#include "decisions/DecisionAnswerLog.h"

#include <QUuid>

#include <optional>

namespace orvane {

// What a decision panel has shown of a report's sendings: the one it last saw as the
// current answers. Lives with the panel; never stored.
struct DecisionReview {
    std::optional<QUuid> seen;
    bool opened = false;

    // The first call takes the log's last sending as seen; later calls change nothing.
    void open(const DecisionAnswerLog& log);
    // The log's last sending when it is not the seen one.
    [[nodiscard]] const DecisionSubmission* unseenSubmission(const DecisionAnswerLog& log) const;
    // The log's last sending becomes the seen one.
    void acknowledge(const DecisionAnswerLog& log);
    // Not for blank answers, nor while a sending is unseen, nor for answers equal to the
    // seen sending carried over to the items.
    [[nodiscard]] bool canSend(const DecisionAnswers& answers, const DecisionAnswerLog& log,
                               const std::vector<DecisionSet::Item>& items) const;

    bool operator==(const DecisionReview&) const = default;
};

} // namespace orvane
