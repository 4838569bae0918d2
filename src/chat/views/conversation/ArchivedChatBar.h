#pragma once

#include "model/chat/Chat.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace orvane {

class ChatModel;

namespace kit {
class OrvaneButton;
}

// The bar shown in place of the composer while an archived chat is only being read: it says
// so and offers Unarchive. Its backdrop fades the entries that scroll under it and lets
// clicks through: the bar itself is only as large as its card for the pointer. Main thread only.
class ArchivedChatBar final : public QWidget {
    Q_OBJECT
public:
    ArchivedChatBar(ChatModel& model, Chat chat, QWidget* parent = nullptr);
    ~ArchivedChatBar() override;

    [[nodiscard]] const Chat& chat() const { return m_chat; }
    [[nodiscard]] kit::OrvaneButton* unarchiveButton() const { return m_button; }
    // Returns the chat to its product's list and opens it for writing.
    void unarchive();

    static constexpr int kMaximumWidth = 820;

    // The painted backdrop under the bar (a sibling that lets every click through).
    [[nodiscard]] QWidget* backdrop() const { return m_backdrop; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CardFrame;
    class Backdrop;
    void placeBackdrop();

    ChatModel& m_model;
    Chat m_chat;
    CardFrame* m_card;
    kit::OrvaneButton* m_button;
    QPointer<QWidget> m_backdrop;
};

} // namespace orvane
