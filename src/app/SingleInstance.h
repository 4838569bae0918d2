#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace orvane::platform {
class InstanceChannel;
}

namespace orvane::app {

// One running copy per state folder, and a newer build replaces an older one: the rule and
// the launch-time check over the instance channel. Main thread only.
class SingleInstance final {
public:
    static constexpr int kWaitMs = 10'000;
    static constexpr int kSliceMs = 100;

    // Twelve ASCII digits (yyyyMMddHHmm) are the stamp as they are; else the executable's
    // modification minute; else none.
    [[nodiscard]] static std::optional<QString> stampText(const std::optional<QString>& version,
                                                          const std::optional<QDateTime>& modified);
    // This build's stamp: the one compiled in, else this executable's modification minute.
    [[nodiscard]] static QString buildStamp();
    // The other copy is older: both stamps present and the other's sorts first, digit runs
    // by value. Equal stamps are not older.
    [[nodiscard]] static bool isOlder(const QString& other, const QString& mine);

    // What the launch does about another copy.
    enum class Outcome {
        Alone,         // no other copy: this one owns the folder
        Replaced,      // an older copy quit and this one took its place
        OtherKept,     // another copy runs and was brought forward: this one must end
    };
    // Claims the folder, or deals with its owner as the rule says; `week` asks the owner
    // for the week screen instead of plain activation. Waits at most kWaitMs for an older
    // copy to quit, in slices that keep the event loop served.
    [[nodiscard]] static Outcome check(platform::InstanceChannel& channel, const QString& myStamp, bool week = false,
                                       int waitMs = kWaitMs);
};

} // namespace orvane::app
