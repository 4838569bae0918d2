#pragma once

#include "app/sidebar/RowMarks.h"
#include "model/chat/Chat.h"
#include "model/run/AutomationRun.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class QMenu;


namespace orvane {
class ChatModel;
}

namespace orvane::kit {
class IconButton;
class RowButton;
}

namespace orvane::app {

class ShellLabel;
class ShellState;
class SymbolGlyph;

// The sidebar's rows of one chat. Each lives on its row button (a child found with `of`),
// so the product group keeps the button by chat id and a redraw keeps hover and an open
// archive question. Every action is a model call. Main thread only.
class ChatRowBase : public QObject {
    Q_OBJECT
public:
    enum class Kind { Chat, Run, Archived };

    [[nodiscard]] kit::RowButton* button() const { return m_button; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const Chat& chat() const { return m_chat; }
    [[nodiscard]] RowMark mark() const { return m_mark; }
    [[nodiscard]] static ChatRowBase* of(const QWidget* button);

    // The context menu's items.
    virtual void fillMenu(QMenu* menu) = 0;

protected:
    ChatRowBase(Kind kind, ChatModel& model, const Chat& chat, int leading, int spacing, QWidget* parent);
    void showMark(RowMark mark, bool hidden = false);
    ShellLabel* title() const { return m_title; }

    ChatModel& m_model;
    Chat m_chat;
    kit::RowButton* m_button;
    ShellLabel* m_title = nullptr;
    QWidget* m_attention = nullptr;
    QWidget* m_failure = nullptr;
    QWidget* m_working = nullptr;
    RowMark m_mark = RowMark::None;

private:
    Kind m_kind;
};

// An ordinary chat: title, pin mark and state mark; pin and archive buttons on hover.
class ChatRow final : public ChatRowBase {
    Q_OBJECT
public:
    ChatRow(ChatModel& model, ShellState& shell, const Chat& chat, QWidget* parent);
    void sync(const Chat& chat, bool selected);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] bool confirmingArchive() const { return !m_question.isNull(); }
    [[nodiscard]] QMessageBox* archiveQuestion() const { return m_question; }
    // The hover buttons: none until the row is first hovered.
    [[nodiscard]] kit::IconButton* pinButton() const { return m_pinButton; }
    [[nodiscard]] kit::IconButton* archiveButton() const { return m_archiveButton; }
    [[nodiscard]] bool showsPinMark() const;

    void fillMenu(QMenu* menu) override;
    // Asks before archiving; the question stays open across redraws.
    void askToArchive();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovering(bool hovering);
    void makeHoverButtons();
    void syncLook();

    ShellState& m_shell;
    bool m_hovering = false;
    bool m_selected = false;
    QWidget* m_spacer = nullptr;
    SymbolGlyph* m_pinMark = nullptr;
    kit::IconButton* m_pinButton = nullptr;
    kit::IconButton* m_pinnedButton = nullptr;
    kit::IconButton* m_archiveButton = nullptr;
    QPointer<QMessageBox> m_question;
};

// The chat of one automation run: clock glyph, title and the run's mark.
class AutomationChatRow final : public ChatRowBase {
    Q_OBJECT
public:
    AutomationChatRow(ChatModel& model, const Chat& chat, QWidget* parent);
    void sync(const Chat& chat, const std::optional<AutomationRun>& run, bool waiting, bool selected);
    void fillMenu(QMenu* menu) override;
    void open();

private:
    SymbolGlyph* m_clock = nullptr;
    std::optional<AutomationRun> m_run;
};

// An archived chat: opens for reading, or unarchives.
class ArchivedChatRow final : public ChatRowBase {
    Q_OBJECT
public:
    ArchivedChatRow(ChatModel& model, const Chat& chat, QWidget* parent);
    void sync(const Chat& chat, bool selected);
    void fillMenu(QMenu* menu) override;
    void unarchive();
};

} // namespace orvane::app
