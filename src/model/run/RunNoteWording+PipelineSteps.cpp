// The steps of a chat's own pipeline: what the engine's checks, reviews and skills say of
// each step, in the engine's English.
#include "model/run/RunNoteWordingRows.h"

#include "model/common/UiText.h"

#include <QRegularExpressionMatch>

namespace orvane::noterows {

namespace {

// The failing checks, "; " between them: "COMMAND exits CODE" is said in the interface
// language with the command as written; any other item (a check with its own note) as it is.
QString failingChecks(const Captures& captures)
{
    // The greedy first group puts the split at the last " exits " that a number follows: "sh -c 'x
    // exits 3' exits 1" becomes the command "sh -c 'x exits 3'" and the code 1. The sign allows
    // for a negative code, and the dot option lets a command run over several lines.
    static const QRegularExpression exits(QStringLiteral(R"re(^(.+) exits (-?\d+)$)re"), QRegularExpression::DotMatchesEverythingOption);
    // Group 1 is what row 116 leaves between the fixed opening and the final period. From "The
    // project's checks fail: make exits 2; lint: no config." it is "make exits 2; lint: no
    // config", which gives two items.
    QStringList items = group(captures, 1).split(QStringLiteral("; "));
    for (QString& item : items) {
        // Only the first item of that example matches. The second keeps its text, since an item is
        // written back only on a match.
        const QRegularExpressionMatch m = exits.match(item);
        if (m.hasMatch())
            item = uiText("%@ exits %@", {m.captured(1), m.captured(2)});
    }
    // The items are joined with the separator they were split on and go in as one value. One
    // interface text key thus serves any number of checks, and a command that itself holds "; "
    // comes out with it in place.
    return uiText("The project's checks fail: %@.", {items.join(QStringLiteral("; "))});
}

} // namespace

// These rows are tried after the preparation and agent-call rows, so a pattern here takes effect
// only on text that none of those match. Pattern and key are the same sentence written twice, once
// with escapes and groups and once with %@: change both together. If the engine's wording moves
// away from a pattern and no other row fits, display shows the engine's own text, so the slip
// shows up only as an untranslated note.
std::vector<Row> pipelineStepRows()
{
    // Row 140 has to stand before 141, whose open group would take the same sentence and leave the
    // reason in brackets as the engine wrote it. Row 140 sends that reason back through display:
    // "bubblewrap cannot make its sandbox here" is then matched by row 143, which, like 142, is a
    // fragment without a final period. Row 116 names its function directly, since its list needs
    // work on each item that a slot cannot do. Rows 138 and 139 cannot both match: one needs a
    // period after "strict", the other a colon.
    return {
    /* 113 */ {R"re(^The project's checks pass\.$)re", sentence("The project's checks pass.")},
    /* 114 */ {R"re(^The checks that could run pass; some could not be run\.$)re", sentence("The checks that could run pass; some could not be run.")},
    /* 115 */ {R"re(^The project has no checks the engine can run\.$)re", sentence("The project has no checks the engine can run.")},
    /* 116 */ {R"re(^The project's checks fail: (.+)\.$)re", failingChecks},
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
    /* 140 */ {R"re(^The project's checks were not verified: the checks could not be confined \((.+)\): none was run\.$)re",
     sentence("The project's checks were not verified: the checks could not be confined (%@): none was run.", {reworded(1)})},
    /* 141 */ {R"re(^The project's checks were not verified: (.+)\.$)re", sentence("The project's checks were not verified: %@.", {captured(1)})},
    /* 142 */ {R"re(^bubblewrap \(bwrap\) is not installed$)re", sentence("bubblewrap (bwrap) is not installed")},
    /* 143 */ {R"re(^bubblewrap cannot make its sandbox here$)re", sentence("bubblewrap cannot make its sandbox here")},
    /* 144 */ {R"re(^The check could not be run\.$)re", sentence("The check could not be run.")},
    /* 145 */ {R"re(^The work could not be handed to the agent\.$)re", sentence("The work could not be handed to the agent.")},
    /* 146 */ {R"re(^A newer message took the worker before this run ended\.$)re", sentence("A newer message took the worker before this run ended.")},
    /* 147 */ {R"re(^The run's report could not be written\.$)re", sentence("The run's report could not be written.")},
    /* 148 */ {R"re(^Stopped by you\.$)re", sentence("Stopped by you.")},
    /* 149 */ {R"re(^Claude Code stopped in the middle of its answer, so the answer was cut off\. Send the message again to go on\.$)re",
     sentence("Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message again to go on.")},
    /* 150 */ {R"re(^Codex is over its usage limit: the review waits\.$)re", sentence("Codex is over its usage limit: the review waits.")},
    /* 151 */ {R"re(^Codex cannot be reached: the review waits\.$)re", sentence("Codex cannot be reached: the review waits.")},
    };
}

} // namespace orvane::noterows
