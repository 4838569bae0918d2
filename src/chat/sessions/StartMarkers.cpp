/*
 * Looks through an engine output for refusal markers in a fixed order, and on the first match
 * posts one notice and answers true. Where the refusal has a gate, the hold is set before the
 * notice goes out. Without a match nothing is touched and the answer is false.
 */
#include "chat/sessions/StartMarkers.h"

#include "agents/ClaudeCodeConfig.h"
#include "chat/gates/ChatHolds.h"
#include "engine/files/EngineOutput.h"
#include "model/common/UiText.h"

#include <QStringList>

namespace orvane {

StartMarkers::StartMarkers(ChatHolds& holds, PostSessionNotice post)
    : m_holds(holds)
    , m_post(std::move(post))
{
}

QString StartMarkers::engineExplanation(const QString& output)
{
    // For "start-refused=folder", "No such folder" and an empty last line, the first is dropped
    // and trimming removes the line feed left by the last, which gives "No such folder".
    QStringList kept;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("handshake-blocked=")) && !line.startsWith(QLatin1String("start-refused="))
            && !line.startsWith(QLatin1String("resume-refused=")))
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

bool StartMarkers::read(const QUuid& chatID, const QUuid& entryID, const QString& output)
{
    // Answers true even when no poster was given, so a marker counts as found whether or not its
    // notice could be shown.
    const auto notice = [&](const QString& text) {
        if (m_post)
            m_post(SessionNotice{chatID, text, std::nullopt, SessionNotice::Repair::None});
        return true;
    };

    if (EngineOutput::outputHasLine(output, QStringLiteral("handshake-blocked=login"))) {
        // Not logged in because the user told it not to use the key it found: that key is fine.
        if (ClaudeCodeConfig::isApiKeyRefusedIn(ClaudeCodeConfig::personalFile(), qEnvironmentVariable("ANTHROPIC_API_KEY"))) {
            // Same marker as a plain sign-out, but the recorded cause tells the two holds apart.
            m_holds.setSignInBlocked(chatID, SignInBlock{std::nullopt, entryID, SignInBlock::Cause::KeyRefused});
            return notice(uiText("Claude Code was told not to use the API key in its environment, so this was not "
                                 "sent. Let it use the key and send it again."));
        }
        m_holds.setSignInBlocked(chatID, SignInBlock{std::nullopt, entryID});
        return notice(uiText("Claude Code is not signed in on this Mac, so this was not sent. Sign in and send it again."));
    }
    if (EngineOutput::outputHasLine(output, QStringLiteral("handshake-blocked=declined")))
        return notice(uiText("Claude Code closed after its question at start was answered, so this was not sent. "
                             "Send it again and the question will come back."));
    if (const std::optional<QString> tool = EngineOutput::missingToolMarker(output)) {
        m_holds.setToolBlocked(chatID, *tool);
        return notice(uiText("%@ is not installed on this Mac, so this was not sent. Orvane needs it to run a chat.",
                             {*tool}));
    }
    if (EngineOutput::outputHasLine(output, QStringLiteral("start-refused=folder"))) {
        // An output with nothing but markers leaves an empty explanation, hence the fixed text.
        const QString explanation = engineExplanation(output);
        return notice(explanation.isEmpty() ? uiText("Corvathane did not start.") : explanation);
    }
    return false;
}

} // namespace orvane
