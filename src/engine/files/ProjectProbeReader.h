#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace orvane {

struct ChatFileChange;
struct ChatInspectorProject;
struct ChatProjectInspection;

// What the project probe of the chat inspector printed. Pure; any thread.
class ProjectProbeReader final {
public:
    [[nodiscard]] static ChatProjectInspection parseProjectProbe(const QString& output, const ChatInspectorProject& project);
    // The inspection of a folder that is no git work tree.
    [[nodiscard]] static ChatProjectInspection notARepository(const ChatInspectorProject& project);
    // The porcelain status section (NUL separated) as changes without counts, gitlinks and
    // junk files left out, in the order a file browser sorts names.
    [[nodiscard]] static std::vector<ChatFileChange> statusChanges(const QString& section, const QSet<QString>& gitlinks);
    // The NUL-separated numstat section: path (the new path of a rename) to lines added and removed.
    [[nodiscard]] static QHash<QString, std::pair<qint64, qint64>> numstatCounts(const QString& section);
};

} // namespace orvane
