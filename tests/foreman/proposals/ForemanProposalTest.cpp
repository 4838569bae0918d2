/*
 * Checks how a pending proposal reads the user's next message and how the holds of a task turn
 * into its blocker text. A message is compared as a whole with fixed lists of phrases; what
 * matches neither list defers a simple proposal but refines one that carries draft subtasks.
 */
#include "foreman/proposals/ForemanProposal.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Answer = ForemanProposal::Answer;

TEST(ForemanProposal, TheNextMessageConfirmsCancelsOrDefers)
{
    ForemanProposal simple;
    simple.label = u("запустити чергу");
    // Case, outer blanks and trailing punctuation are ignored, then the whole message must be a
    // known phrase. So "давай . " becomes "давай" and confirms, while "так давай швидше" only
    // begins like one and defers.
    const std::vector<std::pair<const char*, Answer>> cases{
        {"Так!", Answer::Confirm},
        {"так.", Answer::Confirm},
        {"ok?", Answer::Confirm},
        {"ок", Answer::Confirm},        // Cyrillic
        {"окей!!!", Answer::Confirm},
        {"так, давай", Answer::Confirm},
        {"давай . ", Answer::Confirm},
        {"+", Answer::Confirm},
        {"++", Answer::Defer},
        {"ні, дякую", Answer::Defer}, // the comma stays inside
        {"Не зараз.", Answer::Cancel},
        {"зараз", Answer::Defer},
        {"  stop  ", Answer::Cancel},
        {"так давай швидше", Answer::Defer},
        {"...так", Answer::Defer}, // leading punctuation stays
    };
    for (const auto& [message, answer] : cases)
        EXPECT_EQ(simple.answerFor(u(message)), answer) << message;
    EXPECT_EQ(simple.deferredText(), u("Відклав «запустити чергу» — не підтверджено. Скажи, якщо все ще треба."));

    // A plan takes any other words as a refinement.
    ForemanProposal plan;
    // One empty draft is enough to make the proposal a plan; its content plays no part in the
    // answer.
    plan.draftSubtasks.push_back({});
    EXPECT_EQ(plan.answerFor(u("а ще додай темну тему")), Answer::Refine);
    EXPECT_EQ(plan.answerFor(u("ні")), Answer::Cancel);

    EXPECT_EQ(ForemanProposal::confirmPhrases().size(), 24);
    EXPECT_EQ(ForemanProposal::cancelPhrases().size(), 20);
    // The replacement mixes two alphabets in one word. The all-Latin and the all-Cyrillic
    // spellings both confirm, but this mixture is not in the list.
    EXPECT_FALSE(ForemanProposal::confirmPhrases().contains(u("ok").replace(u'o', QChar(0x043E)))); // Cyrillic о, Latin k
}

TEST(TaskHolds, ATaskKeepsEachHoldOnceAndIsBlockedByThem)
{
    // The two holds share kind, resource and path and differ only in what is missing and what to
    // do about it. Both must stay, so duplicates are judged by the full hold, and the first
    // appearance sets the order.
    const TaskHold node{u("missingTool"), u("site"), u("/srv/site"), u("Node"), u("install it")};
    const TaskHold python{u("missingTool"), u("site"), u("/srv/site"), u("Python"), u("ask for it")};
    const std::vector<TaskHold> distinct = ForemanProposal::distinctHolds({node, python, node, python});
    EXPECT_EQ(distinct, (std::vector<TaskHold>{node, python}));
    EXPECT_EQ(ForemanProposal::blockerText(distinct), u("Node — install it · Python — ask for it"));
    // No holds means no text at all, not an empty one, so a task without holds does not look
    // blocked.
    EXPECT_EQ(ForemanProposal::blockerText({}), std::nullopt);
}

} // namespace
} // namespace orvane::test
