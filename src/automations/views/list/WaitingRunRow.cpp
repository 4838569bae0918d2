/*
 * Shows one waiting run as a single clickable row: a status pill, the automation's name and the
 * time. The button paints nothing itself; its child widgets do the drawing and let the mouse
 * through to it. The constructor sets up the layout and leaves all content to fill, which can be
 * called again to refresh the row in place. A click hands the automation's id, not the run's, to
 * the callback.
 */
#include "automations/views/list/WaitingRunRow.h"

#include "automations/views/list/ListParts.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "persistence/AutomationStore.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvane {

namespace {

// Translates the status's image name to a kit symbol. Two names share the info circle, and an
// unknown name gives no symbol, leaving the pill with its text alone.
std::optional<kit::Symbol> pillSymbol(const QString& systemImage)
{
    if (systemImage == QLatin1String("checkmark"))
        return kit::Symbol::Checkmark;
    if (systemImage == QLatin1String("checkmark.circle"))
        return kit::Symbol::CheckmarkCircleFill;
    if (systemImage == QLatin1String("exclamationmark.triangle"))
        return kit::Symbol::ExclamationTriangleFill;
    if (systemImage == QLatin1String("circle.dotted"))
        return kit::Symbol::CircleDotted;
    if (systemImage == QLatin1String("doc.text"))
        return kit::Symbol::DocText;
    if (systemImage == QLatin1String("questionmark.circle") || systemImage == QLatin1String("hand.raised"))
        return kit::Symbol::InfoCircleFill;
    return std::nullopt;
}

void setInk(QLabel* label, const kit::ThemeColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.now());
    label->setPalette(palette);
    // Inside a button a label would draw in the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
}

// Plain text keeps an automation's name from being read as markup, and the mouse setting lets the
// button get clicks made on the label.
QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

WaitingRunRow::WaitingRunRow(const AutomationRun& run, const AutomationsList& list, const AutomationStore& store,
                             std::function<void(const QUuid&)> open, QWidget* parent)
    : QAbstractButton(parent)
    , m_runID(run.id)
    , m_row(new QHBoxLayout(this))
    , m_name(plainLabel(kit::fonts::rowTitle(), this))
    , m_when(plainLabel(kit::fonts::metaText(), this))
{
    setObjectName(QStringLiteral("waitingRun"));
    setCursor(Qt::PointingHandCursor);
    m_row->setContentsMargins(12, 10, 12, 10);
    m_row->setSpacing(10);
    // The name takes the space left over and asks for none itself, so a long one cannot widen the
    // row or push out the time.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_row->addWidget(m_name, 1);
    m_row->addWidget(m_when);
    // m_automationID is read at the click, so the row opens the automation from the latest fill.
    connect(this, &QAbstractButton::clicked, this, [this, open = std::move(open)] {
        if (open)
            open(m_automationID);
    });
    fill(run, list, store);
}

QSize WaitingRunRow::sizeHint() const
{
    return layout()->sizeHint();
}

// Refreshes everything but m_runID, which is set once in the constructor, so the run passed in
// should be the one the row was made for.
void WaitingRunRow::fill(const AutomationRun& run, const AutomationsList& list, const AutomationStore& store)
{
    m_automationID = run.automationID;
    // The inks are set on every fill because a palette stores the colour as resolved at that
    // moment and does not follow the theme.
    setInk(m_name, kit::colors::textPrimary());
    setInk(m_when, kit::colors::textTertiary());
    const AutomationRunStatus status = list.status(run);
    // The pill is replaced only when its wording changes, so an ordinary refresh keeps the widget.
    // The null check makes the first fill build one even if the status text is empty.
    if (status.text != m_statusText || !m_pill) {
        // Later: a change of language that rewords the pill goes on to every widget.
        if (m_pill) {
            // Hidden at once because deleteLater waits for the event loop; until then the old pill
            // would take up room beside the new one.
            m_pill->hide();
            m_pill->deleteLater();
        }
        m_pill = new kit::StatePill(status.text, pillSymbol(status.systemImage), automationlist::themeColor(status.tint),
                                    automationlist::themeColor(status.wash), this);
        m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Index 0 keeps a replacement pill in front of the name, where the first one stood.
        m_row->insertWidget(0, m_pill);
        m_statusText = status.text;
    }
    const auto automation = store.automation(run.automationID);
    // An automation the store does not find leaves the name blank, and the row still shows its
    // status and time.
    m_name->setText(automation ? automation->name : QString());
    m_when->setText(list.dayAndTime(AutomationsList::runTime(run)));
    // The button has no text of its own, so screen readers get the status and name here, as in
    // "Waiting, Nightly build".
    setAccessibleName(status.text + QStringLiteral(", ") + m_name->text());
}

} // namespace orvane
