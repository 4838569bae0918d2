/*
 * Builds the cards of the template catalogue in sections, one per group, and lays them out in one
 * or two columns by the width at hand. The sections are made once; rebuild() replaces the cards in
 * them when the language or colour scheme changes, and arrange() only places the existing cards
 * anew. Heights follow widths all the way up: wrapped labels decide a card's height, and the cards
 * decide the grid's. A click goes from a card through the grid to the callback, together with the
 * card's template.
 */
#include "automations/views/list/AutomationTemplateGrid.h"

#include "automations/views/list/ListParts.h"
#include "kit/Motion.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Used for the card's margins and again in its minimum width, so both follow a change here.
constexpr int kCardPadding = 11;
constexpr int kTile = 28;

// The colour is read once and stored in the palette, so an existing label does not follow a change
// of scheme. The grid makes new cards for that. Mouse transparency lets a press on the words reach
// the card.
QLabel* cardLabel(const QString& text, const QFont& font, const kit::ThemeColor& color, bool wraps, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wraps);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.now());
    label->setPalette(palette);
    // Inside a button a label would draw in the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// A symbol tile of the kit's own symbol on a light lime square.
class SymbolTile final : public QWidget {
public:
    SymbolTile(kit::Symbol symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(kTile, kTile);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::colors::accentWash().now());
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // Centred in the 28 pixel tile: 7 before, 14 of symbol, 7 after.
        kit::paintSymbol(p, m_symbol, QRectF(7, 7, 14, 14), kit::colors::accentStrong().now());
    }

private:
    kit::Symbol m_symbol;
};

// A glyph and a text on one line that may wrap, as the card's output and needs lines.
QWidget* labelLine(std::optional<kit::Symbol> symbol, std::optional<automationlist::Glyph> glyph, const QString& text,
                   const kit::ThemeColor& color, bool wraps, QWidget* parent)
{
    // Either mark may be missing, and the text then starts at the left edge. A mark is aligned to
    // the top so that it stays beside the first line when the text wraps.
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    if (glyph)
        row->addWidget(new automationlist::GlyphMark(*glyph, 11, color, box), 0, Qt::AlignTop);
    if (symbol) {
        class SymbolMark final : public QWidget {
        public:
            // Keeps its own colour object, because painting happens after labelLine() has
            // returned, and asks it for the present colour at each paint.
            SymbolMark(kit::Symbol s, kit::ThemeColor c, QWidget* p)
                : QWidget(p)
                , m_s(s)
                , m_c(std::move(c))
            {
                setFixedSize(11, 13);
            }

        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter painter(this);
                painter.setRenderHint(QPainter::Antialiasing);
                // Centred in the height of 13: 1.5 above, 10 of symbol, 1.5 below.
                kit::paintSymbol(painter, m_s, QRectF(0, 1.5, 10, 10), m_c.now());
            }

        private:
            kit::Symbol m_s;
            kit::ThemeColor m_c;
        };
        row->addWidget(new SymbolMark(*symbol, color, box), 0, Qt::AlignTop);
    }
    row->addWidget(cardLabel(text, kit::fonts::metaText(), color, wraps, box), 1);
    return box;
}

// Only pure changes get the branch; a report with small fixes shares the computer glyph with a
// plain report.
automationlist::Glyph outputGlyph(AutomationTemplate::Output output)
{
    return output == AutomationTemplate::Output::Changes ? automationlist::Glyph::Branch : automationlist::Glyph::Computer;
}

} // namespace

QString TemplateCard::outputLine(AutomationTemplate::Output output)
{
    // There is no default case, so a compiler can warn when a new output kind has no words. The
    // empty string after the switch serves a value outside the enum.
    switch (output) {
    case AutomationTemplate::Output::Report: return uiText("Leaves a report, changes nothing");
    case AutomationTemplate::Output::Changes: return uiText("Proposes changes on its own branch");
    case AutomationTemplate::Output::ReportAndSmallFixes: return uiText("A report, and a small fix when one is clear");
    }
    return {};
}

// The argument is moved into m_item before the body runs, so everything below must read m_item.
TemplateCard::TemplateCard(AutomationTemplate item, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(std::move(item))
    , m_hover(new kit::EasedValue(0, this))
{
    setObjectName(QStringLiteral("templateCard.") + m_item.id);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The texts wrap, so a narrower card needs more height; the policy announces that to layouts.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_hover, &kit::EasedValue::valueChanged, this, qOverload<>(&QWidget::update));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    row->setSpacing(10);
    row->addWidget(new SymbolTile(automationlist::templateSymbol(m_item.symbol), this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(5);
    texts->addWidget(cardLabel(m_item.name, kit::fonts::rowTitle(), kit::colors::textPrimary(), true, this));
    texts->addWidget(cardLabel(m_item.summary, kit::fonts::captionText(), kit::colors::textTertiary(), true, this));
    const QString output = outputLine(m_item.output);
    texts->addWidget(labelLine(std::nullopt, outputGlyph(m_item.output), output, kit::colors::textSecondary(), true, this));
    if (m_item.needs)
        texts->addWidget(labelLine(kit::Symbol::InfoCircleFill, std::nullopt, *m_item.needs, kit::colors::textTertiary(), true, this));
    // Takes up the spare height when a taller neighbour stretches the card, so the texts stay
    // together at the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);

    // The card is one button to assistive tools, so its separate labels are joined into one name:
    // name, summary and output line. The description holds the needs, or the output line again
    // when the template has none.
    setAccessibleName(QStringList{m_item.name, m_item.summary, output}.join(QStringLiteral(", ")));
    setAccessibleDescription(m_item.needs.value_or(output));
}

int TemplateCard::heightForWidth(int width) const
{
    // The minimum is a floor and not a fixed height: texts that need 80 give 92, texts that need
    // 120 give 120.
    return std::max(kMinimumHeight, layout()->heightForWidth(width));
}

QSize TemplateCard::sizeHint() const
{
    const QSize hint = layout()->sizeHint();
    return {hint.width(), std::max(kMinimumHeight, hint.height())};
}

QSize TemplateCard::minimumSizeHint() const
{
    // The padding on both sides, the tile, the gap of 10 beside it and 80 for the texts: 22 + 28 +
    // 10 + 80 = 140 wide.
    return {kCardPadding * 2 + kTile + 10 + 80, kMinimumHeight};
}

void TemplateCard::enterEvent(QEnterEvent* event)
{
    // The flag changes at once, while the colours follow as the eased value runs and repaints the
    // card.
    m_hovering = true;
    m_hover->animateTo(1, kit::Animation::quick());
    QAbstractButton::enterEvent(event);
}

void TemplateCard::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_hover->animateTo(0, kit::Animation::quick());
    QAbstractButton::leaveEvent(event);
}

void TemplateCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = m_hover->value();
    // Half a pixel inwards, so the one pixel border is centred on pixel centres and lies wholly
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Border and fill share the hover value: 0 gives the resting colours, 1 the hovered ones, and
    // a value between them a blend.
    p.setPen(QPen(kit::blendColors(kit::colors::line().now(), kit::colors::lineStrong().now(), h), 1));
    p.setBrush(kit::blendColors(kit::colors::panel().now(), kit::colors::control().now(), h));
    p.drawRoundedRect(box, 10, 10);
}

// `templates` must not be null, since rebuild() calls it without a test. `choose` may be empty,
// and clicks then do nothing.
AutomationTemplateGrid::AutomationTemplateGrid(Choose choose, QWidget* parent, Templates templates)
    : QWidget(parent)
    , m_choose(std::move(choose))
    , m_templates(templates)
{
    setObjectName(QStringLiteral("automationTemplateGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (AutomationTemplate::Group group : AutomationTemplate::kGroups) {
        Section section;
        section.group = group;
        auto* box = new QWidget(this);
        auto* sectionColumn = new QVBoxLayout(box);
        sectionColumn->setContentsMargins(0, 0, 0, 0);
        sectionColumn->setSpacing(8);
        section.title = new kit::Eyebrow(QString(), kit::colors::textFaint(), box);
        sectionColumn->addWidget(section.title);
        section.grid = new QGridLayout;
        section.grid->setContentsMargins(0, 0, 0, 0);
        section.grid->setHorizontalSpacing(10);
        section.grid->setVerticalSpacing(10);
        sectionColumn->addLayout(section.grid);
        column->addWidget(box);
        // The stored copy holds plain pointers; the widgets belong to their Qt parents, so copying
        // a section duplicates no widget.
        m_sections.push_back(section);
    }
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &AutomationTemplateGrid::rebuild);
    // Comes last because it fills the sections made above.
    rebuild();
}

// In section order, and within a section in catalogue order. The pointers hold only until the next
// rebuild(), which deletes the cards.
QList<TemplateCard*> AutomationTemplateGrid::cards() const
{
    QList<TemplateCard*> out;
    for (const Section& section : m_sections)
        out += section.cards;
    return out;
}

void AutomationTemplateGrid::rebuild()
{
    // Read once for all sections, so they are filled from the same catalogue.
    const std::vector<AutomationTemplate> catalog = m_templates();
    for (Section& section : m_sections) {
        section.title->setText(AutomationTemplate::groupTitle(section.group));
        // Later: the language and palette changes that ask for this go on to every widget.
        for (TemplateCard* card : std::as_const(section.cards)) {
            section.grid->removeWidget(card);
            // Deletion waits for the event loop. Until then an old card, already out of the
            // layout, would stay visible where it was.
            card->hide();
            card->deleteLater();
        }
        section.cards.clear();
        for (const AutomationTemplate& item : catalog) {
            // Keeps the catalogue's order within the section.
            if (item.group != section.group)
                continue;
            // The parent is the section's box, reached through the title because the section does
            // not store it.
            auto* card = new TemplateCard(item, section.title->parentWidget());
            connect(card, &QAbstractButton::clicked, this, [this, card] {
                // The callback gets a reference into the card. A receiver that needs the template
                // after the call must copy it, as the next rebuild() deletes the card.
                if (m_choose)
                    m_choose(card->item());
            });
            section.cards.append(card);
        }
    }
    // The new cards are in no layout yet; this places them in the column mode already in use.
    arrange(m_twoColumns);
}

// Also called with the mode unchanged, to place new cards. Taking out a card that is not in the
// grid does nothing, so the same steps serve both cases.
void AutomationTemplateGrid::arrange(bool twoColumns)
{
    m_twoColumns = twoColumns;
    for (Section& section : m_sections) {
        for (TemplateCard* card : section.cards)
            section.grid->removeWidget(card);
        const int columns = twoColumns ? 2 : 1;
        // Fills row by row: the card with index 3 goes to row 1, column 1 with two columns, and to
        // row 3, column 0 with one.
        for (int i = 0; i < section.cards.size(); ++i)
            section.grid->addWidget(section.cards[i], i / columns, i % columns, Qt::Alignment());
        // Both columns equal, so a lone last card keeps a column's width.
        section.grid->setColumnStretch(0, 1);
        // A grid layout keeps a column it has once used, so in the single column mode the second
        // one must give up its stretch or it would still take half the width.
        section.grid->setColumnStretch(1, twoColumns ? 1 : 0);
        section.grid->setColumnMinimumWidth(1, 0);
    }
    // Another arrangement needs another height, so the parent's layout has to ask again.
    updateGeometry();
}

// Answers for the columns in use now, not for those the given width would bring. When a resize
// changes the mode, arrange() makes the parent ask again.
int AutomationTemplateGrid::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void AutomationTemplateGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 459 gives one column, 460 gives two.
    const bool two = event->size().width() >= kTwoColumnWidth;
    // Only a change of mode rearranges; other resizes are left to the layout, which just stretches
    // the cards.
    if (two != m_twoColumns)
        arrange(two);
}

void AutomationTemplateGrid::changeEvent(QEvent* event)
{
    // Card texts are fixed when a card is made, so a new language needs new cards, and section
    // titles are set again with them.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

} // namespace orvane
