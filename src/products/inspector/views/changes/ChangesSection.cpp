/*
 * Builds the inspector panel's list of changed files and the diff viewer that takes its place
 * while one of them is selected. The two share no pointers: a click on a row stores its project
 * and change as the inspector's selection, and the viewer fills itself from that selection when
 * selectionChanged and diffChanged arrive. Its back button clears the selection, which lets the
 * panel bring the sections back. Both make parts of themselves anew from the inspector's state:
 * the list its rows, the viewer its pill row and its diff view. Label colours are fixed when a
 * label is tinted, so both widgets also follow the theme's schemeChanged.
 */
#include "products/inspector/views/changes/ChangesSection.h"

#include "kit/DiffView.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/ElidedLabel.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "products/inspector/ProductInspector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <limits>

namespace orvane {

// The section's own parts; named, as other files of the same unity build have theirs.
namespace changesview {

namespace palette {
// The palette's colours are static locals, made on first use and handed out by reference, so a
// caller may keep the reference. A ThemeColor holds the values of both appearances; now() picks
// one at the moment of the call.
const kit::ThemeColor& strong()
{
    static const auto c = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
    return c;
}
const kit::ThemeColor& secondary()
{
    static const auto c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
const kit::ThemeColor& tertiary()
{
    static const auto c = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
const kit::ThemeColor& muted()
{
    static const auto c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
const kit::ThemeColor& green()
{
    static const auto c = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const kit::ThemeColor& amber()
{
    static const auto c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const kit::ThemeColor& red()
{
    static const auto c = kit::ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return c;
}
const kit::ThemeColor& hairline()
{
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}
const kit::ThemeColor& strongHairline()
{
    // Parts one folder's block from the next, so it has to stay heavier than the rule between two
    // rows: 0.14 against 0.075.
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.14, 0xFFFFFF, 0.13);
    return c;
}
const kit::ThemeColor& headerFill()
{
    static const auto c = kit::ThemeColor::adaptive(0xEFEFF1, 0x2B2B2E, 0.6);
    return c;
}
const kit::ThemeColor& pillFill()
{
    static const auto c = kit::ThemeColor::adaptive(0xE6E6E8, 0x323235);
    return c;
}
const kit::ThemeColor& conflictPillFill()
{
    // The same two reds as red(), thinned, so the pill's ground matches its text. A change to one
    // belongs in the other too.
    static const auto c = kit::ThemeColor::perAppearance(0xA83B36, 0.09, 0xEF7770, 0.12);
    return c;
}
} // namespace palette

const kit::ThemeColor& toneColor(ChangeList::Tone tone)
{
    // There is no default, so a compiler that checks enum switches can point out a tone added
    // later. Muted leaves the switch and takes the return below.
    switch (tone) {
    case ChangeList::Tone::Green: return palette::green();
    case ChangeList::Tone::Amber: return palette::amber();
    case ChangeList::Tone::Red: return palette::red();
    case ChangeList::Tone::Muted: break;
    }
    return palette::muted();
}

// Writes the colour of this moment into the widget's palette. The widget does not follow a later
// change of scheme by itself: whoever keeps it must tint it again or make it anew.
void tint(QWidget* widget, const kit::ThemeColor& color)
{
    QPalette p = widget->palette();
    // Inside a row button a label draws in the button's text colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, color.now());
    widget->setPalette(p);
}

QLabel* label(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Paths and names come from the disk and are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    tint(l, color);
    return l;
}

// One line, cut to fit where the mode says; the whole text stays readable for tests and help.
kit::ElidedLabel* elided(const QString& text, Qt::TextElideMode mode, qreal pixels, QFont::Weight weight,
                         const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new kit::ElidedLabel(text, mode, parent);
    // The label gives no tip of its own; where one is wanted the surrounding code sets it, as the
    // row button and the viewer's title do with the whole path.
    l->setFullTextTip(kit::ElidedLabel::FullTextTip::Never);
    l->setMinimumWidth(12);
    // With its width hint ignored, a long name cannot widen the panel, which has no horizontal
    // scroll bar. The label takes what the layout leaves it, down to the 12 pixels above.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    tint(l, color);
    return l;
}

// The kind's mark: a filled circle with its sign cut out, or a warning triangle.
class KindMark final : public QWidget {
public:
    KindMark(ChangeList::Glyph glyph, const kit::ThemeColor& color, QWidget* parent)
        : QWidget(parent)
        , m_glyph(glyph)
        , m_color(color)
    {
        // One size for every glyph, so the file names of all rows start at the same place.
        setFixedSize(17, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal d = 10.5;
        // Centres the mark: in 17 by 14 pixels a box of 10.5 starts at 3.25 across and 1.75 down.
        const QRectF box((width() - d) / 2.0, (height() - d) / 2.0, d, d);
        const QColor ink = m_color.now();
        if (m_glyph == ChangeList::Glyph::Warning) {
            kit::paintSymbol(painter, kit::Symbol::ExclamationTriangleFill, box, ink);
            return;
        }
        if (m_glyph == ChangeList::Glyph::Copies) {
            kit::paintSymbol(painter, kit::Symbol::DocOnDoc, box, ink);
            return;
        }
        QPainterPath disc;
        if (m_glyph == ChangeList::Glyph::Dot) {
            // Taking 2.5 off each side leaves a dot 5.5 wide out of the 10.5.
            disc.addEllipse(box.adjusted(2.5, 2.5, -2.5, -2.5));
            painter.fillPath(disc, ink);
            return;
        }
        disc.addEllipse(box);
        // The sign is cut out of the disc, so it shows whatever lies beneath.
        QPainterPathStroker stroker;
        stroker.setWidth(1.4);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPointF c = box.center();
        // Half the sign's length: 10.5 * 0.24 = 2.52. With the round cap of half the 1.4 stroke it
        // reaches 3.22 from the centre, inside the disc's radius of 5.25, so the disc's rim stays
        // whole.
        const qreal r = d * 0.24;
        QPainterPath sign;
        // Warning, Copies and Dot have returned by now. A glyph added later without a case of its
        // own would be drawn as the pencil.
        switch (m_glyph) {
        case ChangeList::Glyph::Plus:
            sign.moveTo(c.x() - r, c.y());
            sign.lineTo(c.x() + r, c.y());
            sign.moveTo(c.x(), c.y() - r);
            sign.lineTo(c.x(), c.y() + r);
            break;
        case ChangeList::Glyph::Minus:
            sign.moveTo(c.x() - r, c.y());
            sign.lineTo(c.x() + r, c.y());
            break;
        case ChangeList::Glyph::Arrow:
            sign.moveTo(c.x() - r, c.y());
            sign.lineTo(c.x() + r, c.y());
            // The arrow's head is a second line through the tip: it starts 0.5 right of the centre
            // and 2 above it, meets the shaft's end at 2.52 and comes back the same way below.
            sign.moveTo(c.x() + r * 0.2, c.y() - r * 0.8);
            sign.lineTo(c.x() + r, c.y());
            sign.lineTo(c.x() + r * 0.2, c.y() + r * 0.8);
            break;
        default: // the pencil: a slanted stroke with its tip
            sign.moveTo(c.x() - r, c.y() + r);
            sign.lineTo(c.x() + r * 0.9, c.y() - r * 0.9);
            break;
        }
        // The stroker first turns the open lines into an area, since subtracting works on filled
        // shapes and a bare line has none.
        painter.fillPath(disc.subtracted(stroker.createStroke(sign)), ink);
    }

private:
    ChangeList::Glyph m_glyph;
    // Kept as a theme colour and resolved in paintEvent, so a repaint is enough to follow the
    // scheme.
    kit::ThemeColor m_color;
};

// The kit has no leftward chevron: its rightward one, mirrored, on the icon buttons' look.
class BackButton final : public QAbstractButton {
public:
    explicit BackButton(QWidget* parent)
        : QAbstractButton(parent)
        , m_feedback(new kit::ButtonFeedback(this))
    {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The feedback's hover value is the blend amount, here for the ground and below for the
        // chevron, so both ease in and out together.
        painter.setBrush(kit::blendColors(QColor(0, 0, 0, 0), kit::colors::hoverFill().now(), m_feedback->hover()));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        // Mirrors what is drawn from here on: x becomes 24 - x. The glyph's box runs from 6.5 to
        // 17.5 and so lands on itself; only the chevron inside it turns round. The ground is
        // painted before this.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
        const QRectF glyph((width() - 11) / 2.0, (height() - 11) / 2.0, 11, 11);
        kit::paintSymbol(painter, kit::Symbol::ChevronRight, glyph,
                         kit::blendColors(palette::secondary().now(), kit::colors::textPrimary().now(), m_feedback->hover()));
    }
    // The whole square takes the click, including the corners outside the rounded ground.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    kit::ButtonFeedback* m_feedback;
};

QLabel* kindPill(const ChatFileChange& change, QWidget* parent)
{
    // Only a conflict has colours of its own; the other kinds share the neutral pill and are told
    // apart by its text.
    const bool conflict = change.kind == ChatFileChangeKind::Conflicted;
    auto* pill = new kit::CapsuleLabel(ChangeList::kindLabel(change.kind), kit::fonts::themeFont(9, QFont::DemiBold),
                                       QMargins(7, 3, 7, 3), conflict ? palette::conflictPillFill() : palette::pillFill(),
                                       conflict ? palette::red() : palette::secondary(), parent);
    pill->setObjectName(QStringLiteral("inspector.kindPill"));
    return pill;
}

// A folder's name and branch above its files, when several folders have changes.
class ProjectHeader final : public QWidget {
public:
    static constexpr int kBranchMaximum = 120;

    ProjectHeader(const ChatProjectInspection& project, QWidget* parent)
        : QWidget(parent)
        , m_name(project.project.name)
    {
        setObjectName(QStringLiteral("inspector.changeProjectHeader"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 7, 10, 7);
        row->setSpacing(6);
        auto* folder = new QWidget(this);
        folder->setFixedSize(10, 10);
        // The icon is a plain widget painted from the header's eventFilter, which spares it a
        // class of its own.
        folder->installEventFilter(this);
        m_folder = folder;
        row->addWidget(folder, 0, Qt::AlignVCenter);
        row->addWidget(elided(project.project.name, Qt::ElideRight, 9, QFont::DemiBold, palette::tertiary(), this), 1);
        row->addSpacing(4);
        if (project.branch) {
            auto* branch = elided(*project.branch, Qt::ElideRight, 9.5, QFont::Normal, palette::muted(), this);
            branch->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The branch takes its whole width first, up to about half the row; the name yields.
            branch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            // A branch that needs 80 pixels gets 80; one that needs 200 is held to 120 and elided.
            branch->setMaximumWidth(kBranchMaximum);
            row->addWidget(branch, 0);
        }
    }
    [[nodiscard]] const QString& name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette::headerFill().now());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget can be painted on only during its own paint event, and the filter runs within
        // it. Returning true ends the event here; whatever else reaches the icon passes on
        // untouched.
        if (watched == m_folder && event->type() == QEvent::Paint) {
            QPainter painter(m_folder);
            painter.setRenderHint(QPainter::Antialiasing);
            kit::paintSymbol(painter, kit::Symbol::Folder, QRectF(m_folder->rect()), palette::muted().now());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // The whole name, for headerNames(), whatever the label has room to show.
    QString m_name;
    QWidget* m_folder;
};

// Empties the layout and takes its widgets out of their parent at once, though they are destroyed
// only later. Until then rowButtons(), moreLines() and blockRules(), which search the list's
// direct children, would otherwise still find the old ones.
void clear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Later: a row being clicked right now may be among them.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the item over, so it is deleted here. That does not delete the widget it
        // held, which has its own deletion queued above.
        delete item;
    }
}

} // namespace changesview

namespace cv = changesview;

// ---- ChangeRow ----

ChangeRow::ChangeRow(const ChatFileChange& change, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector.changeRow"));
    setToolTip(change.path);
    // The row button takes the clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new cv::KindMark(ChangeList::kindGlyph(change.kind), cv::toneColor(ChangeList::kindTone(change.kind)), this), 0,
                   Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_name = cv::elided(ChangeList::fileName(change.path), Qt::ElideRight, 11.5, QFont::Medium, cv::palette::secondary(), this);
    column->addWidget(m_name);
    // Cut in the middle, so that both the start of the path and the folder nearest the file stay
    // readable.
    m_folder = cv::elided(ChangeList::folderText(change.path), Qt::ElideMiddle, 9.5, QFont::Normal, cv::palette::muted(), this);
    column->addWidget(m_folder);
    row->addLayout(column, 1);
    row->addSpacing(4);
    // Puts a label at the row's end and notes its text in m_trailing, so that list holds what the
    // row shows, in the same order: added, removed, kind.
    auto trailing = [&](const QString& text, const kit::ThemeColor& color) {
        row->addWidget(cv::label(text, 9.5, QFont::Normal, color, this), 0, Qt::AlignVCenter);
        m_trailing.append(text);
    };
    if (const auto added = ChangeList::rowAdded(change))
        trailing(*added, cv::palette::green());
    // A count without a value adds no label at all, which leaves its width to the name.
    if (const auto removed = ChangeList::rowRemoved(change))
        trailing(*removed, cv::palette::red());
    if (ChangeList::rowShowsKind(change))
        trailing(ChangeList::kindLabel(change.kind), cv::palette::muted());
    setAccessibleName(change.path);
}

QString ChangeRow::nameText() const
{
    // The cast holds as long as m_name is made by elided(), as the constructor does; the same goes
    // for m_folder below.
    return static_cast<const kit::ElidedLabel*>(m_name)->text();
}

QString ChangeRow::folderText() const
{
    return static_cast<const kit::ElidedLabel*>(m_folder)->text();
}

// ---- ChangesSection ----

ChangesSection::ChangesSection(const InspectorSectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_inspector(context.inspector)
{
    setObjectName(QStringLiteral("inspector.changes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_badge = new kit::CounterBadge(0, false);
    column->addWidget(new kit::PanelTitle(uiText("Changes"), m_badge, this));
    column->addSpacing(6);
    auto* card = new kit::PanelCard(this);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    card->setContent(m_list);
    column->addWidget(card);

    connect(&m_inspector, &ProductInspector::snapshotChanged, this, [this] { sync(); });
    // Forced, because a new scheme leaves the blocks equal: an ordinary sync would return early
    // and the labels would keep the old colours.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] { sync(true); });
    sync(true);
}

// Brings badge and rows up to the inspector's snapshot. The rows are all made anew or all left
// alone; force skips the comparison for changes the blocks cannot show.
void ChangesSection::sync(bool force)
{
    const ChatInspectorSnapshot& snapshot = m_inspector.snapshot();
    // Set before the early return, so the total is right even after a read that leaves the rows as
    // they are.
    m_badge->setCount(ChangeList::total(snapshot));
    std::vector<ChangeList::Block> blocks = ChangeList::blocks(snapshot);
    // Rows are made again only when what they show changed, so hover and a press survive reads.
    if (!force && m_built && blocks == m_shown)
        return;
    m_built = true;
    // The new blocks have moved into m_shown, so the loop below must read them from there. They
    // are also what the next sync compares against.
    m_shown = std::move(blocks);
    cv::clear(m_listLayout);
    bool firstBlock = true;
    for (const ChangeList::Block& block : m_shown) {
        // Goes before each block but the first: three folders get two rules, a single one none.
        // The object name tells these rules from the ones between rows, which are of the same
        // class.
        if (!firstBlock) {
            auto* rule = new kit::Hairline(cv::palette::strongHairline(), m_list);
            rule->setObjectName(QStringLiteral("inspector.blockRule"));
            m_listLayout->addWidget(rule);
        }
        firstBlock = false;
        if (block.header) {
            m_listLayout->addWidget(new cv::ProjectHeader(block.project, m_list));
            m_listLayout->addWidget(new kit::Hairline(cv::palette::hairline(), m_list));
        }
        bool firstRow = true;
        for (const ChatFileChange& change : block.rows) {
            // Comes before each row but the first, so three rows get two rules and the one under a
            // header is not doubled.
            if (!firstRow)
                m_listLayout->addWidget(new kit::Hairline(cv::palette::hairline(), m_list));
            firstRow = false;
            // The button holds the ChangeRow as its content. The row lets mouse events through, so
            // a click anywhere on it reaches the button.
            auto* button = new kit::RowButton(false, 0, m_list);
            button->setObjectName(QStringLiteral("inspector.changeButton"));
            auto* inside = new QVBoxLayout(button);
            inside->setContentsMargins(0, 0, 0, 0);
            inside->addWidget(new ChangeRow(change, button));
            button->setToolTip(change.path);
            button->setAccessibleName(change.path);
            ProductInspector* inspector = &m_inspector;
            // A copy for the click handler to keep: block and change refer into m_shown, which the
            // next rebuild replaces.
            const ProductInspector::SelectedChange selection{block.project, change};
            connect(button, &QAbstractButton::clicked, this, [inspector, selection] { inspector->setSelectedChange(selection); });
            m_listLayout->addWidget(button);
        }
        // Only a block that left files out gets this line. It is a plain label, not a button, so
        // it neither takes clicks nor turns up in rowButtons().
        if (block.hidden > 0) {
            QLabel* more = cv::label(ChangeList::moreFiles(block.hidden), 9.5, QFont::Normal, cv::palette::muted(), m_list);
            more->setObjectName(QStringLiteral("inspector.moreFiles"));
            more->setContentsMargins(11, 8, 11, 8);
            more->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_listLayout->addWidget(more);
        }
    }
}

std::vector<kit::RowButton*> ChangesSection::rowButtons() const
{
    std::vector<kit::RowButton*> out;
    // Direct children come in the order they were made, which is the order of the rows from top to
    // bottom.
    for (kit::RowButton* button : m_list->findChildren<kit::RowButton*>(Qt::FindDirectChildrenOnly))
        out.push_back(button);
    return out;
}

QStringList ChangesSection::headerNames() const
{
    QStringList out;
    // ProjectHeader has no Q_OBJECT, so findChildren() cannot search for it; the layout is walked
    // with a dynamic_cast instead. Other widgets, and items without one, give null and are passed
    // over.
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (auto* header = dynamic_cast<cv::ProjectHeader*>(m_listLayout->itemAt(i)->widget()))
            out.append(header->name());
    return out;
}

QStringList ChangesSection::moreLines() const
{
    QStringList out;
    for (const QLabel* more : m_list->findChildren<QLabel*>(QStringLiteral("inspector.moreFiles"), Qt::FindDirectChildrenOnly))
        out.append(more->text());
    return out;
}

int ChangesSection::blockRules() const
{
    // Found by name, as the rules between rows and under headers are hairlines in the same parent.
    // The result is one less than the number of blocks, or 0 for an empty list.
    return int(m_list->findChildren<kit::Hairline*>(QStringLiteral("inspector.blockRule"), Qt::FindDirectChildrenOnly).size());
}

// ---- DiffViewer ----

DiffViewer::DiffViewer(const InspectorSectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_inspector(context.inspector)
    , m_neighbours(context.neighbours)
{
    setObjectName(QStringLiteral("inspector.diffViewer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 0, 2, 0);
    bar->setSpacing(6);
    m_back = new cv::BackButton(this);
    m_back->setObjectName(QStringLiteral("inspector.diffBack"));
    m_back->setToolTip(uiText("Back"));
    m_back->setAccessibleName(uiText("Back"));
    bar->addWidget(m_back);
    m_title = cv::elided(QString(), Qt::ElideMiddle, 11.5, QFont::Medium, cv::palette::strong(), this);
    bar->addWidget(m_title, 1);
    bar->addSpacing(4);
    m_open = new kit::IconButton(kit::Symbol::SquareAndPencil, 24, 11, cv::palette::secondary(), this);
    m_open->setObjectName(QStringLiteral("inspector.diffOpen"));
    m_open->setToolTip(uiText("Open in editor"));
    m_open->setAccessibleName(uiText("Open in editor"));
    bar->addWidget(m_open);
    m_reveal = new kit::IconButton(kit::Symbol::Folder, 24, 11, cv::palette::secondary(), this);
    m_reveal->setObjectName(QStringLiteral("inspector.diffReveal"));
    m_reveal->setToolTip(uiText("Show in Files"));
    m_reveal->setAccessibleName(uiText("Show in Files"));
    bar->addWidget(m_reveal);
    column->addLayout(bar);

    auto* card = new kit::PanelCard(this);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(11, 11, 11, 11);
    m_body->setSpacing(8);
    // Stays in place as an empty holder; syncSelection() fills it anew for each selection, so its
    // spot in the body never moves.
    m_pillRow = new QWidget(content);
    m_body->addWidget(m_pillRow);
    m_path = cv::label(QString(), 9.5, QFont::Normal, cv::palette::muted(), content);
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A path has no spaces to break at; any place will do.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_body->addWidget(m_path);

    m_loading = new QWidget(content);
    // Keeps the card from collapsing to one line of text while the diff loads.
    m_loading->setMinimumHeight(110);
    auto* loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setSpacing(8);
    loadingRow->addStretch(1);
    m_spinner = new kit::Spinner(kit::Spinner::kSmall, m_loading);
    loadingRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    loadingRow->addWidget(cv::label(uiText("Loading diff…"), 11, QFont::Normal, cv::palette::tertiary(), m_loading), 0,
                          Qt::AlignVCenter);
    loadingRow->addStretch(1);
    m_body->addWidget(m_loading);

    // Like the loading row and the cut notice, this label is made once and then only shown or
    // hidden by syncDiff().
    m_noDiff = cv::label(ChangeList::noDiffText(), 11, QFont::Normal, cv::palette::tertiary(), content);
    m_noDiff->setObjectName(QStringLiteral("inspector.noDiff"));
    m_noDiff->setWordWrap(true);
    m_noDiff->setAlignment(Qt::AlignCenter);
    m_noDiff->setMinimumHeight(90);
    m_body->addWidget(m_noDiff);

    m_cut = cv::label(ChangeList::cutText(), 9.5, QFont::Medium, cv::palette::amber(), content);
    m_cut->setObjectName(QStringLiteral("inspector.diffCut"));
    m_cut->setWordWrap(true);
    m_body->addWidget(m_cut);
    card->setContent(content);
    column->addWidget(card);

    m_project = cv::label(QString(), 9.5, QFont::Normal, cv::palette::muted(), this);
    m_project->setContentsMargins(6, 0, 6, 0);
    column->addWidget(m_project);

    // Clearing the selection is all that going back takes: the panel hears of it as well, hides
    // this viewer and shows the sections.
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_inspector.setSelectedChange(std::nullopt); });
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        // A file goes to an editor or the file manager, never to the desktop's opener.
        if (const QString file = selectedFile(); !file.isEmpty())
            m_neighbours.openInEditor(file);
    });
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        if (const QString file = selectedFile(); !file.isEmpty())
            m_neighbours.revealFolder(file);
    });
    connect(&m_inspector, &ProductInspector::selectionChanged, this, &DiffViewer::syncSelection);
    connect(&m_inspector, &ProductInspector::diffChanged, this, &DiffViewer::syncDiff);
    // The loading row holds a stretch, the spinner, the text and a stretch, so item 2 is the text.
    // It is looked up once, when the connection is made; an item put in before it would shift the
    // index.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this, loadingText = loadingRow->itemAt(2)->widget()] {
        cv::tint(m_title, cv::palette::strong());
        cv::tint(m_path, cv::palette::muted());
        cv::tint(loadingText, cv::palette::tertiary());
        cv::tint(m_noDiff, cv::palette::tertiary());
        cv::tint(m_cut, cv::palette::amber());
        cv::tint(m_project, cv::palette::muted());
        // The pill, the counts and the diff view are missing from the list above because these two
        // calls make them anew in the new colours.
        syncSelection();
        syncDiff();
    });
    // The signals only report changes, so the state the inspector already has must be read once
    // here.
    syncSelection();
    syncDiff();
}

QString DiffViewer::selectedFile() const
{
    // Read at the moment of the click. Without a selection the path is empty, and both buttons
    // then do nothing.
    const auto& selected = m_inspector.selectedChange();
    return selected ? ChangeList::absolutePath(selected->project.project.path, selected->change.path) : QString();
}

void DiffViewer::syncSelection()
{
    const auto& selected = m_inspector.selectedChange();
    // A widget takes no second layout while it still has one, so the old one must go before the
    // new row is made further down. On the first run there is none, and deleting null does
    // nothing.
    delete m_pillRow->layout();
    // Deleting the layout leaves its labels behind, so they go separately. They can go at once,
    // unlike the list's rows, because nothing here is clicked.
    qDeleteAll(m_pillRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // The pill has just been deleted with the rest; without this pillText() would read a dead
    // widget once the selection is cleared.
    m_pill = nullptr;
    m_counts.clear();
    auto* title = static_cast<kit::ElidedLabel*>(m_title);
    if (!selected) {
        title->setText(QString());
        m_path->clear();
        m_project->clear();
        return;
    }
    // The viewer shows its own copy of the selection: reads meanwhile leave it as it is.
    const ChatFileChange& change = selected->change;
    title->setText(ChangeList::fileName(change.path));
    // The title shows the file name alone, so its tip carries the whole path.
    title->setToolTip(change.path);
    auto* row = new QHBoxLayout(m_pillRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    m_pill = cv::kindPill(change, m_pillRow);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
    // Adds a count's label and notes its text in m_counts; a count without a value adds neither.
    // The calls must stay between the pill and the closing stretch, as their order is the order on
    // screen.
    auto count = [&](const std::optional<QString>& text, const kit::ThemeColor& color) {
        if (!text)
            return;
        row->addWidget(cv::label(*text, 9.5, QFont::Normal, color, m_pillRow), 0, Qt::AlignVCenter);
        m_counts.append(*text);
    };
    count(ChangeList::viewerAdded(change), cv::palette::green());
    count(ChangeList::viewerRemoved(change), cv::palette::red());
    row->addStretch(1);
    m_path->setText(change.path);
    m_project->setText(selected->project.project.name);
}

// Chooses what the card's body shows. While loading it is the spinner alone, whatever text there
// is; afterwards it is the diff, or the notice that there is none when the text is empty. The cut
// notice is decided apart from these two, by diffCut().
void DiffViewer::syncDiff()
{
    const bool loading = m_inspector.loadingDiff();
    const QString& text = m_inspector.diffText();
    m_loading->setVisible(loading);
    m_noDiff->setVisible(!loading && text.isEmpty());
    m_cut->setVisible(!loading && m_inspector.diffCut());
    // The kit's diff view takes its text once: a new text gets a new view.
    if (m_diff) {
        // Hidden at once, since the deletion waits for the event loop and the old view would until
        // then share the card with what follows.
        m_diff->hide();
        m_diff->deleteLater();
        m_diff = nullptr;
    }
    if (loading || text.isEmpty())
        return;
    // The text is capped before it gets here; every line of it is shown.
    m_diff = new DiffView(text, std::numeric_limits<int>::max(), m_loading->parentWidget());
    m_diff->setObjectName(QStringLiteral("inspector.diff"));
    // One height for any length of text, so a long diff cannot stretch the panel.
    m_diff->setFixedHeight(310);
    // Unlike the diagnostics sheet's, this diff is there to be read and copied from.
    m_diff->textView()->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Selecting by keyboard needs the focus. A click gives it, while the Tab key passes the view
    // by.
    m_diff->textView()->setFocusPolicy(Qt::ClickFocus);
    // Looks up the place of the no-diff label and goes in right before it, which keeps the cut
    // notice below the diff. The position follows along if the body gains other parts.
    m_body->insertWidget(m_body->indexOf(m_noDiff), m_diff);
}

QString DiffViewer::titleText() const
{
    return static_cast<const kit::ElidedLabel*>(m_title)->text();
}

QString DiffViewer::pathText() const
{
    return m_path->text();
}

QString DiffViewer::projectText() const
{
    return m_project->text();
}

QString DiffViewer::pillText() const
{
    // There is no pill while nothing is selected, and the text is then empty.
    return m_pill ? m_pill->text() : QString();
}

namespace inspectorsections {

// The parent owns the widget. It keeps a reference to the inspector but none to the context, which
// is a local of the panel's constructor. The inspector must outlive it, which is why the panel's
// destructor deletes the column first.
QWidget* changes(const InspectorSectionContext& context, QWidget* parent)
{
    return new ChangesSection(context, parent);
}

QWidget* diffViewer(const InspectorSectionContext& context, QWidget* parent)
{
    // The viewer also keeps a reference to the neighbours, for its two file buttons, so they have
    // to outlive it as well.
    return new DiffViewer(context, parent);
}

} // namespace inspectorsections

} // namespace orvane
