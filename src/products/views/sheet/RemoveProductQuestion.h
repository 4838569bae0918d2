#pragma once

#include <QUuid>
#include <QWidget>

namespace orvane {

class ChatModel;

// The question before a product is removed: its name, what happens to its chats, "Remove"
// and "Cancel". The content of the shell's sheet. Main thread only.
class RemoveProductQuestion final : public QWidget {
    Q_OBJECT
public:
    RemoveProductQuestion(ChatModel& model, const QUuid& productID, QWidget* parent = nullptr);

    // The shell's maker: the key is the product id's text; a product that is gone gets an
    // empty question that closes itself.
    [[nodiscard]] static QWidget* make(ChatModel& model, const QString& key, QWidget* parent);

    void remove();
    void cancel();

private:
    void close();

    ChatModel& m_model;
    QUuid m_productID;
    bool m_closing = false;
};

} // namespace orvane
