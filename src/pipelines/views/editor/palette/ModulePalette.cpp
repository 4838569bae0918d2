/*
 * Builds the list of modules once, in the constructor, and afterwards only hides and shows parts
 * of it. The constructor asks for the sections with an empty search and keeps the row buttons and
 * section boxes by key; each change of the search text runs `narrow`, which asks again with that
 * text and hides what the answer lacks. A click on a row leaves as `picked` with the row's key.
 * The hidden flags are the only record of what the search left, and `shownKeys` and
 * `shownCategories` read them back from the widgets.
 */
#include "pipelines/views/editor/palette/ModulePalette.h"

#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/palette/ModulePaletteListing.h"
#include "pipelines/views/editor/palette/ModuleCategoryMark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace orvane {

namespace {

QLabel* paletteLabel(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* label = kit::plainLabel(text, pixels, weight, color, parent);
    // The mouse goes through the label to the row button under it, so a click on the text counts
    // as a click on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a row button a label would take the button's text role, grey on a disabled row:
    // the row's own colours tell a module the engine cannot run.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

kit::RowButton* paletteRow(const modulepalette::Row& row, const QString& category, QWidget* parent)
{
    auto* button = new kit::RowButton(false, 7, parent);
    // `shownKeys` cuts this prefix off to get the key back, so the two must change together.
    button->setObjectName(QStringLiteral("module:") + row.key);
    // A disabled button emits no `clicked`, which is what keeps such a module from being picked.
    button->setEnabled(row.runnable);
    auto* line = new QHBoxLayout(button);
    line->setContentsMargins(8, 5, 8, 5);
    line->setSpacing(8);
    line->addWidget(new ModuleCategoryMark(category, 11, 16, kit::colors::textSecondary(), button), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(paletteLabel(row.title, 11.5, QFont::Medium,
                                  row.runnable ? kit::colors::textPrimary() : kit::colors::textFaint(), button));
    QLabel* detail = paletteLabel(row.detail, 10.5, QFont::Normal, kit::colors::textTertiary(), button);
    detail->setWordWrap(true);
    // The row grows with the whole description: a label held lower than its lines centres them
    // over the title above it.
    detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    return button;
}

} // namespace

ModulePalette::ModulePalette(std::optional<PipelineRegistry> registry, QWidget* parent)
    : QWidget(parent)
    , m_registry(std::move(registry))
    , m_ukrainian(pipelinelayout::ukrainian())
    , m_search(new QLineEdit(this))
{
    setObjectName(QStringLiteral("modulePalette"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_search->setObjectName(QStringLiteral("modulePalette.search"));
    m_search->setPlaceholderText(uiText("Find a step"));
    m_search->setAccessibleName(uiText("Find a step"));
    auto* field = new QHBoxLayout;
    field->setContentsMargins(10, 10, 10, 10);
    field->addWidget(m_search);
    column->addLayout(field);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, so long descriptions wrap instead of running out
    // sideways, where no scroll bar would reach them.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from the search field straight to the rows.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(list);
    sections->setContentsMargins(8, 8, 8, 8);
    sections->setSpacing(10);
    for (const modulepalette::Section& section :
         modulepalette::sections(m_registry ? &*m_registry : nullptr, QString(), m_ukrainian)) {
        auto* box = new QWidget(list);
        box->setObjectName(QStringLiteral("modulePalette.section:") + section.category);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        auto* title = new kit::Eyebrow(section.title, kit::colors::textFaint(), box);
        title->setContentsMargins(8, 0, 8, 2);
        rows->addWidget(title);
        for (const modulepalette::Row& row : section.rows) {
            kit::RowButton* button = paletteRow(row, section.category, box);
            rows->addWidget(button);
            // Keys have to be unique across all sections: `emplace` keeps the first button under a
            // key, and `narrow` reaches only the buttons kept here.
            m_rows.emplace(row.key, button);
            // The handler needs its own copy: `row` belongs to a list that is gone after the loop.
            const QString key = row.key;
            connect(button, &QAbstractButton::clicked, this, [this, key] { emit picked(key); });
        }
        sections->addWidget(box);
        m_sections.emplace(section.category, box);
    }
    // Takes the spare height, so the few sections a search leaves stay at the top.
    sections->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    // Return and the end of editing do nothing: only a row picks.
    connect(m_search, &QLineEdit::textChanged, this, &ModulePalette::narrow);
}

QString ModulePalette::query() const
{
    return m_search->text();
}

// Walks the layouts and not `m_rows`, which is sorted by key and not by place on screen. The cast
// skips the section's title. `isHidden` reads the widget's own flag, so the answer also holds
// before the palette is on screen.
QStringList ModulePalette::shownKeys() const
{
    QStringList keys;
    for (const QString& category : shownCategories()) {
        const QLayout* rows = m_sections.at(category)->layout();
        for (int i = 0; i < rows->count(); ++i) {
            auto* button = qobject_cast<kit::RowButton*>(rows->itemAt(i)->widget());
            if (button && !button->isHidden())
                keys << button->objectName().mid(QStringLiteral("module:").size());
        }
    }
    return keys;
}

// The order comes from the category list, as the map is sorted by name; a category that got no
// section is passed over.
QStringList ModulePalette::shownCategories() const
{
    QStringList shown;
    for (const QString& category : modulepalette::categories()) {
        const auto section = m_sections.find(category);
        if (section != m_sections.end() && !section->second->isHidden())
            shown << category;
    }
    return shown;
}

// A row hidden by the search is still returned; null means the key was not listed.
kit::RowButton* ModulePalette::row(const QString& key) const
{
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? nullptr : found->second;
}

// Sets the flag of every row and section afresh on each run, so clearing the search brings
// everything back without remembering what was hidden before.
void ModulePalette::narrow()
{
    QSet<QString> shownRows;
    QSet<QString> shownSections;
    for (const modulepalette::Section& section :
         modulepalette::sections(m_registry ? &*m_registry : nullptr, m_search->text(), m_ukrainian)) {
        shownSections.insert(section.category);
        for (const modulepalette::Row& row : section.rows)
            shownRows.insert(row.key);
    }
    // A section with nothing left goes altogether, title and space.
    for (const auto& [category, box] : m_sections)
        box->setHidden(!shownSections.contains(category));
    for (const auto& [key, button] : m_rows)
        button->setHidden(!shownRows.contains(key));
}

} // namespace orvane
