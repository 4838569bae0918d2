#include "model/common/BrandMark.h"

#include <cmath>

namespace orvane {

QString BrandMark::pathData()
{
    // Our own leaf polygon, 129 points.
    return QStringLiteral("M545.5 216 L552.9 216.4 L560.5 217.4 L568.3 219.1 L576.2 221.6 L584.2 224.7 L592.3 228.5 L600.5 233 L608.6 238.2 L616.8 243.9 L624.8 250.4 L632.8 257.4 L640.6 265.1 L648.3 273.3 L655.8 282.1 L663 291.4 L670 301.3 L676.7 311.7 L683 322.5 L689 333.8 L694.6 345.5 L699.8 357.6 L704.6 370 L708.9 382.8 L712.7 396 L716.1 409.3 L718.9 423 L721.3 436.8 L723.1 450.8 L724.4 465 L725.2 479.2 L725.5 493.6 L725.2 507.9 L724.5 522.3 L723.2 536.7 L721.4 551 L719.1 565.2 L716.4 579.3 L713.1 593.2 L709.4 607 L705.3 620.5 L700.8 633.7 L695.8 646.7 L690.5 659.3 L684.7 671.6 L678.7 683.5 L672.3 695 L665.6 706.1 L658.6 716.7 L651.4 726.8 L643.9 736.4 L636.2 745.5 L628.2 754 L620.1 761.9 L611.8 769.3 L603.3 776 L594.7 782.1 L585.9 787.6 L577.1 792.4 L568.1 796.5 L559.1 800 L550 802.8 L540.8 804.9 L531.6 806.3 L522.4 807 L513.2 807 L504 806.3 L494.8 804.9 L485.7 802.8 L476.6 800 L467.5 796.5 L458.6 792.4 L449.8 787.6 L441.1 782.1 L432.5 776 L424.1 769.3 L415.9 761.9 L407.9 754 L400.1 745.5 L392.5 736.4 L385.3 726.8 L378.3 716.7 L371.6 706.1 L365.3 695 L359.4 683.5 L353.8 671.6 L348.6 659.3 L343.9 646.7 L339.6 633.7 L335.8 620.5 L332.5 607 L329.8 593.2 L327.5 579.3 L325.8 565.2 L324.6 551 L324 536.7 L324 522.3 L324.6 507.9 L325.7 493.6 L327.4 479.2 L329.7 465 L332.6 450.8 L336.1 436.8 L340.1 423 L344.6 409.3 L349.7 396 L355.3 382.8 L361.3 370 L367.9 357.6 L374.8 345.5 L382.1 333.8 L389.8 322.5 L397.9 311.7 L406.2 301.3 L414.8 291.4 L423.5 282.1 L432.5 273.3 L441.6 265.1 L450.7 257.4 L459.9 250.4 L469.1 243.9 L478.3 238.2 L487.4 233 L496.4 228.5 L505.2 224.7 L513.8 221.6 L522.1 219.1 L530.2 217.4 L538 216.4 Z");
}

QString BrandMark::svg(const QString& color, double height)
{
    const auto whole = [](double v) { return QString::number(static_cast<long long>(std::round(v))); };
    return QStringLiteral("<svg width=\"") + whole(kWidth * height / kHeight)
        + QStringLiteral("\" height=\"") + QString::number(static_cast<long long>(std::trunc(height)))
        + QStringLiteral("\" viewBox=\"") + whole(kX) + QLatin1Char(' ') + whole(kY) + QLatin1Char(' ')
        + whole(kWidth) + QLatin1Char(' ') + whole(kHeight) + QStringLiteral("\" fill=\"")
        + color.toHtmlEscaped()
        + QStringLiteral("\" xmlns=\"http://www.w3.org/2000/svg\" aria-hidden=\"true\"><path d=\"") + pathData()
        + QStringLiteral("\"/></svg>");
}

} // namespace orvane
