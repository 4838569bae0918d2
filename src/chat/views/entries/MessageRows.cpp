/*
 * Builds the three self-reading rows of a message and keeps them current. `make` wraps each row in
 * a named holder that carries the indent and the gap above, and `update` later recognises the
 * holder by that name and finds the row inside it by type. The row is a child of its holder, so
 * both go together, and the holder copies the row's hidden state after each change.
 */
#include "chat/views/entries/MessageRows.h"

#include "chat/views/entries/ExplainRow.h"
#include "chat/views/entries/HeavyFilesRow.h"
#include "chat/views/entries/McpRow.h"

#include <QHBoxLayout>

namespace orvane::MessageRows {

namespace {

constexpr int kHeldRowIndent = 37;
const char* const kRowHolder = "message.row";

QWidget* rowHolder(int indent, int above, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QLatin1String(kRowHolder));
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(indent, above, 0, 0);
    return holder;
}

QWidget* placeRow(QWidget* holder, QWidget* row)
{
    // The cast relies on the holder coming from `rowHolder`, which installs this layout type.
    auto* layout = static_cast<QHBoxLayout*>(holder->layout());
    layout->addWidget(row, 1);
    layout->addStretch(0);
    // `isHidden` reads the row's own flag, so it works before the parents are on screen, where
    // `isVisible` would still be false.
    holder->setVisible(!row->isHidden());
    return holder;
}

} // namespace

QWidget* make(MessageLayout::Item item, const ConversationEntry& entry, EntryEnvironment environment, QWidget* parent)
{
    using Item = MessageLayout::Item;
    const QUuid chatID = entry.chatID.value_or(QUuid());
    switch (item) {
    case Item::McpRow: {
        QWidget* h = rowHolder(kHeldRowIndent, 4, parent);
        return placeRow(h, new McpRow(environment, entry.id, chatID, h));
    }
    case Item::HeavyFilesRow: {
        QWidget* h = rowHolder(kHeldRowIndent, 4, parent);
        return placeRow(h, new HeavyFilesRow(environment, entry.id, chatID, h));
    }
    case Item::ExplainRow: {
        QWidget* h = rowHolder(0, 2, parent);
        auto* row = new ExplainRow(environment, ExplainRow::Divider::None, h);
        // The target is set before `placeRow`, because that reads whether the row is hidden.
        row->setTarget(entry);
        return placeRow(h, row);
    }
    default:
        return nullptr;
    }
}

void update(QWidget* view, const ConversationEntry& entry)
{
    if (!view || view->objectName() != QLatin1String(kRowHolder))
        return;
    QWidget* row = nullptr;
    if (auto* mcp = view->findChild<McpRow*>()) {
        mcp->refresh();
        row = mcp;
    } else if (auto* heavy = view->findChild<HeavyFilesRow*>()) {
        heavy->refresh();
        row = heavy;
    } else if (auto* explain = view->findChild<ExplainRow*>()) {
        explain->setTarget(entry);
        row = explain;
    }
    // A row may hide or show itself while refreshing; without this step the holder would keep its
    // old state and its gap.
    if (row)
        view->setVisible(!row->isHidden());
}

} // namespace orvane::MessageRows
