#include "kit/TimeLabels.h"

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
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.now());
    label->setPalette(palette);
}

} // namespace

// ---- CountdownLabel ------------------------------------------------------------------

CountdownLabel::CountdownLabel(const QDateTime& until, const QFont& font, ThemeColor color, QWidget* parent)
    : QLabel(parent)
    , m_until(until)
    , m_color(std::move(color))
    , m_tick(new QTimer(this))
{
    styleLabel(this, font, m_color);
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &CountdownLabel::refresh);
    connect(&Theme::shared(), &Theme::schemeChanged, this, [this] { styleLabel(this, this->font(), m_color); });
    refresh();
}

QString CountdownLabel::textAt(const QDateTime& until, const QDateTime& tick, const QDateTime& now,
                               const TimeWords& words, const QLocale& locale)
{
    if (!(until > tick))
        return uiText("any moment now");
    const QString clock = words.time(until);
    const std::optional<QString> remaining = TimeWords::timeUntil(until, now, locale);
    return remaining ? clock + QStringLiteral(" \u00B7 ") + *remaining : clock;
}

void CountdownLabel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

void CountdownLabel::refresh()
{
    const QDateTime now = timeNow(m_clock);
    setText(textAt(m_until, now, now, TimeWords::shared(), QLocale()));
}

void CountdownLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    refresh();
    m_tick->start();
}

void CountdownLabel::hideEvent(QHideEvent* event)
{
    m_tick->stop();
    QLabel::hideEvent(event);
}

// ---- ElapsedLabel --------------------------------------------------------------------

ElapsedLabel::ElapsedLabel(const QDateTime& since, const QFont& font, ThemeColor color, QWidget* parent)
    : QLabel(parent)
    , m_since(since)
    , m_color(std::move(color))
    , m_tick(new QTimer(this))
{
    styleLabel(this, font, m_color);
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &ElapsedLabel::refresh);
    connect(&Theme::shared(), &Theme::schemeChanged, this, [this] { styleLabel(this, this->font(), m_color); });
    refresh();
}

QString ElapsedLabel::textAt(const QDateTime& since, const QDateTime& tick, const TimeWords& words)
{
    // Negative spans (a moment still ahead) read as zero seconds.
    return words.duration(double(since.msecsTo(tick)) / 1000.0);
}

void ElapsedLabel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

void ElapsedLabel::refresh()
{
    setText(textAt(m_since, timeNow(m_clock), TimeWords::shared()));
}

void ElapsedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    refresh();
    m_tick->start();
}

void ElapsedLabel::hideEvent(QHideEvent* event)
{
    m_tick->stop();
    QLabel::hideEvent(event);
}

} // namespace orvane::kit
