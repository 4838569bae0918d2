/*
 * Holds the panel's view of a report's sendings against the log: open() sets the starting point,
 * unseenSubmission() compares the log with it, and canSend() keeps new answers back until
 * acknowledge() has moved that point to the latest sending.
 */
#include "decisions/DecisionReview.h"

namespace orvane {

void DecisionReview::open(const DecisionAnswerLog& log)
{
    if (opened)
        return;
    opened = true;
    seen = log.lastSubmissionID();
}

const DecisionSubmission* DecisionReview::unseenSubmission(const DecisionAnswerLog& log) const
{
    const DecisionSubmission* last = log.lastSubmission();
    // A log without sendings gives null whatever `seen` holds; with a sending and an unset `seen`,
    // that sending counts as unseen.
    if (!last || (seen && *seen == last->id))
        return nullptr;
    return last;
}

void DecisionReview::acknowledge(const DecisionAnswerLog& log)
{
    seen = log.lastSubmissionID();
}

bool DecisionReview::canSend(const DecisionAnswers& answers, const DecisionAnswerLog& log,
                             const std::vector<DecisionSet::Item>& items) const
{
    if (answers.isEmpty() || unseenSubmission(log))
        return false;
    const DecisionSubmission* seenOne = log.submission(seen);
    if (!seenOne)
        return true;
    return answers != seenOne->answers.pruned(items);
}

} // namespace orvane
