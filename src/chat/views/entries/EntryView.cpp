/*
 * Holds one conversation entry and shows it through a single child widget chosen by the entry's
 * kind. setEntry stores the entry and calls refresh, which replaces the child only if the new kind
 * needs another widget and otherwise hands the entry to the present one; changes of the find mark
 * or the read-only state run the same refresh. renderAhead works without a view: it collects the
 * markdown of message entries and passes it on to be rendered before the rows ask for it.
 */
#include "chat/views/entries/EntryView.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/QuestionEntry.h"
#include "chat/views/entries/ReportEntry.h"
#include "chat/views/entries/SmallEntries.h"
#include "kit/Theme.h"
#include "prose/views/MarkdownProse.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

EntryView::EntryView(const ConversationEntry& entry, ConversationContext* context, EntryOperations& operations,
                     QWidget* parent)
    : QWidget(parent)
    , m_environment{&operations, context}
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (context) {
        connect(context, &ConversationContext::findMarkChanged, this, &EntryView::refresh);
        connect(context, &ConversationContext::chatReadOnlyChanged, this, &EntryView::refresh);
        // A context that goes first leaves the rows with the defaults.
        // The rows are made afresh on the next turn of the event loop: a context goes with the
        // whole conversation, whose widgets must not gain new children while they are torn down.
        connect(context, &QObject::destroyed, this, [this] {
            // Cleared at once, so a refresh before the next turn cannot use the dead context. The
            // timer is bound to this row and does not fire if the row goes first. Resetting m_kind
            // makes refresh build a new child although the family has not changed.
            m_environment.context = nullptr;
            QTimer::singleShot(0, this, [this] {
                m_kind.reset();
                refresh();
            });
        });
    }
    // Builds the first child, as m_kind is still unset.
    setEntry(entry);
}

EntryView* EntryView::make(const ConversationEntry& entry, ConversationContext* context, EntryOperations& operations,
                           QWidget* parent)
{
    return new EntryView(entry, context, operations, parent);
}

void EntryView::renderAhead(const std::vector<const ConversationEntry*>& entries, EntryOperations& operations)
{
    QList<MarkdownProse::Ahead> texts;
    for (const ConversationEntry* entry : entries) {
        QStringList shown;
        switch (entry->kind) {
        case ConversationEntry::Kind::User:
        case ConversationEntry::Kind::Foreman:
            shown = MessageEntry::markdownShown(*entry);
            break;
        case ConversationEntry::Kind::Codex:
            shown = CodexMessageEntry::markdownShown(*entry);
            break;
        default:
            break;
        }
        // Kinds without markdown skip the lookup of the folders.
        if (shown.isEmpty())
            continue;
        // As the views ask for them, so the documents are the ones they will look up.
        const QStringList roots = operations.reportRoots(entry->productID, entry->chatID);
        for (QString& text : shown)
            texts.append({std::move(text), roots});
    }
    MarkdownProse::renderAhead(std::move(texts));
}

void EntryView::setEntry(const ConversationEntry& entry)
{
    m_entry = entry;
    refresh();
}

void EntryView::refresh()
{
    using Kind = ConversationEntry::Kind;
    const Kind kind = m_entry.kind;
    // Kinds of one family share a widget: going from User to Foreman stays in 0 and keeps the
    // MessageEntry, while going from User to Report, 0 to 4, replaces it. The numbers must match
    // the cases in the second switch.
    const auto family = [](Kind k) {
        switch (k) {
        case Kind::User:
        case Kind::Foreman:
            return 0;
        case Kind::Task:
            return 1;
        case Kind::Question:
            return 3;
        case Kind::Report:
            return 4;
        case Kind::Codex:
            return 5;
        case Kind::Event:
            return 6;
        case Kind::Decision:
            return 7;
        }
        return 1;
    };
    if (!m_kind || family(*m_kind) != family(kind)) {
        delete m_child;
        m_child = nullptr;
        switch (family(kind)) {
        case 0:
            m_child = new MessageEntry(m_environment, this);
            break;
        case 1:
            // A task card gets its entry here, when it is made; the setEntry calls below serve the
            // other families.
            m_child = m_environment.operations
                ? m_environment.operations->makeTaskEntryCard(m_entry, m_environment.context, this)
                : nullptr;
            break;
        case 3:
            m_child = new QuestionEntry(m_environment, this);
            break;
        case 4:
            m_child = new ReportEntry(m_environment, this);
            break;
        case 5:
            m_child = new CodexMessageEntry(m_environment, this);
            break;
        case 6:
            m_child = new EventEntry(m_environment, this);
            break;
        case 7:
            m_child = new DecisionEntry(this);
            break;
        default:
            break;
        }
        if (m_child)
            layout()->addWidget(m_child);
    }
    m_kind = kind;
    // qobject_cast gives null for a null child, so a row without one passes through the whole
    // chain.
    if (auto* message = qobject_cast<MessageEntry*>(m_child))
        message->setEntry(m_entry);
    else if (auto* question = qobject_cast<QuestionEntry*>(m_child))
        question->setEntry(m_entry);
    else if (auto* report = qobject_cast<ReportEntry*>(m_child))
        report->setEntry(m_entry);
    else if (auto* codex = qobject_cast<CodexMessageEntry*>(m_child))
        codex->setEntry(m_entry);
    else if (auto* event = qobject_cast<EventEntry*>(m_child))
        event->setEntry(m_entry);
    else if (auto* decision = qobject_cast<DecisionEntry*>(m_child))
        decision->setEntry(m_entry);
    // A task entry without a card takes no room; the conversation's own row spacing still applies.
    if (m_child) {
        // Undoes setFixedHeight(0) from an earlier refresh, which sets both limits; otherwise a
        // row that once had no child would stay closed.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(0);
    }
}

} // namespace orvane
