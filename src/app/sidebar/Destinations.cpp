#include "app/sidebar/Destinations.h"

#include "app/root/KeyWords.h"
#include "app/root/ShellLabel.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/RowMarks.h"
#include "app/sidebar/SidebarParts.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/SidebarModel.h"
#include "browser/AccountBrowser.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvane::app {

SidebarDestinations::SidebarDestinations(SidebarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_sidebar(model)
    , m_model(model.sidebarChats())
{
    setObjectName(QStringLiteral("sidebarDestinations"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (Row which : {Row::Automations, Row::Pipelines, Row::Browser}) {
        m_rows[int(which)] = makeRow(which, this);
        layout->addWidget(m_rows[int(which)].button);
    }
    auto* automations = static_cast<QHBoxLayout*>(m_rows[int(Row::Automations)].button->layout());
    m_badge = new kit::CounterBadge(0, true, m_rows[int(Row::Automations)].button);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    automations->addWidget(m_badge);
    auto* browser = static_cast<QHBoxLayout*>(m_rows[int(Row::Browser)].button->layout());
    m_pulse = new kit::PulseDot(kit::colors::good(), 6, m_rows[int(Row::Browser)].button);
    m_pulse->setAttribute(Qt::WA_TransparentForMouseEvents);
    browser->addWidget(m_pulse);

    m_model.whenChanged(ChatModel::Change::Route, this, [this] { sync(); });
    m_model.whenChanged(ChatModel::Change::Snapshot, this, [this] { sync(); });
    connect(&m_model.automations(), &AutomationStore::runsChanged, this, &SidebarDestinations::syncRuns);
    connect(&m_model.conversations(), &ConversationStore::chatsChanged, this, &SidebarDestinations::sync);
    connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, this, &SidebarDestinations::syncReach);
    syncTexts();
    sync();
    syncReach();
}

SidebarDestinations::Parts SidebarDestinations::makeRow(Row which, QWidget* parent)
{
    Parts parts;
    parts.button = new kit::RowButton(false, 7, parent);
    static const char* const names[] = {"automationsRow", "pipelinesRow", "browserRow"};
    parts.button->setObjectName(QLatin1String(names[int(which)]));
    parts.button->setMinimumHeight(30);
    auto* row = rowLayout(parts.button, 9, 0, 9, 0, 9);
    auto* glyphBox = new QWidget(parts.button);
    glyphBox->setFixedSize(18, 18);
    glyphBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    static const kit::Symbol symbols[] = {kit::Symbol::ClockArrows, kit::Symbol::ConnectedDots, kit::Symbol::Globe};
    parts.glyph = new SymbolGlyph(symbols[int(which)], 13, kit::colors::textSecondary(), glyphBox);
    rowLayout(glyphBox, 2, 2, 2, 2, 0)->addWidget(parts.glyph);
    row->addWidget(glyphBox);
    parts.name = new ShellLabel(13, QFont::Medium, kit::colors::textPrimary(), parts.button);
    // A long translation ends in "…" in a narrow column; the row's tooltip stays the button's.
    parts.name->setElideMode(Qt::ElideRight);
    parts.name->setFullTextTip(kit::ElidedLabel::FullTextTip::Never);
    row->addWidget(parts.name);
    row->addStretch(1);
    connect(parts.button, &QAbstractButton::clicked, this, [this, which] {
        if (SurfaceFactory::shared().hasScreenFor(m_model, routeOf(which)))
            m_model.navigation().navigate(routeOf(which));
    });
    return parts;
}

kit::RowButton* SidebarDestinations::row(Row which) const
{
    return m_rows[int(which)].button;
}

std::optional<SidebarDestinations::Row> SidebarDestinations::selectedRow(const Route& route)
{
    switch (route.kind) {
    case Route::Kind::Automations:
    case Route::Kind::Automation:
        return Row::Automations;
    case Route::Kind::Pipelines:
    case Route::Kind::Pipeline:
        return Row::Pipelines;
    case Route::Kind::Browser:
        return Row::Browser;
    default:
        return std::nullopt;
    }
}

Route SidebarDestinations::routeOf(Row which)
{
    switch (which) {
    case Row::Automations: return Route::of(Route::Kind::Automations);
    case Row::Pipelines: return Route::of(Route::Kind::Pipelines);
    case Row::Browser: return Route::of(Route::Kind::Browser);
    }
    return Route::of(Route::Kind::Automations);
}

void SidebarDestinations::sync()
{
    const std::optional<Row> selected = selectedRow(m_model.route());
    for (Row which : {Row::Automations, Row::Pipelines, Row::Browser}) {
        const Parts& parts = m_rows[int(which)];
        const bool on = selected == which;
        parts.button->setSelected(on);
        parts.glyph->setColor(on ? kit::colors::textPrimary() : kit::colors::textSecondary());
        parts.name->setFont(kit::fonts::themeFont(13, on ? QFont::DemiBold : QFont::Medium));
    }
    m_waitingRuns.clear();
    for (const AutomationRun& run : RowMarks::runsNeedingAttention(m_model))
        m_waitingRuns.insert(run.id);
    syncBadge();
}

void SidebarDestinations::syncRuns(const AutomationRunChanges& changes)
{
    for (const QUuid& id : changes.removed)
        m_waitingRuns.remove(id);
    for (const QList<QUuid>* ids : {&changes.added, &changes.changed}) {
        for (const QUuid& id : *ids) {
            const auto run = m_model.automations().run(id);
            if (run && RowMarks::runNeedsAttention(m_model, *run))
                m_waitingRuns.insert(id);
            else
                m_waitingRuns.remove(id);
        }
    }
    syncBadge();
}

void SidebarDestinations::syncBadge()
{
    // The marks grow in from their centre and shrink away; a new number cross-fades.
    const kit::Animation motion = kit::Animation::standard();
    const qsizetype waiting = m_waitingRuns.size();
    if (waiting > 0 && !m_badge->isHidden() && m_badge->text() != QString::number(waiting))
        kit::crossFade(m_badge, motion, [this, waiting] { m_badge->setCount(waiting); });
    else if (waiting > 0)
        m_badge->setCount(waiting);
    kit::setVisibleAnimated(m_badge, waiting > 0, motion, kit::Appearance::ScaleAndFade);
    // The browser service reports no working state of its own yet, so it never pulses.
    kit::setVisibleAnimated(m_pulse, browserPulses(m_sidebar.accountBrowser().enabled(), false), motion,
                            kit::Appearance::ScaleAndFade);
}

void SidebarDestinations::syncReach()
{
    for (Row which : {Row::Automations, Row::Pipelines, Row::Browser})
        m_rows[int(which)].button->setVisible(SurfaceFactory::shared().hasScreenFor(m_model, routeOf(which)));
    setVisible(anyShown());
}

bool SidebarDestinations::anyShown() const
{
    for (const Parts& parts : m_rows) {
        if (!parts.button->isHidden())
            return true;
    }
    return false;
}

void SidebarDestinations::syncTexts()
{
    m_rows[int(Row::Automations)].name->setText(uiText("Automations"));
    m_rows[int(Row::Automations)].button->setToolTip(withNativeKeys(
        uiText("Jobs Orvane runs by itself — on a schedule, when something changes, or when something happens on this Mac (⇧⌘A)")));
    m_rows[int(Row::Pipelines)].name->setText(uiText("Pipelines"));
    m_rows[int(Row::Pipelines)].button->setToolTip(
        uiText("What a message goes through: who prepares it, who does the work, what checks it"));
    m_rows[int(Row::Browser)].name->setText(uiText("Browser"));
    m_rows[int(Row::Browser)].button->setToolTip(
        uiText("Orvane's own Chrome: the sites you signed in to, and which runs may use them while you are away"));
}

void SidebarDestinations::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        syncTexts();
    QWidget::changeEvent(event);
}

} // namespace orvane::app
