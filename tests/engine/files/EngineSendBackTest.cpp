#include "engine/files/EngineSendBack.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Step = EngineSendBack::Step;

// The engine's own wordings name their step; a prompt that only looks alike names none.
TEST(EngineSendBack, TheEnginesWordingsNameTheStepThatSentTheWorkBack)
{
    const struct {
        const char* words;
        std::optional<Step> step;
    } cases[] = {
        {"The project's checks failed after your change (check 1 of 2). Fix what fails, run the checks, and end your "
         "turn with a short summary of what you changed.\n\nFAIL",
         Step::Checks},
        {"  Your turn was checked for the skill it has to use (check 2 of 3).\n\nUse the Claude Code skill", Step::Skill},
        {"Your change was checked and sent back (check 1 of 3). Fix this, and end your turn", Step::Review},
        {"Codex reviewed your work on this task and found faults (review 1 of 3). Fix them on this branch", Step::Review},
        {"Codex reviewed your last change and found faults (review 12 of 30). Fix them", Step::Review},
        {"The project's checks failed after your change (check one of two)", std::nullopt},
        {"The project's checks failed after your change (check 1)", std::nullopt},
        {"Why do the project's checks fail after your change (check 1 of 2)?", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineSendBack::sender(QString::fromUtf8(c.words)), c.step) << c.words;
    EXPECT_EQ(EngineSendBack::entryText(Step::Checks, QStringLiteral(" The project's checks failed\n")),
              QStringLiteral("The checks sent the work back:\nThe project's checks failed"));
}

} // namespace
} // namespace orvane::test
