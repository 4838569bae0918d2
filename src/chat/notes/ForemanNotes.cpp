#include "chat/notes/ForemanNotes.h"

#include "chat/ChatState.h"
#include "core/ChatModel.h"
#include "persistence/ConversationStore.h"

#include <QRegularExpression>

namespace orvane {

ForemanNotes::ForemanNotes(ChatModel& model, const ChatState& state)
    : m_model(model)
    , m_state(state)
{
}

void ForemanNotes::postForemanMessage(const QString& text, const std::optional<QUuid>& productID,
                                      const std::optional<QUuid>& proposalID)
{
    std::optional<QUuid> target = productID;
    if (!target)
        target = m_state.conversationTarget();

    if (!target && m_model.route().kind == Route::Kind::Product)
        target = m_model.route().id;
    if (!target || target->isNull())
        return;
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = *target;
    entry.kind = ConversationEntry::Kind::Foreman;
    entry.at = m_model.now();
    entry.text = text;
    entry.tone = ConversationEntry::Tone::Neutral;
    entry.proposalID = proposalID;
    m_model.conversations().append(std::move(entry));
}

QString ForemanNotes::firstLine(const QString& text)
{
    // Line feed, vertical tab, form feed, carriage return, next line, line and paragraph
    // separators; a CR LF pair leaves only an empty piece between them, which is dropped.
    static const QRegularExpression breaks(QStringLiteral("[\\x{000A}\\x{000B}\\x{000C}\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    const QStringList pieces = text.trimmed().split(breaks, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first();
}

} // namespace orvane
