/*
 * Supplies the fallback entry body, a word-wrapped label that `make` creates and `update` gives
 * new text in place; `ahead` stays unset, so nothing is prepared beforehand.
 */
#include "chat/views/conversation/EntryRowFactory.h"

#include "kit/Theme.h"

#include <QLabel>

namespace orvane {

EntryRowFactory EntryRowFactory::plainText()
{
    EntryRowFactory factory;
    factory.make = [](const ConversationEntry& entry, const EntryRowContext&, QWidget* parent) -> QWidget* {
        auto* label = new QLabel(parent);
        // Left to itself, QLabel guesses the format and would render an entry that looks like
        // HTML.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFont(kit::fonts::readingText());
        label->setText(entry.text);
        return label;
    };
    factory.update = [](QWidget* body, const ConversationEntry& entry) {
        if (auto* label = qobject_cast<QLabel*>(body))
            label->setText(entry.text);
    };
    return factory;
}

} // namespace orvane
