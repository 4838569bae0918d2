#pragma once

#include "chat/find/FoldedByDefault.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/MarkedText.h"

#include <QAbstractButton>

class QLabel;

namespace orvane {

namespace kit {
class OrvaneButton;
}

// An error of the agent's turn on a red-tinted card; its text verbatim and selectable.
class ErrorBlock final : public cards::RoundedFrame {
    Q_OBJECT
public:
    ErrorBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    void setBlock(const QString& text, const std::optional<QString>& blockID, const std::optional<QUuid>& entryID);
    [[nodiscard]] MarkedText* textView() const { return m_text; }

private:
    EntryEnvironment m_environment;
    MarkedText* m_text;
};

// A block of a kind this version does not know: one line saying so, and its raw text behind
// "Show", with "Copy". Opens by itself while find's active hit lies in it.
class UnknownBlock final : public cards::RoundedFrame {
    Q_OBJECT
public:
    UnknownBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    void setBlock(const ConversationBlock& block, const std::optional<QUuid>& entryID);

    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] const FoldedByDefault& fold() const { return m_fold; }
    [[nodiscard]] QAbstractButton* toggleButton() const;
    [[nodiscard]] QAbstractButton* copyButton() const;
    [[nodiscard]] MarkedText* textView() const { return m_text; }

private:
    void refresh();
    [[nodiscard]] bool findHere() const;

    EntryEnvironment m_environment;
    ConversationBlock m_block;
    std::optional<QUuid> m_entryID;
    FoldedByDefault m_fold;
    bool m_shown = false;
    bool m_wasFindHere = false;
    kit::OrvaneButton* m_toggle;
    kit::OrvaneButton* m_copy;
    MarkedText* m_text;
};

} // namespace orvane
