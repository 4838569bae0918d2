/*
 * Recognises prompts by their fixed opening words and labels them with the pipeline step they come
 * from. The sender method compares a prompt with a table of openings and then wants the round
 * number behind it; entryText puts a heading for the step above the prompt's words.
 */
#include "engine/files/EngineSendBack.h"

#include "model/common/UiText.h"

#include <array>

namespace orvane {

namespace {

// The words end directly before the round number, opening bracket included, because sender looks
// for digits at exactly that place.
struct Head {
    const char* words;
    EngineSendBack::Step step;
};

// How the engine's send-backs begin (lib/pipeline_run.py, lib/task-run.sh); each goes on
// with "N of M)".
constexpr std::array<Head, 5> kHeads{{
    {"The project's checks failed after your change (check ", EngineSendBack::Step::Checks},
    {"Your turn was checked for the skill it has to use (check ", EngineSendBack::Step::Skill},
    {"Your change was checked and sent back (check ", EngineSendBack::Step::Review},
    {"Codex reviewed your work on this task and found faults (review ", EngineSendBack::Step::Review},
    {"Codex reviewed your last change and found faults (review ", EngineSendBack::Step::Review},
}};

} // namespace

std::optional<EngineSendBack::Step> EngineSendBack::sender(const QString& words)
{
    const QString text = words.trimmed();
    for (const Head& head : kHeads) {
        const QLatin1StringView start(head.words);
        if (!text.startsWith(start))
            continue;
        // The round follows: "1 of 2)".
        const QStringView rest = QStringView(text).mid(start.size());
        qsizetype i = 0;
        while (i < rest.size() && rest[i].isDigit())
            ++i;
        // For "1 of 2)" one digit is passed and " of " follows, so the step is returned; the total
        // and the bracket are not looked at. Without a digit the search goes on with the next
        // opening.
        if (i > 0 && rest.mid(i).startsWith(QLatin1String(" of ")))
            return head.step;
    }
    return std::nullopt;
}

QString EngineSendBack::entryText(Step step, const QString& words)
{
    QString who;
    switch (step) {
    case Step::Checks: who = uiText("The checks sent the work back:"); break;
    case Step::Skill: who = uiText("The skill check sent the work back:"); break;
    case Step::Review: who = uiText("The review sent the work back:"); break;
    }
    // The words are trimmed as in sender, so no blank lines come between the heading and the text.
    return who + QLatin1Char('\n') + words.trimmed();
}

} // namespace orvane
