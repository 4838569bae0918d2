#pragma once

#include "chat/find/FindMark.h"

#include <QObject>

namespace orvane {

// What a conversation view hands down to every entry and block view inside it, at their
// construction: the find mark and whether the chat is only being read. One per conversation
// view; views outside a conversation have none and read the defaults (the empty mark,
// writable). Main thread only.
class ConversationContext final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] const FindMark& findMark() const { return m_findMark; }
    // An equal mark changes nothing and tells nobody.
    void setFindMark(FindMark mark);
    [[nodiscard]] bool chatReadOnly() const { return m_chatReadOnly; }
    void setChatReadOnly(bool readOnly);

signals:
    void findMarkChanged();
    void chatReadOnlyChanged(bool readOnly);

private:
    FindMark m_findMark;
    bool m_chatReadOnly = false;
};

} // namespace orvane
