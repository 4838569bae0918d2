/*
 * Decides what the rename sheet offers and accepts, from the chat and the typed text alone.
 */
#include "chat/controls/RenameSuggestion.h"

#include "model/common/UiText.h"

namespace orvane {

std::optional<QString> RenameSuggestion::suggestion(const Chat& chat, const QString& title)
{
    if (chat.firstMessage.isEmpty())
        return std::nullopt;
    QString suggested = Chat::suggestedTitle(chat.firstMessage);
    // The match is exact, so a title differing only in case or spacing still gets the offer.
    if (suggested == title)
        return std::nullopt;
    return suggested;
}

bool RenameSuggestion::canSave(const QString& title)
{
    return !title.trimmed().isEmpty();
}

QString RenameSuggestion::useText(const QString& suggestion)
{
    return uiText("Use “%@”", {suggestion});
}

} // namespace orvane
