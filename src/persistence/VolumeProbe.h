#pragma once

#include <QString>

#include <optional>

namespace orvane {

// What the system says about volumes, so that a folder on a volume that is away is not taken
// for a folder that is gone. Tests put a fake in its place. Any thread.
class VolumeProbe {
public:
    virtual ~VolumeProbe() = default;

    // Whether something is, or is meant to be, mounted at the folder: the mount table or
    // /etc/fstab names it, or it lies on another device than its parent folder.
    [[nodiscard]] virtual bool isMountPoint(const QString& folder) const;
    // The device that holds the path; nothing when the path cannot be examined.
    [[nodiscard]] virtual std::optional<quint64> device(const QString& path) const;

    [[nodiscard]] static const VolumeProbe& system();
};

} // namespace orvane
