#pragma once

#include "model/product/SettingsChoices.h"

#include <QString>

#include <optional>

namespace orvane {

class TimeWords;

// Claude answering a Codex chat's turn: whether a failed Codex turn was a quota refusal,
// and the two notes the chat shows (that Codex could not take the turn, and that Claude
// answered it instead).
class CodexStandIn final {
public:
    using Reason = CodexStandInReason;

    // RefusedMidTurn with the text as it came when it reads as a quota refusal, else none.
    [[nodiscard]] static std::optional<Reason> refusalReason(const std::optional<QString>& failure);

    // The note that Codex was unable to take the turn; the reset moment as a day label and
    // the locale's time of day.
    [[nodiscard]] static QString quotaNote(const Reason& reason, const TimeWords& words);
    [[nodiscard]] static QString quotaNote(const Reason& reason);
    // The note on the turn Claude answered; the reset moment as "d MMM, HH:mm".
    [[nodiscard]] static QString standInNote(const Reason& reason, const TimeWords& words);
    [[nodiscard]] static QString standInNote(const Reason& reason);

    // The used share limited to 0...100, without decimals.
    [[nodiscard]] static QString percentText(double percent);
};

} // namespace orvane
