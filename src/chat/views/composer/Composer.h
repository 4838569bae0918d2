#pragma once

#include "agents/catalogue/ClaudeSlashCommand.h"
#include "chat/controls/ComposerMenu.h"
#include "chat/views/composer/SlashCommandMenu.h"
#include "model/chat/Attachment.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace orvane {

class ClosedComposer;
class ComposerServices;
class MessageEditor;
class RunControl;
class PipelinePicker;
class ComposerDictation;
class DictationControls;
class WhereItWorksControl;

// The round send button: an arrow while there is something to send, a stop square while the
// chat's answer runs.
class SendButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SendButton(QWidget* parent = nullptr);
    void setFace(const SendButtonFace& face);
    [[nodiscard]] const SendButtonFace& face() const { return m_face; }
    [[nodiscard]] QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SendButtonFace m_face;
};

// The input card at the bottom of a product's conversation: the waiting attachments, the
// message editor, the controls of what the next message runs on and the send (or stop)
// button, with the slash-command menu laid over the conversation above it. Draft and
// attachments live in the model under the chat key, so they survive this widget and follow
// the open chat; only view state is kept here. Main thread only.
class Composer final : public QWidget {
    Q_OBJECT
public:
    Composer(ComposerServices& services, QUuid productID, QWidget* parent = nullptr);
    ~Composer() override;

    [[nodiscard]] const QUuid& productID() const { return m_productID; }
    [[nodiscard]] MessageEditor* editor() const { return m_editor; }
    [[nodiscard]] SlashCommandMenu* menu() const { return m_menu; }
    [[nodiscard]] SendButton* sendButton() const { return m_send; }
    [[nodiscard]] ClosedComposer* closedComposer() const { return m_closed; }
    [[nodiscard]] QWidget* card() const { return m_card; }
    [[nodiscard]] RunControl* runControl() const { return m_runControl; }
    [[nodiscard]] WhereItWorksControl* whereItWorks() const { return m_where; }
    [[nodiscard]] PipelinePicker* pipelinePicker() const { return m_pipeline; }
    // The microphone and its indicators, over the product's recorder in the model; none
    // until the model's dictation is given.
    void setDictation(ComposerDictation* dictation);
    [[nodiscard]] DictationControls* dictationControls() const { return m_dictation; }
    [[nodiscard]] QLabel* placeholder() const { return m_placeholder; }
    [[nodiscard]] QWidget* attachmentRow() const { return m_attachmentRow; }
    [[nodiscard]] QLabel* hintLabel() const { return m_hint; }
    [[nodiscard]] bool menuShown() const;
    [[nodiscard]] int commandSelection() const { return m_menuState.selection(); }
    [[nodiscard]] const std::vector<ClaudeSlashCommand>& slashCommands() const { return m_commands; }
    [[nodiscard]] std::vector<ClaudeSlashCommand> matchingCommands() const;

    void send();
    void sendOrStop();
    bool handleAutocompleteKey(ComposerAutocompleteKey key);
    void chooseCommand(int index);
    void chooseFilesToAttach();
    void reloadSlashCommands();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void setFocused(bool focused);
    void draftChanged(const QString& oldText, const QString& newText);
    void rebuildAttachments(const QList<Attachment>& attachments);
    void updateMenu();
    void placeMenu();
    [[nodiscard]] QUuid key() const;
    [[nodiscard]] std::optional<QUuid> openChat() const;

    ComposerServices& m_services;
    QUuid m_productID;
    QWidget* m_card;
    ClosedComposer* m_closed;
    QWidget* m_attachmentRow;
    QScrollArea* m_attachmentScroll;
    QHBoxLayout* m_chips;
    MessageEditor* m_editor;
    QLabel* m_placeholder;
    RunControl* m_runControl;
    PipelinePicker* m_pipeline;
    WhereItWorksControl* m_where;
    QLabel* m_dot;
    QLabel* m_hint;
    SendButton* m_send;
    QHBoxLayout* m_controls = nullptr;
    DictationControls* m_dictation = nullptr;
    QPointer<SlashCommandMenu> m_menu;

    bool m_focused = false;
    std::vector<ClaudeSlashCommand> m_commands;
    ComposerMenu m_menuState;
    QString m_shownDraft;
    std::optional<QUuid> m_shownKey;
    std::optional<QString> m_rootsKey;
    QList<Attachment> m_shownAttachments;
};

} // namespace orvane
