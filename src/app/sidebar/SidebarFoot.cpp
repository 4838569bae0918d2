/*
 * Fills the foot of the sidebar, a column with a hairline on top, the update notice and the limits
 * block when there is something to show, and a status line that stays for the widget's life. A
 * snapshot change runs sync(), which refreshes all three parts; a settings change refreshes only
 * the limits, and a new available version only the notice. The notice and the limits are deleted
 * and built anew, but only when their values differ from those kept from the last build. A click
 * on the fold only writes the setting, and the new block comes back through the model's settings
 * change.
 */
#include "app/sidebar/SidebarFoot.h"

#include "app/SettingsWindow.h"
#include "app/UpdateController.h"
#include "app/root/KeyWords.h"
#include "app/root/ShellLabel.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/LimitReadings.h"
#include "app/sidebar/SidebarParts.h"
#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/TimeWords.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when a level is added. Calm leaves the switch and gets the accent colour.
kit::ThemeColor levelColor(LimitLevel level)
{
    switch (level) {
    case LimitLevel::High: return kit::colors::attention();
    case LimitLevel::Critical: return kit::colors::problem();
    case LimitLevel::Calm: break;
    }
    return kit::colors::accent();
}

// The percent text: primary at the calm level, the level colour above it.
kit::ThemeColor valueColor(int percent)
{
    const LimitLevel level = LimitReadings::level(percent);
    return level == LimitLevel::Calm ? kit::colors::textPrimary() : levelColor(level);
}

// The accent wash behind the update notice.
class BadgeButton final : public PlainButton {
public:
    using PlainButton::PlainButton;

protected:
    // Takes the place of the base paint, so it has to draw the focus ring itself, after the wash
    // or the wash would cover it. The labels are child widgets and paint over both.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor wash = kit::colors::accentStrong().now();
        // Sets the alpha outright, whatever the accent colour carried before.
        wash.setAlphaF(0.1);
        painter.fillRect(rect(), wash);
        paintFocus(painter);
    }
};

} // namespace

// The values are fixed for the life of the bar: a new reading means a new bar, made when the
// limits block is rebuilt.
LimitBar::LimitBar(int percent, std::optional<int> paceElapsed, bool stale, QWidget* parent)
    : QWidget(parent)
    , m_percent(percent)
    , m_elapsed(paceElapsed)
    , m_stale(stale)
{
    // The height of the pace tick. The track is only 4 high and sits in the middle.
    setFixedHeight(9);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Colours are looked up while painting, so a change of scheme needs no more than a repaint.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
}

void LimitBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so a stale reading dims the track, the fill and the tick
    // alike.
    painter.setOpacity(m_stale ? 0.45 : 1.0);
    painter.setPen(Qt::NoPen);
    const qreal b = width();
    // Divided by 2.0 to keep the half pixel: at a height of 9 the track runs from 2.5 to 6.5,
    // where whole numbers would put it at 2.
    const QRectF bar(0, (height() - 4) / 2.0, b, 4);
    painter.setBrush(kit::colors::track().now());
    painter.drawRoundedRect(bar, 2, 2);
    painter.setBrush(levelColor(LimitReadings::level(m_percent)).now());
    painter.drawRoundedRect(QRectF(0, bar.top(), LimitReadings::fillWidth(m_percent, b), 4), 2, 2);
    // The optional is tested, not its number, so an elapsed value of 0 still draws a tick. It
    // comes last to lie over the fill, and at the full height of 9 it stands out above and below
    // the track.
    if (m_elapsed) {
        painter.setBrush(kit::colors::textPrimary().now());
        painter.drawRoundedRect(QRectF(LimitReadings::tickOffset(*m_elapsed, b), 0, LimitReadings::kTickWidth, 9), 1, 1);
    }
}

// Builds the status line once and leaves the notice and the limits to sync(). A null `updates` is
// allowed: there is then never a notice.
SidebarFoot::SidebarFoot(ChatModel& model, UpdateController* updates, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_updates(updates)
{
    setObjectName(QStringLiteral("sidebarFoot"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(new kit::Hairline(kit::colors::line(), this));

    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    auto* status = rowLayout(m_status, 12, 10, 12, 10, 9);
    // The holder keeps its 18 by 18 whichever dot is in it, so changing between the dots of 6 and
    // 7 does not shift the texts beside them.
    m_dotHolder = new QWidget(m_status);
    m_dotHolder->setFixedSize(18, 18);
    new QHBoxLayout(m_dotHolder);
    m_dotHolder->layout()->setContentsMargins(0, 0, 0, 0);
    status->addWidget(m_dotHolder);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_statusTitle = new ShellLabel(11.5, QFont::Medium, kit::colors::textPrimary(), m_status);
    m_statusDetail = new ShellLabel(9.5, QFont::Normal, kit::colors::textFaint(), m_status);
    texts->addWidget(m_statusTitle);
    texts->addWidget(m_statusDetail);
    status->addLayout(texts);
    status->addStretch(1);
    m_settings = new kit::IconButton(kit::Symbol::Gearshape, 26, 13, kit::colors::textSecondary(), m_status);
    m_settings->setObjectName(QStringLiteral("open.settings"));
    connect(m_settings, &QAbstractButton::clicked, this, [] { SettingsWindow::openOrRaise(); });
    status->addWidget(m_settings);
    // The gear shows only while the settings window has content to open with.
    const auto settingsReach = [this] { m_settings->setVisible(SettingsWindow::available()); };
    // Asked again on each change of the makers, and once right now, since the signal says nothing
    // about the present state.
    connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, this, settingsReach);
    settingsReach();
    m_layout->addWidget(m_status);

    // The status counts the snapshot's live instances: a change of the backlog leaves it as it is.
    model.whenChanged(ChatModel::Change::Snapshot, this, [this] { sync(); });
    // This is also what swaps the folded and the open block after a click, as the click itself
    // only changes the setting.
    model.whenChanged(ChatModel::Change::Settings, this, [this] { syncLimits(); });
    if (updates)
        connect(updates, &UpdateController::availableVersionChanged, this, &SidebarFoot::syncBadge);
    // Has to come after the status line is in the layout, because syncLimits() places its block by
    // that widget's index.
    sync();
}

void SidebarFoot::sync()
{
    // The order of the three does not matter: the notice goes to a fixed place under the hairline,
    // and the limits go right above the status line.
    syncBadge();
    syncLimits();
    syncStatus();
}

void SidebarFoot::syncBadge()
{
    // The controller is held by a QPointer, so one that has been destroyed reads as null and
    // counts as no version.
    const std::optional<QString> version = m_updates ? m_updates->availableVersion() : std::nullopt;
    // The outer optional is empty before the first build and after a language change, the inner
    // one when no update is offered. A first call without an update therefore passes this test,
    // records "no version" and ends below; the next such call stops here.
    if (m_badgeShown && *m_badgeShown == version)
        return;
    m_badgeShown = version;
    // Deleting the widget also takes it out of the layout and clears the QPointer, so
    // updateBadge() gives null when no version follows. With no badge yet this deletes null, which
    // does nothing.
    delete m_badge;
    if (!version)
        return;
    auto* badge = new QWidget(this);
    badge->setObjectName(QStringLiteral("updateBadge"));
    auto* column = new QVBoxLayout(badge);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* button = new BadgeButton(badge);
    auto* row = rowLayout(button, 12, 9, 12, 9, 8);
    row->addWidget(new SymbolGlyph(kit::Symbol::ArrowDownCircleFill, 12, kit::colors::accentStrong(), button), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new ShellLabel(11.5, QFont::Medium, kit::colors::textPrimary(), button);
    title->setText(uiText("Orvane %@ is available", {*version}));
    auto* line = new ShellLabel(9.5, QFont::Normal, kit::colors::textFaint(), button);
    line->setWordWrap(true);
    line->setText(uiText("Update and restart — a run in progress survives it"));
    texts->addWidget(title);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    UpdateController* updates = m_updates;
    connect(button, &QAbstractButton::clicked, this, [updates] {
        if (updates)
            updates->checkForUpdates();
    });
    column->addWidget(button);
    // The lower hairline belongs to the badge, so it goes when the badge goes.
    column->addWidget(new kit::Hairline(kit::colors::line(), badge));
    // Index 0 is the hairline at the top, so 1 is right under it and above the limits, whether or
    // not they are shown.
    m_layout->insertWidget(1, badge);
    m_badge = badge;
}

// Works out the values that foldedLimits() and engineMeter() put on screen for one engine. A value
// newly shown there has to be added here too, or a change of it would leave the old widgets
// standing.
SidebarFoot::EngineShown SidebarFoot::engineShown(const UsageSnapshot& usage) const
{
    EngineShown shown;
    shown.present = usage.present;
    // All other fields keep their defaults, so two absent engines compare equal whatever else
    // their usage holds.
    if (!usage.present)
        return shown;
    const QDateTime now = m_model.now();
    const QLocale locale;
    shown.peak = usage.peakPercent(now);
    shown.peakEstimated = usage.peakEstimated(now);
    shown.stale = LimitReadings::isStale(usage.updatedAt, now);
    // The age is filled in only for a stale reading, the only case in which it is shown. Kept for
    // a fresh one too, its changing words would force rebuilds with no visible difference.
    if (shown.stale && usage.updatedAt)
        shown.age = TimeWords::shared().relative(*usage.updatedAt, now);
    // The readings are worked out from the present time as well as the usage, so the same usage
    // can later give other values and a rebuild.
    shown.session = LimitReading::of(usage.fiveHour, kFiveHourWindowMinutes, now, locale);
    shown.weekly = LimitReading::of(usage.sevenDay, kSevenDayWindowMinutes, now, locale);
    return shown;
}

SidebarFoot::LimitsShown SidebarFoot::limitsShown() const
{
    const CapacitySnapshot& capacity = m_model.snapshot().capacity;
    // Filled by position: the two engines have the same type, so swapping them would still
    // compile.
    return {m_model.settings().limitsCollapsed, engineShown(capacity.claude), engineShown(capacity.codex)};
}

// Compares before touching a widget, so a poll that changes nothing shown leaves the block and any
// tooltip or focus on it alone.
void SidebarFoot::syncLimits()
{
    LimitsShown shown = limitsShown();
    if (m_limitsShown && *m_limitsShown == shown)
        return;
    // `shown` is moved from here and must not be read again; the code below goes back to the
    // model.
    m_limitsShown = std::move(shown);
    const CapacitySnapshot& capacity = m_model.snapshot().capacity;
    delete m_limits;
    // With neither engine present nothing is built, and limits() gives null since the old block is
    // gone.
    if (!capacity.claude.present && !capacity.codex.present)
        return;
    QWidget* limits = m_model.settings().limitsCollapsed ? foldedLimits() : openLimits();
    // The index is looked up because the notice may or may not be there: the status line is at 1
    // without it and at 2 with it. Inserting at that index pushes the status line down by one.
    m_layout->insertWidget(m_layout->indexOf(m_status), limits);
    m_limits = limits;
}

// Builds the one-line form, in which the entire line is the button that opens the block.
QWidget* SidebarFoot::foldedLimits()
{
    const CapacitySnapshot& capacity = m_model.snapshot().capacity;
    const QDateTime now = m_model.now();
    auto* button = new PlainButton(this);
    button->setObjectName(QStringLiteral("limitsFolded"));
    button->setToolTip(uiText("Show the limits"));
    // Said for what it does; the readings stay its labels.
    button->setAccessibleName(uiText("Show the limits"));
    // The status line below adds its own top margin of 10 to the 3 here, which makes a gap of 13.
    auto* row = rowLayout(button, 12, 9, 12, 3, 8);
    // Called only inside this function, so capturing the row, the button and the time by reference
    // holds.
    const auto summary = [&](const QString& name, const UsageSnapshot& usage) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        auto* label = new ShellLabel(9.5, QFont::Normal, kit::colors::textSecondary(), button);
        label->setText(name);
        pair->addWidget(label);
        // Without a peak the value is a faint dash of normal weight. With a peak of 40 it is bold
        // in the level's colour and reads "40%", or "≈ 40%" when the peak is estimated.
        const auto peak = usage.peakPercent(now);
        auto* value = new ShellLabel(9.5, peak ? QFont::DemiBold : QFont::Normal,
                                     peak ? valueColor(*peak) : kit::colors::textFaint(), button);
        const QString prefix = usage.peakEstimated(now) ? QStringLiteral("≈ ") : QString();
        value->setText(peak ? prefix + QString::number(*peak) + QLatin1Char('%') : QStringLiteral("—"));
        pair->addWidget(value);
        row->addLayout(pair);
    };
    if (capacity.claude.present)
        summary(QStringLiteral("Claude"), capacity.claude);
    // The dot separates two summaries, so it is left out when only one engine is present.
    if (capacity.claude.present && capacity.codex.present) {
        auto* dot = new ShellLabel(9.5, QFont::Normal, kit::colors::textFaint(), button);
        dot->setText(QStringLiteral("·"));
        row->addWidget(dot);
    }
    if (capacity.codex.present)
        summary(QStringLiteral("Codex"), capacity.codex);
    row->addStretch(1);
    row->addWidget(new SymbolGlyph(kit::Symbol::ChevronDown, 9, kit::colors::textFaint(), button));
    connect(button, &QAbstractButton::clicked, this, [this] { setLimitsCollapsed(false); });
    return button;
}

// Builds the open form, with one meter for each engine present. syncLimits() has already made sure
// that there is at least one.
QWidget* SidebarFoot::openLimits()
{
    const CapacitySnapshot& capacity = m_model.snapshot().capacity;
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("limitsOpen"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(12, 10, 12, 4);
    column->setSpacing(13);
    // Only this title line is a button here; a click on the meters below does not fold the block.
    auto* fold = new PlainButton(section);
    fold->setObjectName(QStringLiteral("limitsFold"));
    fold->setToolTip(uiText("Fold the limits"));
    auto* foldRow = rowLayout(fold, 0, 0, 0, 0, 5);
    auto* title = new ShellLabel(9.5, QFont::Normal, kit::colors::textFaint(), fold);
    title->setText(uiText("Limits"));
    foldRow->addWidget(title);
    foldRow->addStretch(1);
    foldRow->addWidget(new SymbolGlyph(kit::Symbol::ChevronUp, 9, kit::colors::textFaint(), fold));
    connect(fold, &QAbstractButton::clicked, this, [this] { setLimitsCollapsed(true); });
    column->addWidget(fold);
    if (capacity.claude.present)
        column->addWidget(engineMeter(QStringLiteral("Claude"), capacity.claude, section));
    if (capacity.codex.present)
        column->addWidget(engineMeter(QStringLiteral("Codex"), capacity.codex, section));
    return section;
}

// Puts together a title row, with the reading's age when it is stale, and one block for each
// window that has a reading. It works the values out again with the same calls as engineShown(),
// and the two have to stay in step.
QWidget* SidebarFoot::engineMeter(const QString& name, const UsageSnapshot& usage, QWidget* parent)
{
    const QDateTime now = m_model.now();
    const QLocale locale;
    const bool stale = LimitReadings::isStale(usage.updatedAt, now);
    auto* meter = new QWidget(parent);
    meter->setObjectName(QStringLiteral("meter:") + name);
    auto* column = new QVBoxLayout(meter);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* title = new ShellLabel(11.5, QFont::Medium, kit::colors::textPrimary(), meter);
    title->setText(name);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    // isStale() is given the optional itself, so the time is tested on its own before it is
    // dereferenced.
    if (stale && usage.updatedAt) {
        auto* age = new ShellLabel(9.5, QFont::Normal, kit::colors::textFaint(), meter);
        age->setObjectName(QStringLiteral("readingAge"));
        age->setText(TimeWords::shared().relative(*usage.updatedAt, now));
        titleRow->addWidget(age);
    }
    column->addLayout(titleRow);

    // Adds one window's block to the column: caption and percent, then the bar with its reset
    // time, then the pace words. The labels are children of the meter and are deleted with it.
    const auto window = [&](const QString& label, const LimitReading& reading) {
        auto* block = new QVBoxLayout;
        block->setSpacing(5);
        auto* head = new QHBoxLayout;
        head->setSpacing(4);
        auto* caption = new ShellLabel(9.5, QFont::Normal, kit::colors::textSecondary(), meter);
        caption->setText(label);
        head->addWidget(caption);
        head->addStretch(1);
        auto* used = new ShellLabel(9.5, QFont::DemiBold, valueColor(reading.percent), meter);
        used->setObjectName(QStringLiteral("used"));
        used->setText(reading.estimated ? uiText("≈ %lld%% used", {QString::number(reading.percent)})
                                        : uiText("%lld%% used", {QString::number(reading.percent)}));
        head->addWidget(used);
        block->addLayout(head);
        auto* barRow = new QHBoxLayout;
        barRow->setSpacing(8);
        // The bar takes all the width the reset column leaves and is given just the elapsed number
        // of the pace, or nothing, which means no tick.
        barRow->addWidget(new LimitBar(reading.percent, reading.pace ? std::optional<int>(reading.pace->elapsed) : std::nullopt,
                                       stale, meter),
                          1);
        // Added even when there is no reset text: its fixed width makes the bars of all windows
        // end at the same place.
        auto* reset = new QWidget(meter);
        reset->setFixedWidth(62);
        auto* resetRow = rowLayout(reset, 0, 0, 0, 0, 2);
        resetRow->addStretch(1);
        if (reading.resetText) {
            resetRow->addWidget(new SymbolGlyph(kit::Symbol::ArrowClockwise, 8, kit::colors::textFaint(), reset));
            auto* text = new ShellLabel(9.5, QFont::Normal, kit::colors::textFaint(), reset);
            text->setText(*reading.resetText);
            resetRow->addWidget(text);
            reset->setToolTip(uiText("resets in %@", {*reading.resetText}));
        }
        barRow->addWidget(reset);
        block->addLayout(barRow);
        // A stale reading loses its pace words, while its bar keeps the tick, only dimmed.
        if (reading.pace && !stale) {
            // The colour is chosen by the pace's key and not by the words shown to the user.
            auto* pace = new ShellLabel(9.5, QFont::Normal,
                                        reading.pace->key == QLatin1String("ahead") ? kit::colors::attention() : kit::colors::textFaint(), meter);
            pace->setText(reading.pace->words());
            pace->setToolTip(uiText("The tick shows where an even pace would be: %lld%% of the window has passed.",
                                    {QString::number(reading.pace->elapsed)}));
            block->addWidget(pace);
        }
        column->addLayout(block);
    };
    // Either window may lack a reading and is then left out; the sentence below appears only when
    // both do.
    const auto session = LimitReading::of(usage.fiveHour, kFiveHourWindowMinutes, now, locale);
    const auto weekly = LimitReading::of(usage.sevenDay, kSevenDayWindowMinutes, now, locale);
    if (session)
        window(uiText("Session"), *session);
    if (weekly)
        window(uiText("Weekly"), *weekly);
    if (!session && !weekly) {
        auto* unknown = new ShellLabel(9.5, QFont::Normal, kit::colors::textFaint(), meter);
        unknown->setWordWrap(true);
        unknown->setText(uiText("Not known yet — it fills in when something runs"));
        column->addWidget(unknown);
    }
    return meter;
}

// Only changes the setting and builds nothing itself.
void SidebarFoot::setLimitsCollapsed(bool collapsed)
{
    // The model takes the settings as a whole, so the copy carries every other value over
    // unchanged.
    AppSettings settings = m_model.settings();
    if (settings.limitsCollapsed == collapsed)
        return;
    settings.limitsCollapsed = collapsed;
    // Saved through the settings change, so the choice outlives the session.
    m_model.setSettings(settings);
}

void SidebarFoot::syncStatus()
{
    const qsizetype working = qsizetype(EngineInstanceViews(m_model.snapshot(), m_model.backlog().tasks()).busyInstances().size());
    const bool pulsing = working > 0;
    // The dot is replaced only when work starts or stops. Going from one busy instance to three
    // changes the texts but keeps the pulse that is already running; a null dot means the first
    // call.
    if (!m_dot || pulsing != m_dotPulsing) {
        delete m_dot;
        if (pulsing)
            m_dot = new kit::PulseDot(kit::colors::good(), 7, m_dotHolder);
        else
            m_dot = new kit::StatusDot(kit::colors::textFaint(), 6, m_dotHolder);
        m_dotHolder->layout()->addWidget(m_dot);
        m_dotPulsing = pulsing;
    }
    // These texts are set on each call without comparing, so they need no kept value to be reset
    // on a language change.
    m_statusTitle->setText(LimitReadings::statusTitle(working));
    m_statusDetail->setText(LimitReadings::statusDetail(working));
    m_settings->setToolTip(withNativeKeys(uiText("Settings (⌘,)")));
}

// The kept values are mostly numbers and flags that a new language leaves equal. Clearing them
// makes sync() rebuild the notice and the limits, whose labels get their words only while being
// built.
void SidebarFoot::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_badgeShown.reset();
        m_limitsShown.reset();
        sync();
    }
    QWidget::changeEvent(event);
}

} // namespace orvane::app
