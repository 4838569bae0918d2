#pragma once

#include "chat/views/entries/EntryOperations.h"

#include <QWidget>

class QLabel;

namespace orvane {

class ConversationContext;

// The row widget of one conversation entry: it hands the entry to the view of its kind and
// keeps that view while the kind stays the same, so its state (a typed answer, "Copied",
// folds) survives refreshes; the find mark and read-only state of the conversation's context
// redraw it. A task entry shows its work's card, when the task side hands one in. Main thread only.
class EntryView final : public QWidget {
    Q_OBJECT
public:
    // `context` may be absent (outside a conversation); `operations` outlives the view.
    EntryView(const ConversationEntry& entry, ConversationContext* context, EntryOperations& operations,
              QWidget* parent = nullptr);

    // The row factory the conversation view plugs in.
    [[nodiscard]] static EntryView* make(const ConversationEntry& entry, ConversationContext* context,
                                         EntryOperations& operations, QWidget* parent = nullptr);
    // The markdown the views of these entries, about to be made, will show is rendered on
    // workers meanwhile.
    static void renderAhead(const std::vector<const ConversationEntry*>& entries, EntryOperations& operations);

    void setEntry(const ConversationEntry& entry);
    [[nodiscard]] const ConversationEntry& entry() const { return m_entry; }
    // The view of the entry's kind; none for a task entry without a card.
    [[nodiscard]] QWidget* child() const { return m_child; }

private:
    void refresh();

    ConversationEntry m_entry;
    EntryEnvironment m_environment;
    std::optional<ConversationEntry::Kind> m_kind;
    QWidget* m_child = nullptr;
};

} // namespace orvane
