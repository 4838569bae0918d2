#pragma once

#include "model/chat/Chat.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace orvane {

class ConversationStore;

namespace kit {
class OrvaneButton;
}

// The sheet that gives a chat a name of the user's own, or takes back the title of its
// first message. Saving renames through the store and closes; Cancel, Escape and the close
// button only close. Window-modal; main thread.
class RenameChatSheet final : public QDialog {
    Q_OBJECT
public:
    using Rename = std::function<void(const QUuid& chatID, const QString& title)>;

    RenameChatSheet(Chat chat, Rename rename, QWidget* parent = nullptr);
    RenameChatSheet(Chat chat, ConversationStore& store, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] QPushButton* suggestionButton() const { return m_use; }
    [[nodiscard]] kit::OrvaneButton* saveButton() const { return m_save; }
    [[nodiscard]] kit::OrvaneButton* cancelButton() const { return m_cancel; }
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();

    Chat m_chat;
    Rename m_rename;
    QLineEdit* m_field;
    QPushButton* m_use;
    kit::OrvaneButton* m_save;
    kit::OrvaneButton* m_cancel;
};

} // namespace orvane
