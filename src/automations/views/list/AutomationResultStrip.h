#pragma once

#include "automations/views/list/AutomationsList.h"

#include <QWidget>

namespace orvane {

// An automation's recent runs as a row of dots, oldest at the left: a quiet run small and
// faint, any other in its status colour. Pointing at a dot tells its status and time; the
// strip speaks the newest five. It takes no clicks (a row's summary around it does).
class AutomationResultStrip final : public QWidget {
    Q_OBJECT
public:
    explicit AutomationResultStrip(QWidget* parent = nullptr);

    // Dots oldest first and the spoken value, as `AutomationsList` gives them.
    void setDots(std::vector<AutomationsList::Dot> dots, const QString& spokenValue);
    [[nodiscard]] const std::vector<AutomationsList::Dot>& dots() const { return m_dots; }
    // The dot under a point of the strip; none between and beside the dots.
    [[nodiscard]] std::optional<size_t> dotAt(const QPoint& point) const;
    [[nodiscard]] QRect dotRect(size_t index) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kDot = 7;
    static constexpr int kQuietDot = 5;
    static constexpr int kSpacing = 4;
    static constexpr int kHeight = 12;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<AutomationsList::Dot> m_dots;
};

} // namespace orvane
