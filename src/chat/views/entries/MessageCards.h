#pragma once

#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/MessageLayout.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHash>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace orvane {

// The start-gate and setup-help cards' conditions. Pure; any thread.
namespace GateCards {
// Sets the card flags of `facts` from the chat's blocks; a card needs a user message with a
// chat, most of them a failed one; the sign-in card only names its held message.
void fill(MessageLayout::Facts& facts, const ConversationEntry& entry, const ChatGates& gates);
// The missing-tool card's text and its package (none: no button).
struct ToolHelp {
    QString text;
    std::optional<QString> package;
};
[[nodiscard]] ToolHelp toolHelp(const QString& tool);
// The foreman's line after "Not now"; the same in every interface language.
[[nodiscard]] QString cancelLine();
} // namespace GateCards

// The shared frame of the cards under a held message: a symbol, one text or a text over a
// detail line, a flexible space and the card's button.
class GateCard final : public QFrame {
    Q_OBJECT
public:
    enum class Frame { Wash, Band, SignIn };
    struct Content {
        QString symbol;
        QString text;
        // Under the text, smaller: a note (wrapping) or a detail (one line, cut at its head).
        std::optional<QString> note;
        std::optional<QString> detail;
        bool detailSelectable = false;
        bool detailWraps = false;
        std::optional<QString> button;
        bool buttonCheckmark = false;
        Frame frame = Frame::Wash;
    };
    GateCard(const Content& content, QWidget* parent = nullptr);
    [[nodiscard]] QAbstractButton* button() const { return m_button; }
    [[nodiscard]] Frame frame() const { return m_frame; }
    [[nodiscard]] QStringList texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Frame m_frame;
    QAbstractButton* m_button = nullptr;
};

// What stands under a message after its delivery row, in the fixed order: each item's widget
// is kept while its item and its words stay the same. Items whose views live elsewhere come
// from `setRowFactory`.
class MessageCards final : public QWidget {
    Q_OBJECT
public:
    using RowFactory = std::function<QWidget*(MessageLayout::Item, const ConversationEntry&, QWidget* parent)>;

    MessageCards(EntryEnvironment environment, QWidget* parent = nullptr);
    void setRowFactory(RowFactory factory) { m_rowFactory = std::move(factory); }
    void setEntry(const ConversationEntry& entry, const std::vector<MessageLayout::Item>& items, const ChatGates& gates,
                  std::optional<QUuid> proposalID);

    [[nodiscard]] QWidget* itemView(MessageLayout::Item item) const { return m_views.value(int(item)); }
    [[nodiscard]] QList<QWidget*> views() const;

private:
    [[nodiscard]] QWidget* make(MessageLayout::Item item, const QString& key);
    [[nodiscard]] QString keyFor(MessageLayout::Item item) const;
    [[nodiscard]] bool readOnly() const;
    void answerProposal(bool confirm);
    // The repair row follows its repair in place.
    void refreshRepairRow(QWidget* view);

    EntryEnvironment m_environment;
    RowFactory m_rowFactory;
    ConversationEntry m_entry;
    ChatGates m_gates;
    std::optional<QUuid> m_proposalID;
    QVBoxLayout* m_layout;
    QHash<int, QWidget*> m_views;
    QHash<int, QString> m_keys;
};

} // namespace orvane
