/*
 * Shows one repair as a card and turns clicks on its buttons into calls on the operations. A
 * repair enters through `setRepair` and reaches `present`, animated when the phase differs;
 * `present` asks `RepairCard::look` for the looks and spreads them over the mark, the labels, the
 * error box and the buttons. The result stays in `m_look`, which the ticker, the painting and the
 * button rebuild read afterwards, so it has to be replaced before they run. Clicks on the phase's
 * buttons go through `perform` with the chat of the repair last presented, while Details and Copy
 * change the card alone.
 */
#include "chat/views/entries/RepairRow.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/Transitions.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Lines the error box and the buttons up with the headline: the mark's width of 14 plus the 10 of
// spacing after it.
constexpr int kControlsInset = 24;

// Ink of the mark. Accent leaves the switch for the last return, so a value without a case still
// gets a color.
const kit::ThemeColor& tintColor(RepairCard::Tint tint)
{
    switch (tint) {
    case RepairCard::Tint::Positive:
        return kit::colors::good();
    case RepairCard::Tint::Info:
        return kit::colors::info();
    case RepairCard::Tint::Danger:
        return kit::colors::problem();
    case RepairCard::Tint::Caution:
        return kit::colors::attention();
    case RepairCard::Tint::Accent:
        break;
    }
    return kit::colors::accentStrong();
}

// Background counterpart of `tintColor`, used for the card's fill. A tint given a case in only one
// of the two would pair its own color with the accent of the other.
const kit::ThemeColor& washColor(RepairCard::Tint tint)
{
    switch (tint) {
    case RepairCard::Tint::Positive:
        return kit::colors::goodWash();
    case RepairCard::Tint::Info:
        return kit::colors::infoWash();
    case RepairCard::Tint::Danger:
        return kit::colors::problemWash();
    case RepairCard::Tint::Caution:
        return kit::colors::attentionWash();
    case RepairCard::Tint::Accent:
        break;
    }
    return kit::colors::accentWash();
}

// Translates the card's role into the kit's; a value without a case ends as a quiet button.
kit::ButtonRole buttonRole(RepairCard::Role role)
{
    switch (role) {
    case RepairCard::Role::Primary:
        return kit::ButtonRole::Primary;
    case RepairCard::Role::Secondary:
        return kit::ButtonRole::Secondary;
    case RepairCard::Role::Quiet:
        break;
    }
    return kit::ButtonRole::Quiet;
}

} // namespace

// The phase's mark, 14 wide: a spinner while work runs, else a symbol in the phase's tint.
class RepairRow::MarkView final : public QWidget {
public:
    explicit MarkView(QWidget* parent)
        : QWidget(parent)
        , m_spinner(new kit::Spinner(kit::Spinner::kMini, this))
    {
        setFixedSize(14, 15);
        // The same corner as the box in `paintEvent`, so the mark keeps its place when the spinner
        // gives way to a symbol.
        m_spinner->move(1, 2);
    }
    // The spinner is a child that paints itself, so it is only shown or hidden here; the other
    // marks are drawn by `paintEvent` and need the `update()`.
    void set(RepairCard::Mark mark, RepairCard::Tint tint)
    {
        m_mark = mark;
        m_tint = tint;
        m_spinner->setVisible(mark == RepairCard::Mark::Spinner);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = tintColor(m_tint).now();
        const QRectF box(1, 2, 12, 12);
        switch (m_mark) {
        case RepairCard::Mark::Spinner:
            return;
        case RepairCard::Mark::Checkmark:
            kit::paintSymbol(p, kit::Symbol::CheckmarkCircleFill, box, color);
            return;
        case RepairCard::Mark::Clock:
            kit::paintSymbol(p, kit::Symbol::ClockArrows, box, color);
            return;
        case RepairCard::Mark::Warning:
            kit::paintSymbol(p, kit::Symbol::ExclamationTriangleFill, box, color);
            return;
        case RepairCard::Mark::Wrench:
        case RepairCard::Mark::Hand: {
            // The kit has no wrench or hand: a text glyph in the tint.
            QFont font = kit::fonts::themeFont(11, QFont::Normal);
            p.setFont(font);
            p.setPen(color);
            p.drawText(box, Qt::AlignCenter,
                       m_mark == RepairCard::Mark::Wrench ? QStringLiteral("⚒") : QStringLiteral("✋"));
            return;
        }
        }
    }

private:
    kit::Spinner* m_spinner;
    RepairCard::Mark m_mark = RepairCard::Mark::Wrench;
    RepairCard::Tint m_tint = RepairCard::Tint::Accent;
};

// Builds all widgets but the phase's buttons, which `rebuildButtons` makes once a repair is known.
// The widgets are children of the row and are deleted with it; `m_controls` starts without a
// parent and is owned from the moment the column takes it in.
RepairRow::RepairRow(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_mark(new MarkView(this))
    , m_headline(cards::label(QString(), 11, kit::colors::textPrimary(), this))
    , m_second(cards::label(QString(), 10.5, kit::colors::textFaint(), this))
    , m_detailBox(new QPlainTextEdit(this))
    , m_controls(new QHBoxLayout)
    , m_details(
          new kit::OrvaneButton(RepairCard::detailsTitle(RepairCard::Details::Hidden), kit::ButtonRole::Quiet, this))
    , m_copy(new kit::OrvaneButton(RepairCard::copyTitle(RepairCard::Copy::Ready), kit::ButtonRole::Quiet, this))
    , m_ticker(new QTimer(this))
{
    setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(9);

    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(m_mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_headline->setWordWrap(true);
    m_headline->setObjectName(QStringLiteral("repair.headline"));
    cards::makeSelectable(m_headline);
    m_second->setWordWrap(true);
    m_second->setObjectName(QStringLiteral("repair.second"));
    texts->addWidget(m_headline);
    texts->addWidget(m_second);
    first->addLayout(texts, 1);
    column->addLayout(first);

    // The error box: the repair's own words, never read as markup.
    m_detailBox->setReadOnly(true);
    m_detailBox->setFrameShape(QFrame::NoFrame);
    m_detailBox->setMaximumHeight(160);
    m_detailBox->document()->setDocumentMargin(8);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    m_detailBox->setFont(mono);
    // A copy, so lowering the alpha leaves the kit's panel color alone. At 0.6 the card's wash
    // shows through the box.
    kit::ThemeColor fill = kit::colors::panel();
    fill.light.setAlphaF(0.6);
    fill.dark.setAlphaF(0.6);
    kit::ThemeInk::apply(m_detailBox, {{QPalette::Base, fill}, {QPalette::Text, kit::colors::textSecondary()}});
    m_detailBox->setVisible(false);
    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(kControlsInset, 0, 0, 0);
    boxRow->addWidget(m_detailBox);
    column->addLayout(boxRow);

    m_controls->setContentsMargins(kControlsInset, 0, 0, 0);
    m_controls->setSpacing(8);
    // The phase's buttons lead and wrap in a narrow card; Details and Copy keep the trailing edge.
    m_actionsHolder = cards::wrappingControls({}, this);
    m_controls->addWidget(m_actionsHolder, 1);
    m_controls->addSpacing(8);
    m_copy->setSymbol(kit::Symbol::DocOnDoc);
    m_copy->setToolTip(RepairCard::copyHelp().toHtmlEscaped());
    m_controls->addWidget(cards::wrappingControls({m_details, m_copy}, this));
    column->addLayout(m_controls);

    // The flag, the box and the button's title change together inside the callback, so they can't
    // disagree.
    connect(m_details, &QAbstractButton::clicked, this, [this] {
        kit::animateHeight(this, kit::Animation::reveal(), [this] {
            m_showsDetail = !m_showsDetail;
            m_detailBox->setVisible(m_showsDetail);
            m_details->setText(
                RepairCard::detailsTitle(m_showsDetail ? RepairCard::Details::Shown : RepairCard::Details::Hidden));
        });
    });
    connect(m_copy, &QAbstractButton::clicked, this, &RepairRow::copy);
    // The elapsed time is counted in whole seconds, so one tick a second is enough. `present`
    // starts and stops the ticker.
    m_ticker->setInterval(1000);
    connect(m_ticker, &QTimer::timeout, this, &RepairRow::tick);
}

// Ticks at once so that an elapsed time already on the card is counted anew with this clock; with
// any other second line the tick does nothing.
void RepairRow::setClock(Clock clock)
{
    m_clock = std::move(clock);
    tick();
}

// Asked at each click and not stored, so a chat that turns read-only later is respected. Without a
// context the chat counts as writable.
bool RepairRow::readOnly() const
{
    return m_environment.context && m_environment.context->chatReadOnly();
}

// The phases are compared while `m_repair` still holds the previous repair, since `present`
// overwrites it. A change within a phase, such as `resendable`, is presented without the
// animation.
void RepairRow::setRepair(const ChatRepair& repair)
{
    // A new phase reshapes the card: it settles into its new height.
    if (!(m_repair.phase == repair.phase)) {
        kit::animateHeight(this, kit::Animation::settle(), [this, &repair] { present(repair); });
        return;
    }
    present(repair);
}

void RepairRow::present(const ChatRepair& repair)
{
    // Has to be computed before `m_repair` is replaced, or the repair would be compared with
    // itself. Keeping the buttons when phase and `resendable` are the same means that a refresh
    // can't delete one in the middle of a click. An empty list forces a rebuild, which covers the
    // first repair even if its phase equals the default one.
    const bool sameButtons = m_repair.phase == repair.phase && m_repair.resendable == repair.resendable && !m_actions.isEmpty();
    m_repair = repair;
    // Without operations the card is worded as if error reports were kept.
    const bool share = m_environment.operations && m_environment.operations->shareErrorReports();
    m_look = RepairCard::look(repair, share ? RepairCard::ErrorReports::Shared : RepairCard::ErrorReports::Kept);
    m_mark->set(m_look.mark, m_look.tint);
    m_headline->setText(m_look.headline);
    const bool note = m_look.second == RepairCard::SecondLine::Note;
    cards::setColor(m_second, note ? kit::colors::textSecondary() : kit::colors::textFaint());
    m_second->setVisible(m_look.second != RepairCard::SecondLine::None);
    if (m_look.second == RepairCard::SecondLine::Elapsed) {
        // The ticker first fires after a second, so this call fills the label until then. It
        // relies on `m_look` and `m_repair` being set above.
        tick();
        m_ticker->start();
    } else {
        m_ticker->stop();
        m_second->setText(m_look.secondText);
    }
    m_detailBox->setPlainText(RepairCard::detailText(repair));
    if (!sameButtons)
        rebuildButtons();
    // The card's background follows `m_look.tint`, and changing that field repaints nothing by
    // itself.
    update();
}

// Deleting a button also takes it out of the holder's layout, so the new ones start from an empty
// row and keep the order of `m_look.buttons`.
void RepairRow::rebuildButtons()
{
    qDeleteAll(m_actions);
    m_actions.clear();
    for (const RepairCard::Button& b : m_look.buttons) {
        auto* button = new kit::OrvaneButton(b.title, buttonRole(b.role), m_actionsHolder);
        button->setObjectName(QStringLiteral("repair.action"));
        // Copied because `b` points into `m_look.buttons`, which the next `present` replaces even
        // when it keeps this button.
        const RepairCard::Action action = b.action;
        connect(button, &QAbstractButton::clicked, this, [this, action] { perform(action); });
        m_actionsHolder->layout()->addWidget(button);
        m_actions << button;
    }
}

// The buttons are not disabled in a read-only chat; a click there ends here without effect. The
// chat is read from `m_repair` at the click, so buttons kept across refreshes act on the latest
// repair.
void RepairRow::perform(RepairCard::Action action)
{
    EntryOperations* ops = m_environment.operations;
    if (!ops || readOnly())
        return;
    const QUuid chat = m_repair.chatID;
    switch (action) {
    case RepairCard::Action::Start:
        ops->startRepair(chat);
        break;
    case RepairCard::Action::Stop:
        ops->stopRepair(chat);
        break;
    case RepairCard::Action::Dismiss:
        ops->dismissRepair(chat);
        break;
    case RepairCard::Action::Resend:
        ops->resendAfterRepair(chat);
        break;
    case RepairCard::Action::CheckReadiness:
        ops->openReadiness();
        break;
    }
}

// Runs from the ticker, `setClock` and `present`. The check on the second line keeps it from
// writing a time over a note.
void RepairRow::tick()
{
    if (m_look.second != RepairCard::SecondLine::Elapsed || !m_repair.startedAt)
        return;
    // A start at 12:00:00 read at 12:01:05 gives 65. A start 3 seconds ahead of the clock would
    // give -3 and is shown as 0.
    const qint64 seconds = std::max<qint64>(0, m_repair.startedAt->secsTo(timeNow(m_clock)));
    m_second->setText(m_environment.operations ? m_environment.operations->durationText(seconds)
                                               : QString::number(seconds));
}

// Takes its text from the repair and not from the box, so it works just as well while the details
// are closed.
void RepairRow::copy()
{
    QApplication::clipboard()->setText(RepairCard::copyText(m_repair));
    m_copied = true;
    m_copy->setText(RepairCard::copyTitle(RepairCard::Copy::Done));
    m_copy->setSymbol(kit::Symbol::Checkmark);
    // Each copy runs its own timer: after two quick copies the label turns back after the first.
    QTimer::singleShot(m_copiedMilliseconds, this, [this] {
        // The shot has the row as its context, so it is dropped if the row is destroyed first.
        m_copied = false;
        m_copy->setText(RepairCard::copyTitle(RepairCard::Copy::Ready));
        m_copy->setSymbol(kit::Symbol::DocOnDoc);
    });
}

// `isVisibleTo` tells whether a child would show if the row did, so the list is also right for a
// row that is not on screen yet, where `isVisible` would be false throughout.
QStringList RepairRow::texts() const
{
    QStringList out{m_headline->text()};
    if (m_second->isVisibleTo(this))
        out << m_second->text();
    if (m_detailBox->isVisibleTo(this))
        out << m_detailBox->toPlainText();
    for (kit::OrvaneButton* b : m_actions)
        out << b->text();
    out << m_details->text() << m_copy->text();
    return out;
}

void RepairRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, washColor(m_look.tint).now());
}

} // namespace orvane
