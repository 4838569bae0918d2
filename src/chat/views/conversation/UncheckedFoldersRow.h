#pragma once

#include "chat/outcome/UncheckedFolders.h"

#include <QPointer>
#include <QUuid>
#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include <optional>


class QVBoxLayout;

namespace orvane {

class ChatModel;
class ChatState;
class ConversationOperations;

// Near the end of a conversation: the other folders the last answer changed without checks,
// each with its last result, "Open log", a check button and moving the chat there (after a
// confirmation). The report is reloaded when the chat, its busy state, its last entry or a
// check elsewhere changes. Main thread only.
class UncheckedFoldersRow final : public QWidget {
    Q_OBJECT
public:
    UncheckedFoldersRow(ChatModel& model, ChatState& state, ConversationOperations& operations,
                        QWidget* parent = nullptr);

    void setChat(const std::optional<QUuid>& chatID);
    // Reloads the report when the refresh key changed, and redraws.
    void refresh();

    [[nodiscard]] const std::optional<UncheckedFolders>& report() const { return m_report; }
    [[nodiscard]] QString refreshKey() const { return m_key; }
    // The texts shown, top to bottom (summary, results, progress and button titles).
    [[nodiscard]] QStringList shownTexts() const;
    [[nodiscard]] QList<QAbstractButton*> buttons() const;
    [[nodiscard]] QMessageBox* moveConfirmation() const { return m_confirmation; }
    // The log viewer last opened, if it is still open.
    [[nodiscard]] QWidget* logViewer() const { return m_logViewer; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

private:
    [[nodiscard]] bool busy() const;
    void rebuild();
    void addFolderLine(const UncheckedFolders::Folder& folder);
    void openLog(const UncheckedFolders::Folder& folder);
    void askMove(const UncheckedFolders::Folder& folder);
    void move(const UncheckedFolders::Folder& folder);

    ChatModel& m_model;
    ChatState& m_state;

    ConversationOperations& m_operations;
    std::optional<QUuid> m_chatID;
    QString m_key;
    int m_loadToken = 0;
    std::optional<UncheckedFolders> m_report;
    QWidget* m_block = nullptr;
    QVBoxLayout* m_layout;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QWidget> m_logViewer;
};

} // namespace orvane
