/*
 * Labels that rewrite their own text each second while visible. The base class owns the timer and
 * the clock and passes the present moment to textNow(); the subclasses format it through static
 * textAt() functions that take their moments and words as arguments. Each subclass constructor
 * must call refresh() itself, because the base constructor cannot reach textNow().
 */
#include "kit/TimeLabels.h"

#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QTimer>

namespace orvane::kit {
namespace {

constexpr int kTickMs = 1000;

void styleLabel(QLabel* label, const QFont& font, const ThemeColor& color)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    ThemeInk::apply(label, {{QPalette::WindowText, color}});
}

} // namespace

// ---- TickingLabel --------------------------------------------------------------------

TickingLabel::TickingLabel(const QFont& font, ThemeColor color, QWidget* parent)
    : QLabel(parent)
    , m_color(std::move(color))
    , m_tick(new QTimer(this))
{
    // No refresh() here: textNow() is pure virtual and the subclass part does not exist yet. The
    // timer also stays idle until the label is shown.
    styleLabel(this, font, m_color);
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &TickingLabel::refresh);
}

void TickingLabel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // Shows the new clock's time at once, even on a hidden label whose timer is stopped.
    refresh();
}

void TickingLabel::refresh()
{
    setText(textNow(timeNow(m_clock)));
}

void TickingLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    // Ticks stop while hidden, so the old text may be out of date and would otherwise stay until
    // the first tick a second later.
    refresh();
    m_tick->start();
}

void TickingLabel::hideEvent(QHideEvent* event)
{
    m_tick->stop();
    QLabel::hideEvent(event);
}

// ---- CountdownLabel ------------------------------------------------------------------

CountdownLabel::CountdownLabel(const QDateTime& until, const QFont& font, ThemeColor color, QWidget* parent)
    : TickingLabel(font, std::move(color), parent)
    , m_until(until)
{
    // m_until is set by now, so the virtual call reaches this class's textNow() with its data
    // ready.
    refresh();
}

QString CountdownLabel::textAt(const QDateTime& until, const QDateTime& tick, const QDateTime& now,
                               const TimeWords& words, const QLocale& locale)
{
    // The exact moment counts as reached: for 14:30 the wording switches at 14:30:00, not after
    // it.
    if (!(until > tick))
        return uiText("any moment now");
    const QString clock = words.time(until);
    const std::optional<QString> remaining = TimeWords::timeUntil(until, now, locale);
    return remaining ? clock + QStringLiteral(" \u00B7 ") + *remaining : clock;
}

QString CountdownLabel::textNow(const QDateTime& now) const
{
    // One reading of the clock serves as both tick and now, so the check for having passed and the
    // remaining time cannot disagree.
    return textAt(m_until, now, now, TimeWords::shared(), QLocale());
}

// ---- ElapsedLabel --------------------------------------------------------------------

ElapsedLabel::ElapsedLabel(const QDateTime& since, const QFont& font, ThemeColor color, QWidget* parent)
    : TickingLabel(font, std::move(color), parent)
    , m_since(since)
{
    refresh();
}

// The span is taken in milliseconds and divided as a double, so fractions reach duration(): 42,500
// ms becomes 42.5 seconds.
QString ElapsedLabel::textAt(const QDateTime& since, const QDateTime& tick, const TimeWords& words)
{
    // Negative spans (a moment still ahead) read as zero seconds.
    return words.duration(double(since.msecsTo(tick)) / 1000.0);
}

QString ElapsedLabel::textNow(const QDateTime& now) const
{
    return textAt(m_since, now, TimeWords::shared());
}

} // namespace orvane::kit
