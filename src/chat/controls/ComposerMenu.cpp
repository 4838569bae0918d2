/*
 * Works out from the draft, the listed commands and key presses which rows the slash-command menu
 * has, which one is highlighted and how tall it is, and picks the send button's face. The menu
 * object keeps only the highlight and the dismissal, so the caller filters with matching() and
 * passes the resulting count to shown(), handleKey() and clamp(). A new listing can shorten the
 * rows, which is why clamp() has to follow it.
 */
#include "chat/controls/ComposerMenu.h"

#include "model/common/UiText.h"

#include <QKeySequence>

#include <algorithm>

namespace orvane {

int ComposerMenu::height(qsizetype rows)
{
    const int n = int(std::min<qsizetype>(rows, kVisibleRows));
    if (n <= 0)
        return 0;
    // Three rows give 138 + 4 + 12 = 154; seven or more stay at 322 + 12 + 12 = 346.
    return kRowHeight * n + kRowSpacing * (n - 1) + 2 * kInnerMargin;
}

QString ComposerMenu::chosenDraft(const ClaudeSlashCommand& command)
{
    return QLatin1Char('/') + command.name + QLatin1Char(' ');
}

std::vector<ClaudeSlashCommand> ComposerMenu::matching(const std::vector<ClaudeSlashCommand>& commands,
                                                       const QString& draft)
{
    const auto word = SlashCommandCatalog::commandWord(draft);
    if (!word)
        return {};
    return SlashCommandCatalog::matching(commands, *word);
}

QString ComposerMenu::rootsKey(const SlashCommandCatalog::Roots& roots)
{
    // The "-" holds the first line when there is no primary project; without it, a lone added
    // folder would read the same as a lone primary one.
    QStringList parts{roots.primaryProject.value_or(QStringLiteral("-"))};
    parts += roots.addedProjects;
    return parts.join(QLatin1Char('\n'));
}

ComposerMenu::KeyUse ComposerMenu::handleKey(ComposerAutocompleteKey key, Focus focus, qsizetype matchingCount)
{
    // A hidden menu reports the key as unused. Past this check there is at least one match, so the
    // last row is 0 or more.
    if (!shown(focus, matchingCount))
        return {};
    const int last = int(matchingCount) - 1;
    switch (key) {
    case ComposerAutocompleteKey::Previous:
        m_selection = std::max(m_selection - 1, 0);
        return {true, std::nullopt};
    case ComposerAutocompleteKey::Next:
        m_selection = std::min(m_selection + 1, last);
        return {true, std::nullopt};
    case ComposerAutocompleteKey::Complete:
        return {true, m_selection};
    case ComposerAutocompleteKey::Dismiss:
        m_dismissed = true;
        return {true, std::nullopt};
    }
    return {};
}

bool ComposerMenu::draftChanged(const QString& oldText, const QString& newText)
{
    m_selection = 0;
    m_dismissed = false;
    // Going from "/" to "/r" only narrows the list already asked for, so no second listing starts.
    if (SlashCommandCatalog::commandWord(oldText))
        return false;
    return SlashCommandCatalog::commandWord(newText).has_value();
}

void ComposerMenu::clamp(qsizetype matchingCount)
{
    // With 5 highlighted and three matches left this gives 2; with no matches it gives 0, not -1.
    m_selection = std::min(m_selection, std::max(int(matchingCount) - 1, 0));
}

bool SendButtonFace::canSend(const QString& draft, qsizetype attachmentCount)
{
    return !draft.trimmed().isEmpty() || attachmentCount > 0;
}

SendButtonFace SendButtonFace::of(Activity activity, Draft draft, Stop stop, Sending sending)
{
    // Busy wins over the draft: even a sendable one shows Stop, greyed once a stop is under way.
    if (activity == Activity::Busy)
        return {Kind::Stop, stop == Stop::None, uiText("Stop the answer")};
    // The keys by the names this desktop gives them (Qt's own, in the interface language):
    // a Linux keyboard has Alt, not ⌥.
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination).toString(QKeySequence::NativeText); };
    const QString help = uiText("Send (%@) · New line (%@ or %@)",
                                {key(Qt::Key_Enter), key(Qt::SHIFT | Qt::Key_Enter), key(Qt::ALT | Qt::Key_Enter)});
    if (draft == Draft::Sendable)
        return {Kind::Send, sending == Sending::Allowed, help};
    return {Kind::Nothing, false, help};
}

} // namespace orvane
