/*
 * Turns raw sample bytes into a power and a power into a meter level, without any state.
 */
#include "media/InputMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvane::media::InputMeter {

std::optional<float> averagePower(const QByteArray& int16Samples)
{
    // An odd last byte is dropped: 5 bytes hold 2 samples.
    const qsizetype count = int16Samples.size() / 2;
    if (count == 0)
        return std::nullopt;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        qint16 sample = 0;
        std::memcpy(&sample, int16Samples.constData() + 2 * i, 2);
        const double x = sample / 32768.0;
        sum += x * x;
    }
    const double mean = sum / double(count);
    if (mean <= 0)
        return -std::numeric_limits<float>::infinity();
    // Samples of 16384 give a mean of 0.25, about -6 dB, which level() maps to about 0.89.
    return float(10.0 * std::log10(mean));
}

float level(float power)
{
    if (std::isnan(power))
        return 0.f;
    return std::min(std::max((power + 55.f) / 55.f, 0.f), 1.f);
}

} // namespace orvane::media::InputMeter
