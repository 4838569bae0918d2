#pragma once

#include "chat/reports/OutcomeAction.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QMessageBox>
#include <QWidget>

#include <optional>

class QLabel;


namespace orvane {

class ChatModel;
class ConversationOperations;

namespace kit {
class OrvaneButton;
}

// The last row of a conversation: one button per result action the chat offers (merge,
// done, discard, reviewed, report), a confirmation before changes are thrown away, and the
// problem text of the last action that answered. While an action runs every button is
// disabled. Main thread only.
class ChatOutcomeActions final : public QWidget {
    Q_OBJECT
public:
    ChatOutcomeActions(ChatModel& model, ConversationOperations& operations, QWidget* parent = nullptr);

    // Reads the offered actions again; the problem text stays until the next answer.
    void setChat(const std::optional<QUuid>& chatID);
    void reload();

    [[nodiscard]] bool isWorking() const { return m_working; }
    [[nodiscard]] std::optional<QString> problem() const { return m_problem; }
    [[nodiscard]] QList<QAbstractButton*> buttons() const;
    [[nodiscard]] QLabel* problemLabel() const { return m_problemLabel; }
    // The open throw-away confirmation, if any.
    [[nodiscard]] QMessageBox* confirmation() const { return m_confirmation; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

private:
    void rebuild();
    void press(const OutcomeAction& action);
    void runCopyOperation(bool merge);
    void confirmDiscard();
    void answered(std::optional<QString> problem);
    void setWorking(bool working);

    ChatModel& m_model;
    ConversationOperations& m_operations;
    std::optional<QUuid> m_chatID;
    QList<OutcomeAction> m_actions;
    bool m_working = false;
    bool m_shown = false;
    std::optional<QString> m_problem;
    QWidget* m_group;
    QList<QPointer<QAbstractButton>> m_buttons;
    QLabel* m_problemLabel;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace orvane
