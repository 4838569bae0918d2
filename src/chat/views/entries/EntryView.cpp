#include "chat/views/entries/EntryView.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/QuestionEntry.h"
#include "chat/views/entries/ReportEntry.h"
#include "kit/Theme.h"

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
            m_environment.context = nullptr;
            QTimer::singleShot(0, this, [this] {
                m_kind.reset();
                refresh();
            });
        });
    }
    setEntry(entry);
}

EntryView* EntryView::make(const ConversationEntry& entry, ConversationContext* context, EntryOperations& operations,
                           QWidget* parent)
{
    return new EntryView(entry, context, operations, parent);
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
        default:
            return 2;
        }
    };
    if (!m_kind || family(*m_kind) != family(kind)) {
        delete m_child;
        m_child = nullptr;
        switch (family(kind)) {
        case 0:
            m_child = new MessageEntry(m_environment, this);
            break;
        case 1:
            break;
        case 3:
            m_child = new QuestionEntry(m_environment, this);
            break;
        case 4:
            m_child = new ReportEntry(m_environment, this);
            break;
        default:
            m_child = new PlainEntry(this);
            break;
        }
        if (m_child)
            layout()->addWidget(m_child);
    }
    m_kind = kind;
    if (auto* message = qobject_cast<MessageEntry*>(m_child))
        message->setEntry(m_entry);
    else if (auto* question = qobject_cast<QuestionEntry*>(m_child))
        question->setEntry(m_entry);
    else if (auto* report = qobject_cast<ReportEntry*>(m_child))
        report->setEntry(m_entry);
    else if (auto* plain = qobject_cast<PlainEntry*>(m_child))
        plain->setEntry(m_entry);
    // A task entry takes no room; the conversation's own row spacing still applies.
    if (m_child) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(0);
    }
}

PlainEntry::PlainEntry(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFont(kit::fonts::themeFont(13, QFont::Normal));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
}

void PlainEntry::setEntry(const ConversationEntry& entry)
{
    m_text->setText(entry.text);
}

} // namespace orvane
