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

} // namespace orvane
