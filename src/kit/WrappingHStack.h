#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QSizeF>

namespace orvane::kit {

// Lays its items left to right at their ideal sizes and wraps onto a new line when one is
// full; lines are top-aligned and left-aligned (or right-aligned once `setTrailing` asks for
// it), nothing is stretched.
class WrappingHStack final : public QLayout {
    Q_OBJECT
public:
    WrappingHStack(qreal horizontalSpacing, qreal verticalSpacing, qreal maximumUnproposedWidth, QWidget* parent = nullptr);
    ~WrappingHStack() override;

    struct Arrangement {
        QList<QPointF> origins;
        QSizeF size;
    };
    // One origin per child (relative to the top-left corner) and the total size, for the
    // children's ideal sizes in an available width. The width never exceeds the available
    // width, even when one child is wider.
    [[nodiscard]] static Arrangement arrange(const QList<QSizeF>& sizes, qreal width, qreal horizontalSpacing,
                                             qreal verticalSpacing);

    // Each line stands against the right edge instead of the left.
    void setTrailing(bool trailing);

    void addItem(QLayoutItem* item) override;
    [[nodiscard]] int count() const override { return int(m_items.size()); }
    [[nodiscard]] QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // Measured with the widest width it may take when nobody offers one.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    [[nodiscard]] Arrangement arrangedIn(qreal width) const;

    QList<QLayoutItem*> m_items;
    qreal m_horizontal;
    qreal m_vertical;
    qreal m_maximumUnproposedWidth;
    bool m_trailing = false;
};

} // namespace orvane::kit
