#pragma once

#include "persistence/VolumeProbe.h"

#include <QString>

namespace orvane {

// Whether something exists at a path, with "cannot tell" kept apart from "missing": a
// passing error (an unmounted volume, a permission problem, a link loop) must never be
// taken for a folder that is gone, or a tidying pass would forget work that still exists.
enum class PathPresence { Exists, Missing, Unknown };

struct PathProbe {
    PathPresence presence = PathPresence::Unknown;
    // The system's reason when the answer is Unknown.
    QString error;
};

// Follows symbolic links, so a link whose target is gone counts as missing. Only "no such
// file or folder" and "a component is not a folder" count as missing, and not even those
// when the volume that should hold the path may be away: when the nearest folder that
// exists above the path is an empty mount point, or lies on another device than `root` (the
// folder the path was recorded under, when given and present), the answer is Unknown.
[[nodiscard]] PathProbe probePath(const QString& path, const QString& root = {},
                                  const VolumeProbe& volumes = VolumeProbe::system());

} // namespace orvane
