#pragma once

#include <QString>

#include <optional>

namespace orvane {

// A prompt the engine typed into a chat's Claude Code session by itself: a step of the chat's
// pipeline (its checks, its skill check, its review) sent the work back with what failed.
// Such a prompt is the pipeline's, never the user's words. Pure; any thread.
struct EngineSendBack {
    enum class Step { Checks, Skill, Review };

    // The step whose send-back `words` (a prompt as the transcript holds it) begins as; none
    // for any other prompt.
    [[nodiscard]] static std::optional<Step> sender(const QString& words);
    // The chat's line for it: which step sent the work back, then its words.
    [[nodiscard]] static QString entryText(Step step, const QString& words);
};

} // namespace orvane
