#include "chat/find/ConversationContext.h"

namespace orvane {

void ConversationContext::setFindMark(FindMark mark)
{
    if (mark == m_findMark)
        return;
    m_findMark = std::move(mark);
    emit findMarkChanged();
}

void ConversationContext::setChatReadOnly(bool readOnly)
{
    if (readOnly == m_chatReadOnly)
        return;
    m_chatReadOnly = readOnly;
    emit chatReadOnlyChanged(readOnly);
}

ConversationContext* ConversationContext::of(const QObject* object)
{
    // The conversation view keeps its context as a direct child, so every view below it
    // finds the context among the children of one of its ancestors.
    for (const QObject* o = object; o; o = o->parent()) {
        if (auto* context = o->findChild<ConversationContext*>(QString(), Qt::FindDirectChildrenOnly))
            return context;
    }
    return nullptr;
}

bool ConversationContext::readOnlyFor(const QObject* object)
{
    const ConversationContext* context = of(object);
    return context && context->chatReadOnly();
}

} // namespace orvane
