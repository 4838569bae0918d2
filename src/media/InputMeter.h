#pragma once

#include <QByteArray>

#include <optional>

namespace orvane::media {

// The live input level of a recording: the average power of 16-bit samples in decibels
// relative to full scale, mapped so that -55 dB and below give 0 and 0 dB gives 1.
namespace InputMeter {

// None for no samples; minus infinity for silence.
[[nodiscard]] std::optional<float> averagePower(const QByteArray& int16Samples);
// min(max((p + 55) / 55, 0), 1) in single precision; not-a-number gives 0.
[[nodiscard]] float level(float power);

} // namespace InputMeter

} // namespace orvane::media
