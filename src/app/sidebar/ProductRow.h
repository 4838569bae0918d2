#pragma once

#include "app/sidebar/ProductIconViews.h"
#include "app/sidebar/RowMarks.h"
#include "model/chat/Chat.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

class QMenu;

namespace orvane {
class ChatModel;
class SidebarModel;
}

namespace orvane::kit {
class IconButton;
class RowButton;
}

namespace orvane::app {

class PlainButton;

class ProductIconTile;
class ShellLabel;
class ShellState;

// A product's handle in the sidebar: its icon (a click opens the picker), its name and a
// mark for what the group does not show as rows (folded chats, automations), or the pin.
// Hovering swaps the mark for the actions menu and a new-chat button. Lives on its row
// button, so the row keeps its identity and hover across redraws. Main thread only.
class ProductRow final : public QObject {
    Q_OBJECT
public:
    ProductRow(SidebarModel& model, ShellState& shell, const QUuid& productID, QWidget* parent);

    [[nodiscard]] kit::RowButton* button() const { return m_button; }
    [[nodiscard]] static ProductRow* of(const QWidget* button);

    // Redraws from the model with the group's folded chats.
    void sync(const QList<Chat>& foldedChats);
    // The buttons' tips in the interface's language: once made and when the language changes,
    // not on every redraw of hundreds of groups.
    void syncTexts();
    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] RowMark mark() const { return m_mark; }
    [[nodiscard]] bool highlighted() const;
    [[nodiscard]] PlainButton* iconButton() const { return m_iconButton; }
    [[nodiscard]] ProductIconTile* tile() const { return m_tile; }
    [[nodiscard]] kit::IconButton* actionsButton() const { return m_actions; }
    [[nodiscard]] kit::IconButton* newChatButton() const { return m_newChat; }
    [[nodiscard]] ProductIconPicker* picker() const { return m_picker; }
    [[nodiscard]] bool choosingIcon() const { return !m_picker.isNull(); }

    // The product actions, the same in the context menu and the hover menu.
    void fillActions(QMenu* menu);
    void openPicker();
    void newChat();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovering(bool hovering);
    void showMark();

    SidebarModel& m_sidebar;
    ChatModel& m_model;
    ShellState& m_shell;
    QUuid m_productID;
    kit::RowButton* m_button;
    PlainButton* m_iconButton = nullptr;
    ProductIconTile* m_tile = nullptr;
    ShellLabel* m_name = nullptr;
    QWidget* m_spacer = nullptr;
    kit::IconButton* m_actions = nullptr;
    kit::IconButton* m_newChat = nullptr;
    QWidget* m_attention = nullptr;
    QWidget* m_failure = nullptr;
    QWidget* m_working = nullptr;
    QWidget* m_pin = nullptr;
    QPointer<ProductIconPicker> m_picker;
    bool m_hovering = false;
    RowMark m_mark = RowMark::None;
    QList<Chat> m_folded;
};

} // namespace orvane::app
