#pragma once

#include "chat/views/entries/EntryOperations.h"
#include "prose/views/ProseMatches.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace orvane {

class BlockStack;
class MarkdownProse;

// An answer Codex gave in a chat that runs on Codex: a "C" header with the time, then its
// blocks (when any is worth showing) or its markdown text, set off by a thin accent bar.
// Updated in place; it holds no state of its own.
class CodexMessageEntry final : public QWidget {
    Q_OBJECT
public:
    CodexMessageEntry(EntryEnvironment environment, QWidget* parent = nullptr);
    void setEntry(const ConversationEntry& entry);
    // The markdown texts its view of `entry` shows whole.
    [[nodiscard]] static QStringList markdownShown(const ConversationEntry& entry);

    [[nodiscard]] QString headerText() const;
    [[nodiscard]] BlockStack* blocks() const { return m_blocks; }
    [[nodiscard]] MarkdownProse* prose() const { return m_prose; }
    // The find request the prose got last; none while drawing blocks.
    [[nodiscard]] const std::optional<ProseFindRequest>& find() const { return m_find; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EntryEnvironment m_environment;
    ConversationEntry m_entry;
    QLabel* m_time;
    QWidget* m_content;
    BlockStack* m_blocks = nullptr;
    MarkdownProse* m_prose = nullptr;
    std::optional<ProseFindRequest> m_find;
};

// A short note the application wrote into the chat: a dot in the entry's tone, the text as
// written and the time at the trailing edge.
class EventEntry final : public QWidget {
    Q_OBJECT
public:
    EventEntry(EntryEnvironment environment, QWidget* parent = nullptr);
    void setEntry(const ConversationEntry& entry);

    [[nodiscard]] QLabel* text() const { return m_text; }
    [[nodiscard]] QLabel* time() const { return m_time; }
    [[nodiscard]] QColor dotColor() const;

private:
    class Dot;
    EntryEnvironment m_environment;
    Dot* m_dot;
    QLabel* m_text;
    QLabel* m_time;
};

// A decision recorded in the chat: a green card with a flag, the eyebrow "Decision" and the
// entry's text (the record's items are not drawn here).
class DecisionEntry final : public QWidget {
    Q_OBJECT
public:
    explicit DecisionEntry(QWidget* parent = nullptr);
    void setEntry(const ConversationEntry& entry);

    [[nodiscard]] QLabel* eyebrow() const { return m_eyebrow; }
    [[nodiscard]] QLabel* text() const { return m_text; }

private:
    QLabel* m_eyebrow;
    QLabel* m_text;
};

} // namespace orvane
