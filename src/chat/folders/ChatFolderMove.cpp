#include "chat/folders/ChatFolderMove.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

#include <QStringList>

namespace orvane {

QString ChatFolderMove::Line::quoted() const
{
    const QString label = mine ? uiText("Me") : uiText("You");
    QStringList pieces = text.split(QLatin1Char('\n'));
    for (QString& piece : pieces)
        piece.prepend(QStringLiteral("> "));
    return QStringLiteral("**") + label + QStringLiteral(":**\n") + pieces.join(QLatin1Char('\n'));
}

QString ChatFolderMove::message(Refusal refusal)
{
    switch (refusal) {
    case Refusal::AgentWorking:
        return uiText("The agent is still working in this chat. Change the folder once it has finished.");
    case Refusal::SeparateCopy:
        return uiText("This chat works in a separate copy of its folder, so its folder cannot be changed.");
    case Refusal::AutomationRun:
        return uiText("An automation's run works in the automation's folder.");
    }
    return {};
}

ChatFolderMove::Plan ChatFolderMove::plan(const std::optional<QUuid>& currentProjectID,
                                          const std::optional<QUuid>& targetProjectID, Conversation conversation)
{
    if (currentProjectID == targetProjectID)
        return Plan::Unchanged;
    return conversation == Conversation::Started ? Plan::Move : Plan::Rebind;
}

std::vector<ChatFolderMove::Line> ChatFolderMove::lines(const QList<ConversationEntry>& entries)
{
    using Kind = ConversationEntry::Kind;
    std::vector<Line> all;
    for (const ConversationEntry& entry : entries) {
        if (entry.hiddenNotice.value_or(false))
            continue;
        if (entry.kind != Kind::User && entry.kind != Kind::Foreman && entry.kind != Kind::Codex)
            continue;
        const bool mine = entry.kind == Kind::User;
        QString text = entry.text.trimmed();
        if (text.isEmpty() && !mine) {
            QStringList parts;
            for (const ConversationBlock& block : entry.blocks) {
                if (block.kind == ConversationBlock::Kind::Markdown)
                    parts.append(block.text);
            }
            text = parts.join(QStringLiteral("\n\n")).trimmed();
        }
        if (text.isEmpty())
            continue;
        all.push_back(Line{mine, UserCharacters::capped(text, kMaxLineCharacters, u"…")});
    }
    if (static_cast<qsizetype>(all.size()) > kMaxLines)
        all.erase(all.begin(), all.end() - kMaxLines);

    std::vector<qsizetype> sizes;
    qsizetype total = 0;
    for (const Line& line : all) {
        sizes.push_back(UserCharacters::count(line.text));
        total += sizes.back();
    }
    std::size_t first = 0;
    while (all.size() - first > 1 && total > kMaxTotalCharacters) {
        total -= sizes[first];
        ++first;
    }
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first));
    return all;
}

QString ChatFolderMove::handoffText(const QString& originPath, const QString& newPath, const std::vector<Line>& lines)
{
    const auto ticked = [](const QString& path) { return QLatin1Char('`') + path + QLatin1Char('`'); };
    QStringList parts;
    parts.append(uiText("This chat was moved from the folder %@ to %@, so you are starting a new session here.",
                        {ticked(originPath), ticked(newPath)}));
    if (!lines.empty()) {
        parts.append(uiText("The last messages of this chat, so you know what we were working on:"));
        QStringList quoted;
        for (const Line& line : lines)
            quoted.append(line.quoted());
        parts.append(quoted.join(QStringLiteral("\n\n")));
    }
    parts.append(uiText("My new message:"));
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace orvane
