#pragma once

#include "chat/outcome/LeftOutSettings.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace orvane {

class ChatModel;
class ConversationOperations;

// Under the conversation's status, idle or working: the project settings the chat's Claude
// Code was started without (LeftOutSettings), with the button that takes them. While the take
// runs the button waits; a failure stays on the card, and a take that went through hides it
// until the engine notes another change. Main thread only.
class LeftOutSettingsRow final : public QWidget {
    Q_OBJECT
public:
    LeftOutSettingsRow(ChatModel& model, ConversationOperations& operations, QWidget* parent = nullptr);

    void setChat(const std::optional<QUuid>& chatID);
    // Reads the chat's note again.
    void refresh();

    [[nodiscard]] const std::optional<LeftOutSettings>& shown() const { return m_shown; }
    // The visible texts, top to bottom, the button's last; none while hidden.
    [[nodiscard]] QStringList texts() const;
    [[nodiscard]] QAbstractButton* takeButton() const { return m_take; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

signals:
    // Shown, hidden or grown: the conversation lays its tail out again.
    void shapeChanged();

private:
    void take();
    void redraw();

    ChatModel& m_model;
    ConversationOperations& m_operations;
    std::optional<QUuid> m_chatID;
    std::optional<LeftOutSettings> m_shown;
    // Per chat: the note whose take went through, and the last failure; the chat whose take
    // runs.
    QHash<QUuid, QString> m_taken;
    QHash<QUuid, QString> m_problems;
    std::optional<QUuid> m_taking;
    QWidget* m_card;
    QLabel* m_title;
    QLabel* m_files;
    QLabel* m_meaning;
    QLabel* m_problem;
    QAbstractButton* m_take;
};

} // namespace orvane
