#pragma once

#include "chat/phase/DirectChatPhase.h"
#include "model/chat/NowLine.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;
class TimeWords;

// The words and symbols of a chat's status row: the phase's title and symbol, the line on
// peer agents reading the work, the composer's hint, the engine's degradation note and the
// worker's current activity. Pure reads; the present comes from the model's clock, so a
// dated title turns into its "is back" text on the first redraw after the date.
// Main thread only.
class PhaseTexts final {
public:
    // `words` formats hours and day labels (the process's own when none is given).
    explicit PhaseTexts(ChatModel& model, const TimeWords* words = nullptr);

    [[nodiscard]] QString phaseTitle(const DirectChatPhase& phase) const;
    [[nodiscard]] static QString phaseSymbol(const DirectChatPhase& phase);
    [[nodiscard]] QString peerReadingText(const PeerReading& reading) const;
    [[nodiscard]] QString sinceText(const QDateTime& since) const;
    [[nodiscard]] QString composerHint(const std::optional<QUuid>& chatID) const;
    [[nodiscard]] std::optional<QString> chatStatusNote(const std::optional<QUuid>& chatID) const;
    [[nodiscard]] std::optional<NowLine> chatNowLine(const std::optional<QUuid>& chatID) const;

    // Whole minutes and seconds between the two moments ("%d:%02d"), never folded into
    // hours; a moment in the future or less than a second ago gives "0:00".
    [[nodiscard]] static QString elapsed(const QDateTime& since, const QDateTime& now);

private:
    [[nodiscard]] const TimeWords& words() const;

    ChatModel& m_model;
    const TimeWords* m_words;
};

} // namespace orvane
