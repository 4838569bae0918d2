// The steps of a chat's own pipeline: what the engine's checks, reviews and skills say of
// each step, in the engine's English.
#include "model/run/RunNoteWordingRows.h"

namespace orvane::noterows {

std::vector<Row> pipelineStepRows()
{
    return {
    /* 113 */ {R"re(^The project's checks pass\.$)re", sentence("The project's checks pass.")},
    /* 114 */ {R"re(^The checks that could run pass; some could not be run\.$)re", sentence("The checks that could run pass; some could not be run.")},
    /* 115 */ {R"re(^The project has no checks the engine can run\.$)re", sentence("The project has no checks the engine can run.")},
    /* 116 */ {R"re(^The project's checks fail: (.+)\.$)re", sentence("The project's checks fail: %@.", {captured(1)})},
    /* 117 */ {R"re(^The project's checks could not be run\.$)re", sentence("The project's checks could not be run.")},
    /* 118 */ {R"re(^The folder is no git repository: there is no change to review\.$)re", sentence("The folder is no git repository: there is no change to review.")},
    /* 119 */ {R"re(^The turn changed nothing to review\.$)re", sentence("The turn changed nothing to review.")},
    /* 120 */ {R"re(^The review is turned off for this chat\.$)re", sentence("The review is turned off for this chat.")},
    /* 121 */ {R"re(^The review found faults\.$)re", sentence("The review found faults.")},
    /* 122 */ {R"re(^The review passed\.$)re", sentence("The review passed.")},
    /* 123 */ {R"re(^Codex is not installed, so nobody reviewed this work\.$)re", sentence("Codex is not installed, so nobody reviewed this work.")},
    /* 124 */ {R"re(^No review could be had\.$)re", sentence("No review could be had.")},
    /* 125 */ {R"re(^The run was stopped\.$)re", sentence("The run was stopped.")},
    /* 126 */ {R"re(^The run names no paths it may write\.$)re", sentence("The run names no paths it may write.")},
    /* 127 */ {R"re(^The folder is no git repository\.$)re", sentence("The folder is no git repository.")},
    /* 128 */ {R"re(^Files were changed outside the paths the run may write\.$)re", sentence("Files were changed outside the paths the run may write.")},
    /* 129 */ {R"re(^Every change lies inside the paths the run may write\.$)re", sentence("Every change lies inside the paths the run may write.")},
    /* 130 */ {R"re(^The skill (.+) was used\.$)re", sentence("The skill %@ was used.", {captured(1)})},
    /* 131 */ {R"re(^The skill (.+) was not used\.$)re", sentence("The skill %@ was not used.", {captured(1)})},
    /* 132 */ {R"re(^Skill: (.+)$)re", sentence("Skill: %@", {captured(1)})},
    /* 133 */ {R"re(^No skill is named\.$)re", sentence("No skill is named.")},
    /* 134 */ {R"re(^Waits for (\d+) of (\d+) wires\.$)re", sentence("Waits for %@ of %@ wires.", {captured(1), captured(2)})},
    /* 135 */ {R"re(^The engine does not run this step\.$)re", sentence("The engine does not run this step.")},
    /* 136 */ {R"re(^Rounds back: (\d+), the loop's limit; the check still fails\. Send a message to say how to go on\.$)re",
     sentence("Rounds back: %@, the loop's limit; the check still fails. Send a message to say how to go on.", {captured(1)})},
    /* 137 */ {R"re(^Rounds back: (\d+), the most without a limit; the check still fails\. Send a message to say how to go on\.$)re",
     sentence("Rounds back: %@, the most without a limit; the check still fails. Send a message to say how to go on.", {captured(1)})},
    /* 138 */ {R"re(^No check of the project could run, and the step is strict\.$)re", sentence("No check of the project could run, and the step is strict.")},
    /* 139 */ {R"re(^No check of the project could run, and the step is strict: (.+)\.$)re", sentence("No check of the project could run, and the step is strict: %@.", {captured(1)})},
    };
}

} // namespace orvane::noterows
