/*
 * Shows the search palette: a field above a list of results, on a panel that this widget centres
 * and paints. Typing and changes in the stores lead to rebuild(), which asks results() for the
 * list, remakes the rows if it differs from m_shown, and refits the height. m_rows and m_shown run
 * in parallel, and m_selection is an index into both. The field holds the focus, so eventFilter()
 * catches the keys that move the highlight. A click and Return both end in open(), which closes
 * the palette before it goes to the result.
 */
#include "app/palette/CommandPalette.h"

#include "app/ShellState.h"
#include "app/root/KeyWords.h"
#include "app/root/ShellLabel.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/SidebarParts.h"
#include "automations/presentation/AutomationPresentation.h"
#include "core/ChatModel.h"
#include "kit/Buttons.h"
#include "kit/SoftShadow.h"
#include "kit/StatusMarks.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

constexpr qreal kPalettePanelRadius = 14;

// A result's kind: its badge symbol and its label.
struct PaletteKindLook {
    kit::Symbol symbol;
    const char* label;
};

// The labels are only marked for translation here; makeRow() passes them through uiText(). A new
// kind needs its own case, or it gets the folder and an empty label from the last line.
PaletteKindLook paletteKindLook(SearchResult::Kind kind)
{
    switch (kind) {
    case SearchResult::Kind::Product: return {kit::Symbol::Folder, QT_TRANSLATE_NOOP("orvane", "Product")};
    case SearchResult::Kind::Chat: return {kit::Symbol::Bubbles, QT_TRANSLATE_NOOP("orvane", "Chat")};
    case SearchResult::Kind::Task: return {kit::Symbol::CircleDotted, QT_TRANSLATE_NOOP("orvane", "Task")};
    case SearchResult::Kind::Report: return {kit::Symbol::DocText, QT_TRANSLATE_NOOP("orvane", "Report")};
    case SearchResult::Kind::Decision: return {kit::Symbol::Flag, QT_TRANSLATE_NOOP("orvane", "Decision")};
    case SearchResult::Kind::Automation: return {kit::Symbol::ClockArrows, QT_TRANSLATE_NOOP("orvane", "Automation")};
    }
    return {kit::Symbol::Folder, ""};
}

// The badge of a non-product row: the kind's symbol on a small plate.
class PaletteKindBadge final : public QWidget {
public:
    PaletteKindBadge(kit::Symbol symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(21, 21);
        // Presses and hovering go to the row's button underneath, as makeRow() also arranges for
        // the monogram.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(plate, kit::colors::plate().now());
        // The 10 px symbol sits in the middle of the 21 px badge, with 5.5 px on each side.
        kit::paintSymbol(painter, m_symbol, QRectF(5.5, 5.5, 10, 10), kit::colors::textSecondary().now());
    }

private:
    kit::Symbol m_symbol;
};

} // namespace

CommandPalette::CommandPalette(ChatModel& model, ShellState& shell, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("commandPalette"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("palettePanel"));
    m_panel->setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* search = new QWidget(m_panel);
    search->setFixedHeight(50);
    auto* searchRow = rowLayout(search, 15, 0, 15, 0, 10);
    searchRow->addWidget(new SymbolGlyph(kit::Symbol::MagnifyingGlass, 13, kit::colors::textTertiary(), search));
    m_field = new QLineEdit(search);
    m_field->setObjectName(QStringLiteral("paletteField"));
    m_field->setFrame(false);
    m_field->setFont(kit::fonts::themeFont(15, QFont::Normal));
    m_field->setPlaceholderText(uiText("Product, chat or report…"));
    // The placeholder goes once something is typed; the name stays.
    m_field->setAccessibleName(m_field->placeholderText());
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // The keyboard focus stays in the field while the highlight moves through the list, so the
    // arrows, Return and Escape have to be caught before the line edit sees them.
    m_field->installEventFilter(this);
    searchRow->addWidget(m_field, 1);
    searchRow->addWidget(new kit::KeyHint(QStringLiteral("esc"), search));
    column->addWidget(search);

    m_rule = new kit::Hairline(kit::colors::line(), m_panel);
    m_rule->setFixedHeight(1);
    column->addWidget(m_rule);

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list widget takes the viewport's width, so rows fill the panel and scroll only up and
    // down.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* listWidget = new QWidget(m_scroll);
    listWidget->setAutoFillBackground(false);
    m_list = new QVBoxLayout(listWidget);
    m_list->setContentsMargins(6, 6, 6, 6);
    m_list->setSpacing(1);
    m_scroll->setWidget(listWidget);
    column->addWidget(m_scroll);

    m_nothing = new ShellLabel(11, QFont::Normal, kit::colors::textTertiary(), m_panel);
    m_nothing->setObjectName(QStringLiteral("nothingMatches"));
    m_nothing->setAlignment(Qt::AlignCenter);
    m_nothing->setContentsMargins(0, 22, 0, 22);
    m_nothing->setText(uiText("Nothing matches"));
    column->addWidget(m_nothing);

    // The layer that holds the palette hands its focus on to the field.
    if (parent)
        parent->setFocusProxy(m_field);

    // A new text starts again at the first result. Setting m_selection is enough, because
    // rebuild() ends by applying it to the rows. A change in the stores keeps the position
    // instead.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_selection = 0;
        rebuild();
    });
    // The list follows the stores while the palette is open.
    connect(&model.products(), &ProductsStore::productsChanged, this, &CommandPalette::rebuild);
    connect(&model.conversations(), &ConversationStore::chatsChanged, this, &CommandPalette::rebuild);
    // What m_words holds for a changed chat must go before rebuild(), which hands m_words to the
    // search; the other way round, the search could still match the old entries.
    connect(&model.conversations(), &ConversationStore::entriesChanged, this,
            [this](const std::vector<ChatEntryChanges>& changes) {
                for (const ChatEntryChanges& inChat : changes)
                    m_words.forget(inChat.chatID);
                rebuild();
            });
    connect(&model.automations(), &AutomationStore::runsChanged, this, &CommandPalette::rebuild);
    // A scheme change alters no result, so a repaint is enough here. qOverload picks the update()
    // without arguments from its overloads.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    rebuild();
}

// Searches afresh for the field's present text at each call and does not look at m_shown.
// rebuild(), submit() and the Down key each call it.
QList<SearchResult> CommandPalette::results() const
{
    // Automations are worded as everywhere else, under their product's name.
    const auto words = AutomationPresentation::current();
    PaletteSearch search(m_model, [words](const Automation& automation) { return words.triggerText(automation.trigger); },
                         &m_words);
    // Nothing is listed that would open an empty place.
    search.setOffered([this](const SearchResult& result) { return PaletteMoves::leadsToBuilt(m_model, result); });
    return search.results(m_field->text());
}

// Makes the row as a child of the list widget but leaves it out of the layout; rebuild() adds it
// and keeps it in m_rows.
kit::RowButton* CommandPalette::makeRow(const SearchResult& result)
{
    auto* row = new kit::RowButton(false, 8, m_scroll->widget());
    row->setObjectName(QStringLiteral("paletteRow"));
    auto* layout = rowLayout(row, 12, 8, 12, 8, 10);
    if (result.kind == SearchResult::Kind::Product) {
        auto* monogram = new kit::ProductMonogram(result.initials, false, 21, row);
        monogram->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(monogram);
    } else {
        layout->addWidget(new PaletteKindBadge(paletteKindLook(result.kind).symbol, row));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ShellLabel(11.5, QFont::Medium, kit::colors::textPrimary(), row);
    title->setObjectName(QStringLiteral("title"));
    title->setText(result.title);
    // Ignored leaves the text's own width out of the layout, so a long title cannot push the row
    // wider than the panel. The subtitle needs the same.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* subtitle = new ShellLabel(9.5, QFont::Normal, kit::colors::textTertiary(), row);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setText(result.subtitle);
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    layout->addSpacing(6);
    auto* kind = new ShellLabel(9, QFont::DemiBold, kit::colors::textTertiary(), row);
    kind->setObjectName(QStringLiteral("kind"));
    kind->setText(uiText(paletteKindLook(result.kind).label));
    layout->addWidget(kind);
    // `result` refers into m_shown, which a later rebuild replaces, so the click handler keeps a
    // copy.
    const SearchResult chosen = result;
    connect(row, &QAbstractButton::clicked, this, [this, chosen] { open(chosen); });
    return row;
}

void CommandPalette::rebuild()
{
    const QList<SearchResult> list = results();
    // An equal list keeps its row widgets, so a store change that does not touch the results
    // neither flickers nor takes away a row that is being pressed.
    if (list != m_shown) {
        // Deleting a widget also takes it out of its layout, so m_list needs no clearing of its
        // own. m_rows is emptied at once, as its pointers are dead from here.
        qDeleteAll(m_rows);
        m_rows.clear();
        m_shown = list;
        for (const SearchResult& result : m_shown) {
            kit::RowButton* row = makeRow(result);
            m_list->addWidget(row);
            // A row made while the palette shows stays hidden until a later turn, and the
            // list's height below would leave it out: it shows now.
            row->show();
            m_rows.append(row);
        }
    }
    // What stands under the field depends on the number of results and on the text: nothing at
    // all, the list, or the line saying that nothing matches. The rule goes with the last two.
    const PaletteMoves::Below below = PaletteMoves::below(m_shown.size(), m_field->text());
    m_rule->setVisible(below != PaletteMoves::Below::Nothing);
    m_scroll->setVisible(below == PaletteMoves::Below::Results);
    m_nothing->setVisible(below == PaletteMoves::Below::NothingMatches);
    if (below == PaletteMoves::Below::Results) {
        m_scroll->widget()->adjustSize();
        // A short list takes just the height it needs; a longer one stops at kMaxListHeight and
        // scrolls.
        m_scroll->setFixedHeight(std::min(kMaxListHeight, m_scroll->widget()->sizeHint().height()));
    }
    // Also needed when the rows were kept: typing may have set m_selection back to 0 while the
    // results stayed the same.
    setSelection(m_selection);
    m_panel->adjustSize();
    // The panel may have changed height without this widget being resized, so the placing is run
    // by hand. Null will do, because the handler never reads its event.
    resizeEvent(nullptr);
}

void CommandPalette::setSelection(int selection)
{
    m_selection = selection;
    // A highlight beyond a shrunken list marks no row; Return then does nothing.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(i == m_selection);
    // The 6 px margin equals the list's own, so going back to the first row scrolls right to the
    // top.
    if (m_selection >= 0 && m_selection < m_rows.size())
        m_scroll->ensureWidgetVisible(m_rows[m_selection], 0, 6);
}

void CommandPalette::close()
{
    // With signals blocked, clearing the field does not run rebuild(), which deletes rows at once,
    // perhaps the very one whose click led here. The next opening starts with an empty field.
    m_field->blockSignals(true);
    m_field->clear();
    m_field->blockSignals(false);
    m_shell.setSearchPresented(false);
}

// Searches again, so Return opens what matches now. With no results, or a highlight past the end,
// it does nothing and the palette stays open.
void CommandPalette::submit()
{
    const QList<SearchResult> list = results();
    if (m_selection >= 0 && m_selection < list.size())
        open(list[m_selection]);
}

// Both callers pass a copy of their own, so clearing the field in close() cannot change `result`
// before it is used.
void CommandPalette::open(const SearchResult& result)
{
    close();
    PaletteMoves::open(m_model, result);
}

// Returning true keeps a key from the field; any key not named here goes on to it as ordinary
// typing.
bool CommandPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            setSelection(PaletteMoves::down(m_selection, results().size()));
            return true;
        case Qt::Key_Up:
            setSelection(PaletteMoves::up(m_selection));
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            submit();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CommandPalette::mousePressEvent(QMouseEvent* event)
{
    // A click on the panel stays there; one beside it reaches the dim layer, which closes.
    if (m_panel->geometry().contains(event->position().toPoint()))
        event->accept();
    else
        event->ignore();
}

void CommandPalette::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asked for at each show, so the user can type at once without clicking the field.
    m_field->setFocus(Qt::OtherFocusReason);
}

void CommandPalette::resizeEvent(QResizeEvent*)
{
    m_panel->adjustSize();
    // Centred across, at a fixed distance from the top: a panel of 600 in a widget of 1000 starts
    // at x 200, and growing results extend it downwards only.
    m_panel->move((width() - m_panel->width()) / 2, kTop);
    // The plate and its shadows are painted by this widget around the panel, so moving the panel
    // alone would leave them at the old place.
    update();
}

// The panel's background is painted here and not by the panel, because a child cannot draw beyond
// its own edges and the shadows reach past them. The order is back to front: shadows, plate, then
// the border on top.
void CommandPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(m_panel->geometry());
    kit::paintSoftShadow(painter, box, kPalettePanelRadius, kit::ThemeColor::shadowTint(0.1).now(), 3, QPointF(0, 1));
    kit::paintSoftShadow(painter, box, kPalettePanelRadius, kit::ThemeColor::shadowTint(0.34).now(), 60, QPointF(0, 26));
    QPainterPath shape;
    shape.addRoundedRect(box, kPalettePanelRadius, kPalettePanelRadius);
    painter.fillPath(shape, kit::colors::floatingPanel().now());
    kit::strokeInside(painter, box, kPalettePanelRadius, kit::colors::lineStrong().now(), 1);
}

// Has to run before the palette is first asked for, since this is what tells the factory how to
// make one. The maker captures nothing, so it can be kept for as long as the application runs, and
// `parent` owns each palette it makes.
void CommandPalette::registerOverlay()
{
    SurfaceFactory::shared().setOverlay(SurfaceFactory::Overlay::Palette,
                                        [](AppModel& model, ShellState& shell, QWidget* parent) {
                                            return new CommandPalette(chatModelOf(model), shell, parent);
                                        });
}

} // namespace orvane::app
