#pragma once

#include "chat/phase/DirectChatPhase.h"
#include "model/chat/NowLine.h"
#include "model/run/RunGraph.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class PhaseTexts;

// What the session status row under a conversation shows, worked out from its five values
// alone: the chat's phase, the worker's current activity, the queue, the engine's
// degradation note, the chat's pipeline run and the message that waits to be sent again. The row widget only draws this.
struct SessionStatus {
    enum class LeadingMark { Spinner, Symbol };
    enum class TitleTone { Secondary, Attention, Problem };

    DirectChatPhase phase;
    std::optional<NowLine> activity;
    int queueCount = 0;
    std::optional<QString> degradation;
    std::optional<ChatRun> run;
    // The message whose answer was cut off, waiting to be sent again.
    std::optional<QUuid> sendAgain;

    // The eleven phases in which work runs.
    [[nodiscard]] static bool isBusy(const DirectChatPhase& phase);
    // Busy, or messages wait in the queue: the row gets its panel and padding.
    [[nodiscard]] bool isActive() const { return isBusy(phase) || queueCount >= 1; }

    // "Work stopped: %@" with the run's reworded note while the chat needs review and the run
    // waits for the user with a note that says something; otherwise the phase's title.
    [[nodiscard]] QString title(const PhaseTexts& texts) const;
    [[nodiscard]] bool showsRunStrip() const;
    [[nodiscard]] LeadingMark leadingMark() const { return isBusy(phase) ? LeadingMark::Spinner : LeadingMark::Symbol; }
    [[nodiscard]] TitleTone titleTone() const;
    [[nodiscard]] bool showsAuditTag() const { return phase.kind == DirectChatPhase::Kind::Auditing; }
    [[nodiscard]] bool showsQueue() const { return queueCount >= 1; }
    [[nodiscard]] bool showsActivity() const { return activity && phase.kind == DirectChatPhase::Kind::Working; }
    [[nodiscard]] bool showsDegradation() const { return degradation && isBusy(phase); }
    [[nodiscard]] int horizontalPadding() const { return isActive() ? 10 : 0; }
    [[nodiscard]] int verticalPadding() const { return isActive() ? 8 : 4; }

    // At most this many lines of the activity and of the degradation note.
    static constexpr int kActivityLines = 2;
    static constexpr int kDegradationLines = 3;

    bool operator==(const SessionStatus&) const = default;
};

} // namespace orvane
