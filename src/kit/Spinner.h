#pragma once

#include "kit/Theme.h"

#include <QWidget>

class QVariantAnimation;

namespace orvane::kit {

// The small indeterminate progress indicator (Qt has none that is not a bar): an arc that
// turns while shown. It stands for running work, so it turns whatever the motion setting.
class Spinner final : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = kSmall, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    [[nodiscard]] bool spinning() const;

    static constexpr int kSmall = 16;
    static constexpr int kMini = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    QVariantAnimation* m_turn;
};

} // namespace orvane::kit
