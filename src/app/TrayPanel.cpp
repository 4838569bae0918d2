/*
 * Builds the tray's panel and makes its rows anew each time instead of patching them. The
 * constructor ties model, shell, store, power and theme signals to rebuildIfShown(), which drops
 * them while the panel is hidden; showEvent() makes up for that with a full rebuild(). One reading
 * of the glances is split into products that need the user and products at work, and addSection()
 * turns each list into clickable rows. A row's click goes through openGlance() to the main window
 * and the chat model. Everything visible hangs in m_layout, which rebuild() empties first.
 */
#include "app/TrayPanel.h"

#include "app/ShellState.h"
#include "chat/ChatOpening.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "core/ShellModel.h"
#include "platform/PowerKeeper.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/TimeLabels.h"
#include "model/common/UiText.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

QLabel* plainLabel(const QString& text, const QFont& font, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // QLabel guesses the format by default, so text such as "a <b>c</b>" would lose its tags and
    // turn bold. Plain text shows it as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    return label;
}

// Asked only for rows that need the user. A state without a case of its own falls to the tertiary
// text colour; rows at work pick their colours in row().
const kit::ThemeColor& stateColor(WorkState state)
{
    switch (state) {
    case WorkState::NeedsAnswer: return kit::colors::attention();
    case WorkState::ReportReady: return kit::colors::brandLime();
    case WorkState::Failed: return kit::colors::problem();
    default: return kit::colors::textTertiary();
    }
}

// The notice's small glyph: a quarter-full battery, or a plug.
class PowerGlyph final : public QWidget {
public:
    PowerGlyph(bool battery, kit::ThemeColor color, QWidget* parent)
        : QWidget(parent)
        , m_battery(battery)
        , m_color(std::move(color))
    {
        // Both drawings use fixed coordinates inside this 14 by 12 box, and the notice's text
        // width in rebuild() subtracts the same 14, so the three change together.
        setFixedSize(14, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Resolved at each paint and not kept as a QColor, so a repaint after a scheme change uses
        // the new colour.
        const QColor c = m_color.now();
        if (m_battery) {
            p.setPen(QPen(c, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(0.6, 2.6, 11, 7), 1.8, 1.8);
            p.fillRect(QRectF(12.2, 4.8, 1.4, 2.6), c);
            // The charge is 2.6 of the outline's 11 px, about a quarter. It is a fixed picture and
            // does not follow the real level.
            p.fillRect(QRectF(2, 4, 2.6, 4.2), c);
        } else {
            // The prongs stand at x 5 and 9, evenly about x 7, where the cord leaves the body at
            // the bottom.
            p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, 1), QPointF(5, 4));
            p.drawLine(QPointF(9, 1), QPointF(9, 4));
            QPainterPath body;
            body.moveTo(3, 4);
            body.lineTo(11, 4);
            body.lineTo(11, 6.5);
            body.quadTo(11, 9, 7, 9);
            body.quadTo(3, 9, 3, 6.5);
            body.closeSubpath();
            p.setBrush(c);
            p.drawPath(body);
            p.drawLine(QPointF(7, 9), QPointF(7, 11.4));
        }
    }

private:
    bool m_battery;
    kit::ThemeColor m_color;
};

} // namespace

TrayPanel::TrayPanel(ShellModel& model, ShellState& shell, TrayPanelNeighbours& neighbours, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chats(model.shellChats())
    , m_shell(shell)
    , m_neighbours(neighbours)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("trayPanel"));
    setFixedWidth(kWidth);
    m_layout->setContentsMargins(kInset, kInset, kInset, kInset);
    m_layout->setSpacing(0);

    m_chats.whenChanged(ChatModel::Change::Snapshot, this, [this] { rebuildIfShown(); });
    // With the panel as receiver, Qt cuts these connections when it is destroyed, so a store that
    // lives longer does not call into a dead panel.
    connect(&m_shell, &ShellState::runningOnBatteryChanged, this, &TrayPanel::rebuildIfShown);
    connect(&m_chats.products(), &ProductsStore::productsChanged, this, &TrayPanel::rebuildIfShown);
    connect(&m_chats.backlog(), &BacklogStore::tasksChanged, this, &TrayPanel::rebuildIfShown);
    connect(&m_model.powerKeeper(), &PowerKeeper::holdingChanged, this, &TrayPanel::rebuildIfShown);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &TrayPanel::rebuildIfShown);
    // Called directly because the panel is still hidden and rebuildIfShown() would do nothing. It
    // gives the panel its rows and a size before the first show.
    rebuild();
}

// A change that arrives while the panel is hidden is not remembered anywhere: the next showEvent()
// reads everything again.
void TrayPanel::rebuildIfShown()
{
    if (isVisible())
        rebuild();
}

void TrayPanel::showEvent(QShowEvent* event)
{
    rebuild();
    QWidget::showEvent(event);
}

void TrayPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::colors::floatingPanel().now());
}

// Adds header, notice, sections or the empty line, and footer from top to bottom. Each call
// replaces every widget, so no pointer to a row or button may be kept across it.
void TrayPanel::rebuild()
{
    // takeAt() hands over the layout item, which is deleted here, but the widget still belongs to
    // the panel. It goes by deleteLater() because a rebuild may start while a row's or button's
    // clicked signal is still running, and the sender has to outlive its own handler. Spacers have
    // no widget and only lose their item.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // Gone from the layout at once, so a test reading the panel never sees the old rows.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->hide();

    // The running count picks the pulsing or the still dot and words the title; the length of the
    // pending queue appears only in the line below it.
    const qint64 running = TrayGlances::workingInstances(m_chats);
    const qint64 waiting = qint64(m_chats.snapshot().queue.pending.size());

    // Header.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 0, 4, 0);
    headerRow->setSpacing(9);
    if (running > 0)
        headerRow->addWidget(new kit::PulseDot(kit::colors::good(), 7, header));
    else
        headerRow->addWidget(new kit::StatusDot(kit::colors::textTertiary(), 6, header));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(plainLabel(TrayGlances::title(running), kit::fonts::themeFont(11.5, QFont::Medium),
                                 kit::colors::textPrimary(), header));
    titles->addWidget(plainLabel(TrayGlances::countsLine(running, waiting), kit::fonts::themeFont(9.5, QFont::Normal),
                                 kit::colors::textTertiary(), header));
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    m_layout->addWidget(header);

    // The keep-awake notice.
    if (m_model.powerKeeper().holding()) {
        // One reading of the power source decides glyph, colour and wording together, so they
        // always tell the same story.
        const bool battery = m_shell.runningOnBattery();
        const kit::ThemeColor& tint = battery ? kit::colors::attention() : kit::colors::textTertiary();
        auto* notice = new QWidget(this);
        notice->setObjectName(QStringLiteral("powerNotice"));
        auto* noticeRow = new QHBoxLayout(notice);
        noticeRow->setContentsMargins(4, 8, 4, 0);
        noticeRow->setSpacing(7);
        noticeRow->addWidget(new PowerGlyph(battery, tint, notice), 0, Qt::AlignTop);
        QLabel* text = plainLabel(
            battery ? uiText("On battery. Plug the Mac in and keep the lid open, or the work stops when it sleeps.")
                    : uiText("The Mac stays awake while this runs. Closing the lid still puts it to sleep."),
            kit::fonts::themeFont(9.5, QFont::Normal), tint, notice);
        text->setWordWrap(true);
        // The width left for the text: 300 less 24 of panel insets, 8 of row margins, 14 of glyph
        // and 7 of gap is 247 px. A change to any of these has to be repeated here.
        text->setFixedWidth(kWidth - 2 * kInset - 8 - 14 - 7);
        noticeRow->addWidget(text, 1);
        m_layout->addWidget(notice);
    }

    // Both lists are drawn from this one reading, so the two sections describe the same moment.
    // productStatus() may be null, as it is by default.
    const std::vector<TrayGlances::Glance> all = TrayGlances::glances(m_chats, m_neighbours.productStatus());
    const std::vector<TrayGlances::Glance> needs = TrayGlances::needsYou(all);
    const std::vector<TrayGlances::Glance> working = TrayGlances::workingNow(all);
    // The heading is only marked for translation here; addSection() puts it through uiText(), so
    // it is worded again at each rebuild.
    if (!needs.empty())
        addSection(QT_TRANSLATE_NOOP("orvane", "Needs you"), needs, true);
    if (!working.empty())
        addSection(QT_TRANSLATE_NOOP("orvane", "Working now"), working, false);
    // Needs both lists empty. With products at work and none waiting, the panel just has no "Needs
    // you" section and does not show this line.
    if (needs.empty() && working.empty()) {
        m_layout->addSpacing(10);
        m_layout->addWidget(new kit::Hairline(kit::colors::line(), this));
        m_layout->addSpacing(10);
        QLabel* empty = plainLabel(uiText("Nothing needs you right now."), kit::fonts::themeFont(11, QFont::Normal),
                                   kit::colors::textSecondary(), this);
        empty->setContentsMargins(4, 2, 4, 2);
        m_layout->addWidget(empty);
    }

    m_layout->addSpacing(10);
    m_layout->addWidget(new kit::Hairline(kit::colors::line(), this));
    m_layout->addSpacing(10);

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(8);
    auto* open = new kit::OrvaneButton(uiText("Open Orvane"), kit::ButtonRole::Primary, footer);
    open->setObjectName(QStringLiteral("openMain"));
    auto* quit = new kit::OrvaneButton(uiText("Quit"), kit::ButtonRole::Quiet, footer);
    quit->setObjectName(QStringLiteral("quit"));
    connect(open, &QAbstractButton::clicked, this, [this] { m_neighbours.showMainWindow(); });
    connect(quit, &QAbstractButton::clicked, this, [this] { m_neighbours.quit(); });
    footerRow->addWidget(open);
    footerRow->addStretch(1);
    footerRow->addWidget(quit);
    m_layout->addWidget(footer);
    // The width is fixed, so this fits the height to the new rows. Without it a panel that went
    // from five rows to one could keep the height of five.
    adjustSize();
}

// The heading is the same for both kinds of section; `needs` is only passed on to row(). Callers
// leave out empty lists, which would otherwise give a heading with nothing under it.
void TrayPanel::addSection(const char* eyebrow, const std::vector<TrayGlances::Glance>& glances, bool needs)
{
    m_layout->addSpacing(10);
    m_layout->addWidget(new kit::Hairline(kit::colors::line(), this));
    m_layout->addSpacing(10);
    QLabel* label = plainLabel(uiText(eyebrow), kit::fonts::eyebrow(), kit::colors::textTertiary(), this);
    label->setContentsMargins(4, 0, 4, 4);
    m_layout->addWidget(label);
    for (const TrayGlances::Glance& glance : glances) {
        m_layout->addWidget(row(glance, needs));
        m_layout->addSpacing(2);
    }
}

// Makes one button with a monogram, the name over a detail line, and a mark at the right end. New
// parts belong above the loop that turns off mouse events: it reaches only the children that exist
// when it runs.
QWidget* TrayPanel::row(const TrayGlances::Glance& glance, bool needs)
{
    auto* button = new kit::RowButton(false, 7, this);
    button->setObjectName(QStringLiteral("glance"));
    button->setMinimumHeight(34);
    auto* line = new QHBoxLayout(button);
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(9);
    line->addWidget(new kit::ProductMonogram(glance.initials, false, 21, button));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new kit::ElidedLabel(glance.name, Qt::ElideRight, button);
    name->setFont(kit::fonts::themeFont(11.5, QFont::Medium));
    name->setColor(kit::colors::textPrimary());
    // 300 less 24 of insets and 8 of row margins leaves 268 px; the monogram takes 21, two gaps 9
    // each, and 24 stay free for the mark. The name gets 205 px and is elided beyond that.
    name->setFixedWidth(kWidth - 2 * kInset - 8 - 21 - 9 - 9 - 24);
    texts->addWidget(name);
    const QFont small = kit::fonts::themeFont(9.5, QFont::Normal);
    // A row that needs the user says why. One at work shows its elapsed time, but only when it is
    // running and its start is known; a run without a start time gets the plain word.
    if (needs) {
        texts->addWidget(plainLabel(TrayGlances::needsDetail(glance), small, stateColor(glance.state), button));
    } else if (glance.state == WorkState::Running && glance.startedAt) {
        texts->addWidget(new kit::ElapsedLabel(*glance.startedAt, small, kit::colors::textTertiary(), button));
    } else {
        texts->addWidget(plainLabel(glance.state == WorkState::Paused ? uiText("Paused") : uiText("Running"), small,
                                    kit::colors::textTertiary(), button));
    }
    line->addLayout(texts);
    line->addStretch(1);
    if (needs) {
        // Three reports ready give a badge with 3. ReportReady with a count of 0 falls back to the
        // dot, so a badge never shows zero.
        if (glance.state == WorkState::ReportReady && glance.reports > 0)
            line->addWidget(new kit::CounterBadge(glance.reports, true, button));
        else
            line->addWidget(new kit::StatusDot(stateColor(glance.state), 6, button));
    } else if (glance.state == WorkState::Running) {
        line->addWidget(new kit::PulseDot(kit::colors::good(), 6, button));
    } else {
        line->addWidget(new kit::StatusDot(kit::colors::attention(), 6, button));
    }
    // The button's own children take no clicks, so the whole row answers.
    for (QWidget* child : button->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // `glance` refers into a vector that is local to rebuild() and gone by the time of a click, so
    // the handler keeps its own copy.
    const TrayGlances::Glance copy = glance;
    connect(button, &QAbstractButton::clicked, this, [this, copy] { openGlance(copy); });
    return button;
}

void TrayPanel::openGlance(const TrayGlances::Glance& glance)
{
    // The window comes first, so that the product opens in one that is already up.
    m_neighbours.showMainWindow();
    // The product's place; its automation runs take over once that area can say which needs the user.
    ChatOpening::openProduct(m_chats, glance.productID);
    // From here on, changes to the model no longer rebuild the panel until it is shown again.
    hide();
}

} // namespace orvane::app
