/*
 * Stacks a heading row, a hairline and the caller's content on the card's surface, with no margins
 * or spacing between the three.
 */
#include "settings/views/SettingsSection.h"

#include "kit/StatusMarks.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvane {

SettingsSection::SettingsSection(const QString& title, QWidget* trailing, QWidget* content, QWidget* parent)
    : kit::Card(10, kit::colors::floatingPanel(), kit::colors::line(), kit::Card::Shadow::No, parent)
    , m_content(content)
{
    auto* column = new QVBoxLayout(surface());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QWidget(surface());
    auto* line = new QHBoxLayout(heading);
    line->setContentsMargins(15, 10, 15, 9);
    line->setSpacing(8);
    auto* eyebrow = new kit::Eyebrow(title, kit::colors::textFaint(), heading);
    eyebrow->setObjectName(QStringLiteral("settings.section.title"));
    line->addWidget(eyebrow);
    line->addStretch(1);
    line->addSpacing(6);
    // Without a trailing control the row keeps only the eyebrow and the empty space after it.
    if (trailing) {
        trailing->setParent(heading);
        line->addWidget(trailing);
    }
    column->addWidget(heading);
    column->addWidget(new kit::Hairline(kit::colors::line(), surface()));
    // Reparenting hands the widget to the card, which then deletes it; unlike `trailing`,
    // `content` is used unchecked and must not be null.
    content->setParent(surface());
    column->addWidget(content);
}

} // namespace orvane
