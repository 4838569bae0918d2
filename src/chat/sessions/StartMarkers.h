#pragma once

#include "chat/sessions/SessionNotice.h"

#include <QString>
#include <QUuid>

namespace orvane {

class ChatHolds;

// The engine's refusal markers that concern the user's own machine, read from a start's or
// a relay's output: Claude Code signed out, its start-up question answered the wrong way, a
// missing tool, a refused folder. Each becomes a notice in the chat (no error key, no
// repair); the sign-in and missing-tool refusals also hold the chat behind their gate.
// Markers are whole lines: a longer line that begins with one is not it. Main thread.
class StartMarkers final {
public:
    StartMarkers(ChatHolds& holds, PostSessionNotice post);

    // True when a marker was found and its notice posted; the first of the four in the
    // order above decides. The entry is the user message that was not sent.
    bool read(const QUuid& chatID, const QUuid& entryID, const QString& output);

    // The engine's own words in an output: every line that is not a refusal marker, in order,
    // joined with line feeds and trimmed.
    [[nodiscard]] static QString engineExplanation(const QString& output);

private:
    ChatHolds& m_holds;
    PostSessionNotice m_post;
};

} // namespace orvane
