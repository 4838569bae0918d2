#pragma once

#include "model/snapshot/SkillUseInProject.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace orvane {

// Counts the calls of Claude Code's Skill tool in the session transcripts of one project: the
// transcript folder of the project folder itself, those of the engine's worktrees of it and
// those of this application's work copies of it. Claude Code owns the transcripts; they are
// only read, and nothing is reported: a missing folder, a file that cannot be read or is not
// UTF-8 and a line that is not JSON are passed over. Nothing is cached.
//
// Reads every transcript of the project: any thread but the main one.
class SkillUseCounter final {
public:
    struct Places {
        // Claude Code's transcript folders; its configuration folder's "projects" when absent.
        std::optional<QString> projectsFolder;
        // The work-copies root; Persistence::copiesRoot() when absent.
        std::optional<QString> copiesRoot;
    };

    // Always `counted`.
    [[nodiscard]] static SkillUseInProject count(const QString& projectPath, const Places& places = {});

    // Transcript folders are named with Claude Code's slug (WorkerActivity::projectSlug) of
    // the folder a session ran in. Kept, sorted by name: the project folder's own; an engine
    // worktree's ("corvathane-worktrees" and "-<slug of the folder's name>-" in it); a work
    // copy's (the slug of the copies folder followed by the copy name this application gives
    // copies of the folder).
    [[nodiscard]] static QStringList transcriptFolders(const QString& projectPath, const Places& places = {});

    // Adds one transcript's Skill calls (UTF-8 text, one JSON value per line) to the maps.
    static void tally(QByteArrayView transcript, std::map<QString, qint64>& uses, std::map<QString, QString>& lastUsed);
    // The skills called in one parsed line, one entry per call, found at any depth.
    [[nodiscard]] static QStringList skillNames(const QJsonValue& line);
    // The first 10 characters of the line's "timestamp" text, when it has that many.
    [[nodiscard]] static std::optional<QString> day(const QJsonValue& line);

    // A transcript larger than this is passed over rather than held in memory whole.
    static constexpr qint64 kMaxTranscriptBytes = 256LL * 1024 * 1024;
};

} // namespace orvane
