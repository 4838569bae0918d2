#pragma once

#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryOperations.h"

#include <QUuid>

class QBoxLayout;
class QLabel;

namespace orvane {

// The card under a message that something holds back (uncommitted changes, the project's
// tool servers, a too-big checkpoint): a caution wash with rounded corners, at most a
// message wide, its parts laid into `body()` inside the padding. It knows its message and
// chat, and whether the chat only reads (its answers do nothing then).
class HoldCard : public cards::RoundedFrame {
    Q_OBJECT
public:
    // Column: parts under each other, 9 apart; Row: side by side, 10 apart.
    enum class Flow { Column, Row };

protected:
    HoldCard(const QString& name, Flow flow, EntryEnvironment environment, const QUuid& entryID, const QUuid& chatID,
             QWidget* parent);

    // The symbol at the top left and two wrapping lines beside it: the title, and the
    // quieter line under it. Added to the top of a column.
    struct Header {
        QLabel* title;
        QLabel* subtitle;
    };
    Header addHeader(const QString& symbol);

    [[nodiscard]] QBoxLayout* body() const { return m_body; }
    [[nodiscard]] bool readOnly() const;

    EntryEnvironment m_environment;
    QUuid m_entryID;
    QUuid m_chatID;

private:
    QBoxLayout* m_body;
};

} // namespace orvane
