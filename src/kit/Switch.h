#pragma once

#include <QAbstractButton>

namespace orvane::kit {

class EasedValue;

// An on/off switch: a small painted track whose knob eases across, with its text, when it
// has one, after the track. Checked is on.
class Switch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    // Shows a value without telling anyone (the store's, after a refresh), the knob at rest.
    void showValue(bool on);
    // Where the knob is drawn, from 0 (off) to 1 (on).
    [[nodiscard]] qreal knob() const;

    static constexpr int kTrackWidth = 28;
    static constexpr int kTrackHeight = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    EasedValue* m_knob;
};

} // namespace orvane::kit
