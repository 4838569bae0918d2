#pragma once

#include "base/Clock.h"
#include "kit/Theme.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>

class QTimer;

namespace orvane {
class TimeWords;
}

namespace orvane::kit {

// A plain label whose text follows the time: worked out again every second while shown, on a
// clock that tests can replace, and recoloured when the scheme changes.
class TickingLabel : public QLabel {
    Q_OBJECT
public:
    void setClock(Clock clock);
    // Works the text out again for the present moment (the 1 s tick calls it).
    void refresh();

protected:
    TickingLabel(const QFont& font, ThemeColor color, QWidget* parent);
    [[nodiscard]] virtual QString textNow(const QDateTime& now) const = 0;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ThemeColor m_color;
    Clock m_clock;
    QTimer* m_tick;
};

// A label that says when a moment comes: "14:30 · 1 hr, 30 min", and "any moment now" once
// it has passed.
class CountdownLabel final : public TickingLabel {
    Q_OBJECT
public:
    CountdownLabel(const QDateTime& until, const QFont& font, ThemeColor color, QWidget* parent = nullptr);

    // The label's text at `tick`: the time of `until`, " · " and what remains from `now`,
    // or the time alone when no remaining text comes back.
    [[nodiscard]] static QString textAt(const QDateTime& until, const QDateTime& tick, const QDateTime& now,
                                        const TimeWords& words, const QLocale& locale);

protected:
    [[nodiscard]] QString textNow(const QDateTime& now) const override;

private:
    QDateTime m_until;
};

// A label that counts the time since a moment: "42 sec", "1 hr, 5 min"; zero seconds until
// a moment in the future is reached.
class ElapsedLabel final : public TickingLabel {
    Q_OBJECT
public:
    ElapsedLabel(const QDateTime& since, const QFont& font, ThemeColor color, QWidget* parent = nullptr);

    [[nodiscard]] static QString textAt(const QDateTime& since, const QDateTime& tick, const TimeWords& words);

protected:
    [[nodiscard]] QString textNow(const QDateTime& now) const override;

private:
    QDateTime m_since;
};

} // namespace orvane::kit
