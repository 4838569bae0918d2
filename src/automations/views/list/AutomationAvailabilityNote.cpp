/*
 * Turns note lines into small boxes of glyph and text held by a wrapping layout. setLines rebuilds
 * all boxes when the lines differ from the stored ones, and restyle forces that rebuild for
 * unchanged lines. The layout's items are the record of what is shown, which labels reads back.
 */
#include "automations/views/list/AutomationAvailabilityNote.h"

#include "automations/views/list/ListParts.h"
#include "kit/Theme.h"
#include "kit/WrappingHStack.h"

#include <QHBoxLayout>
#include <QLabel>

#include <utility>

namespace orvane {

namespace {

automationlist::Glyph noteGlyph(AutomationsList::NoteSymbol symbol)
{
    switch (symbol) {
    case AutomationsList::NoteSymbol::Computer: return automationlist::Glyph::Computer;
    case AutomationsList::NoteSymbol::Battery: return automationlist::Glyph::Battery;
    case AutomationsList::NoteSymbol::Cup: return automationlist::Glyph::Cup;
    case AutomationsList::NoteSymbol::Branch: return automationlist::Glyph::Branch;
    }
    // Reached only by a value outside the cases; without a default case, the compiler can warn
    // when a new symbol isn't handled.
    return automationlist::Glyph::Computer;
}

} // namespace

AutomationAvailabilityNote::AutomationAvailabilityNote(QWidget* parent)
    : QWidget(parent)
    , m_layout(new kit::WrappingHStack(14, 4, kMaximumUnproposedWidth, this))
{
    setObjectName(QStringLiteral("automationsAvailabilityNote"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The number of wrapped rows depends on the width, so the parent layout must ask for the
    // height at a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AutomationAvailabilityNote::setLines(const std::vector<AutomationsList::NoteLine>& lines)
{
    // Equal lines keep their boxes and also their old colours, which is why a theme change has to
    // go through restyle.
    if (lines == m_lines)
        return;
    m_lines = lines;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // Later: a change of language or palette that asks for new lines goes on to every widget.
        if (QWidget* box = item->widget()) {
            box->hide();
            box->deleteLater();
        }
        // takeAt hands over ownership of the item, and deleting it doesn't delete its widget.
        delete item;
    }
    for (const AutomationsList::NoteLine& line : m_lines) {
        const kit::ThemeColor& color = line.amber ? kit::colors::attention() : kit::colors::textTertiary();
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("availabilityLine"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        row->addWidget(new automationlist::GlyphMark(noteGlyph(line.symbol), 12, color, box));
        auto* label = new QLabel(line.text, box);
        label->setTextFormat(Qt::PlainText);
        label->setFont(kit::fonts::captionText());
        QPalette palette = label->palette();
        // A fixed colour taken at build time; it doesn't follow the theme by itself.
        palette.setColor(QPalette::WindowText, color.now());
        label->setPalette(palette);
        row->addWidget(label);
        m_layout->addWidget(box);
    }
    updateGeometry();
}

void AutomationAvailabilityNote::restyle()
{
    // Emptying m_lines makes the comparison in setLines fail, so the boxes are rebuilt. With no
    // lines both sides are empty and it returns early, with nothing to redraw.
    const std::vector<AutomationsList::NoteLine> lines = std::exchange(m_lines, {});
    setLines(lines);
}

QList<QLabel*> AutomationAvailabilityNote::labels() const
{
    QList<QLabel*> out;
    // Replaced boxes that still await deletion are already out of the layout, so they aren't
    // counted.
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget* box = m_layout->itemAt(i)->widget())
            out.append(box->findChild<QLabel*>());
    }
    return out;
}

} // namespace orvane
