// The recorder's live level from the input's average power.

#include "media/InputMeter.h"

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The list is written `repeat` times, two bytes to a sample in the machine's own byte order;
// repeating it leaves the mean power unchanged.
QByteArray meterSamples(std::initializer_list<qint16> values, int repeat = 100)
{
    QByteArray out;
    for (int r = 0; r < repeat; ++r)
        for (qint16 v : values) {
            char bytes[2];
            std::memcpy(bytes, &v, 2);
            out.append(bytes, 2);
        }
    return out;
}

TEST(InputMeter, PowerMapsToTheLevelBetweenMinusFiftyFiveDecibelsAndFullScale)
{
    struct Case {
        float power;
        float level;
    };
    // The level is linear above a floor of -55: (-27.5 + 55) / 55 = 0.5. Values outside the range
    // are clamped to 0 or 1, and NaN must read as silence.
    for (const Case& c : {Case{-27.5f, 0.5f}, Case{-60.f, 0.f}, Case{3.f, 1.f}, Case{0.f, 1.f}, Case{-55.f, 0.f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.f},
                          Case{-std::numeric_limits<float>::infinity(), 0.f}})
        EXPECT_FLOAT_EQ(media::InputMeter::level(c.power), c.level) << c.power;

    EXPECT_FALSE(media::InputMeter::averagePower({}));
    // Silence has a mean square of zero and so an infinite logarithm; it still yields a value,
    // unlike the empty input above.
    EXPECT_TRUE(std::isinf(*media::InputMeter::averagePower(meterSamples({0}))));
    // 32768 / 32768 = 1, hence 0 dB.
    EXPECT_NEAR(*media::InputMeter::averagePower(meterSamples({-32768, -32768})), 0.f, 0.01f);
    // Half of full scale: about -6 dB.
    EXPECT_NEAR(*media::InputMeter::averagePower(meterSamples({16384, -16384})), -6.02f, 0.05f);
}

} // namespace
} // namespace orvane::test
