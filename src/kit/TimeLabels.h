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

// A label that says when a moment comes: "14:30 · 1 hr, 30 min", and "any moment now" once
// it has passed. Redraws every second while shown. The clock is injectable for tests.
class CountdownLabel final : public QLabel {
    Q_OBJECT
public:
    CountdownLabel(const QDateTime& until, const QFont& font, ThemeColor color, QWidget* parent = nullptr);

    // The label's text at `tick`: the time of `until`, " · " and what remains from `now`,
    // or the time alone when no remaining text comes back.
    [[nodiscard]] static QString textAt(const QDateTime& until, const QDateTime& tick, const QDateTime& now,
                                        const TimeWords& words, const QLocale& locale);

    void setClock(Clock clock);
    // Works the text out again for the present moment (the 1 s tick calls it).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QDateTime m_until;
    ThemeColor m_color;
    Clock m_clock;
    QTimer* m_tick;
};

// A label that counts the time since a moment: "42 sec", "1 hr, 5 min"; zero seconds until
// a moment in the future is reached. Redraws every second while shown.
class ElapsedLabel final : public QLabel {
    Q_OBJECT
public:
    ElapsedLabel(const QDateTime& since, const QFont& font, ThemeColor color, QWidget* parent = nullptr);

    [[nodiscard]] static QString textAt(const QDateTime& since, const QDateTime& tick, const TimeWords& words);

    void setClock(Clock clock);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QDateTime m_since;
    ThemeColor m_color;
    Clock m_clock;
    QTimer* m_tick;
};

} // namespace orvane::kit
