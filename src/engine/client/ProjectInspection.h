#pragma once

#include "engine/process/ProcessRunner.h"

#include <QString>

#include <chrono>
#include <functional>

class QObject;

namespace orvane {

class ClientCore;
struct ChatInspectorProject;
struct ChatProjectInspection;
struct CommandResult;

// One file's diff as it reached the reader, and whether it is the whole diff: a diff cut at
// the character cap or by the time-out must never pass for a complete one.
struct FileDiff {
    QString text;
    bool cut = false;
    bool operator==(const FileDiff&) const = default;
};

// A read-only look at a chat's project: whether the folder is a git work tree, its branch,
// its changed files and the diff of one file. The probe's output is read by ProjectProbeReader.
class ProjectInspection final {
public:
    explicit ProjectInspection(const ClientCore& client);

    static constexpr std::chrono::seconds kInspectionTimeout{12};
    static constexpr qsizetype kDiffCharacters = 40'000;

    // Whether the folder is a git work tree, its branch and its changed files.
    void inspectChatProject(const ChatInspectorProject& project, QObject* context,
                            std::function<void(ChatProjectInspection)> done) const;
    // The diff of one file, at most kDiffCharacters long; empty when there is none. A relative
    // path is taken from the repository's top folder (as the inspection lists it), or from the
    // project folder outside a repository; a path that leads outside that folder gives nothing.
    void fileDiff(const QString& projectPath, const QString& filePath, QObject* context,
                  std::function<void(FileDiff)> done) const;
    // The diff script's answer as the reader gets it: its first kDiffCharacters characters,
    // cut when there were more or when the time-out ended the script.
    [[nodiscard]] static FileDiff diffFrom(const CommandResult& result);
    [[nodiscard]] static QString projectProbeScript();
    [[nodiscard]] static QString fileDiffScript();
    [[nodiscard]] static RunRequest projectProbeRequest(const QString& projectPath);
    [[nodiscard]] static RunRequest fileDiffRequest(const QString& projectPath, const QString& filePath);

private:
    // Its executor parses the probe's output.
    const ClientCore& m_client;
};

} // namespace orvane
