#pragma once

#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/BubbleText.h"
#include "chat/views/entries/MarkedText.h"
#include "chat/views/entries/MessageLayout.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace orvane {

class BlockStack;
namespace cards {
class RoundedFrame;
}
class MessageCards;
class MarkdownProse;

namespace kit {
enum class Symbol;
}

// The small button of a message's delivery actions and of the take-back control: a symbol
// and a title in the secondary text colour, a faint fill while hovered or pressed.
class DeliveryActionButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit DeliveryActionButton(QWidget* parent = nullptr);
    void setContent(const QString& title, std::optional<kit::Symbol> symbol, const QString& help);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<kit::Symbol> m_symbol;
    bool m_hovering = false;
};

// One message of the user or the foreman: the header with speaker and time, the blocks, the
// user's bubble or the foreman's prose, the attachments and, for the user's own messages, the
// delivery row with "Send again" and "Copy" and the take-back control over the bubble.
// Updated in place by `setEntry`; "Copied" and hovering live as long as the widget.
class MessageEntry final : public QWidget {
    Q_OBJECT
public:
    MessageEntry(EntryEnvironment environment, QWidget* parent = nullptr);
    void setEntry(const ConversationEntry& entry);
    // The markdown texts its view of `entry` shows whole.
    [[nodiscard]] static QStringList markdownShown(const ConversationEntry& entry);
    [[nodiscard]] const ConversationEntry& entry() const { return m_entry; }

    [[nodiscard]] bool isUser() const { return m_entry.kind == ConversationEntry::Kind::User; }
    [[nodiscard]] std::vector<MessageLayout::Item> items() const { return m_items; }
    [[nodiscard]] MessageLayout::Content contentKind() const { return m_contentKind; }
    [[nodiscard]] QString headerText() const;
    [[nodiscard]] QString deliveryText() const;
    // The user's text in its card, faint and struck through once the message was replaced;
    // its text edit made now if the text was only drawn so far.
    [[nodiscard]] MarkedText* bubble() const { return m_bubbleText ? m_bubbleText->view() : nullptr; }
    [[nodiscard]] MarkdownProse* prose() const { return m_prose; }
    [[nodiscard]] BlockStack* blocks() const { return m_blocks; }
    // Null until the message has a delivery to show.
    [[nodiscard]] DeliveryActionButton* resendButton() const { return m_resend; }
    [[nodiscard]] DeliveryActionButton* copyButton() const { return m_copy; }
    [[nodiscard]] DeliveryActionButton* takeBackButton() const { return m_takeBack; }
    [[nodiscard]] QWidget* bubbleRow() const { return m_bubbleRow; }
    [[nodiscard]] MessageCards* cards() const { return m_cards; }
    [[nodiscard]] bool copied() const { return m_copied; }
    // How long "Copied" shows (2 s).
    void setCopiedDuration(int milliseconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // The attachments line and the delivery row, made when first shown: most messages have
    // neither.
    void makeAttachments();
    void makeDelivery();
    void refreshTakeBack();
    void copyText();
    [[nodiscard]] bool readOnly() const;

    EntryEnvironment m_environment;
    ConversationEntry m_entry;
    std::vector<MessageLayout::Item> m_items;
    MessageLayout::Content m_contentKind = MessageLayout::Content::None;
    bool m_copied = false;
    bool m_hovering = false;

    QVBoxLayout* m_layout;
    QWidget* m_header;
    QWidget* m_avatar = nullptr;
    QLabel* m_name;
    QLabel* m_time;
    QLabel* m_worked;
    QWidget* m_content = nullptr;
    QWidget* m_bubbleRow = nullptr;
    cards::RoundedFrame* m_bubbleCard = nullptr;
    BubbleText* m_bubbleText = nullptr;
    DeliveryActionButton* m_takeBack = nullptr;
    MarkdownProse* m_prose = nullptr;
    BlockStack* m_blocks = nullptr;
    QLabel* m_attachments = nullptr;
    QWidget* m_delivery = nullptr;
    QLabel* m_deliverySymbol = nullptr;
    QLabel* m_deliveryLabel = nullptr;
    QLabel* m_deliveryDot = nullptr;
    QLabel* m_deliveryHint = nullptr;
    DeliveryActionButton* m_resend = nullptr;
    DeliveryActionButton* m_copy = nullptr;
    QTimer* m_copiedTimer;
    MessageCards* m_cards;
};

} // namespace orvane
