#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>

namespace orvane::test {

// A paint device that keeps every text drawn on it, in order, as it was handed to the
// painter: what a face shows of its words, whatever cut or wrap it went through (a text cut
// short is kept with its ellipsis). Nothing else is drawn. Main thread.
class DrawnTexts final : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size)
        : m_size(size)
    {
    }
    [[nodiscard]] QPaintEngine* paintEngine() const override { return &m_engine; }
    [[nodiscard]] const QStringList& texts() const { return m_engine.texts; }
    // Every text joined by blanks, as one reads them.
    [[nodiscard]] QString joined() const { return m_engine.texts.join(u' '); }

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine {
    public:
        QStringList texts;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        [[nodiscard]] Type type() const override { return User; }
    };
    QSize m_size;
    mutable Engine m_engine;
};

} // namespace orvane::test
