#pragma once

#include "kit/Theme.h"

#include <QString>
#include <QWidget>

namespace orvane {

// A card's small state mark, named by its symbol name ("circle" is the hollow circle), painted
// in one theme colour with the kit's symbol of that name; a name the kit does not know draws
// nothing.
class CardGlyph final : public QWidget {
    Q_OBJECT
public:
    CardGlyph(const QString& name, kit::ThemeColor color, int size, QWidget* parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    kit::ThemeColor m_color;
    int m_size;
};

} // namespace orvane
