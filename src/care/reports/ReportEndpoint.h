#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

// Where incident reports are posted. There is no built-in relay address: until the
// environment or the user's settings name one, nothing leaves the computer.
class ReportEndpoint final {
public:
    static constexpr const char* kEnvironmentVariable = "ORVANE_REPORTS_URL";
    static constexpr const char* kDefaultsKey = "OrvaneReportsURL";

    // The environment's value wins when it is set at all (even empty), else the settings'
    // string. "off" in any case, an empty or unparsable value, and any address that is
    // neither https nor on host 127.0.0.1 exactly give nothing.
    [[nodiscard]] static std::optional<QUrl> resolve(const std::optional<QString>& environment,
                                                     const std::optional<QString>& defaults);

    // Read fresh on every call: ORVANE_REPORTS_URL, then "OrvaneReportsURL" in the user's
    // settings domain. Main thread only.
    [[nodiscard]] static std::optional<QUrl> current();
};

} // namespace orvane
