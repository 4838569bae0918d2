#pragma once

#include <QString>

#include <map>

namespace orvane {

// The uses of the Skill tool counted per skill in the Claude Code session transcripts of one
// product's folders (and its work copies).
struct SkillUseInProject {
    std::map<QString, qint64> uses;
    // The day of the last use, per skill: the first 10 characters of the call's time stamp.
    std::map<QString, QString> lastUsed;
    // How many session transcripts were found, read or not.
    qint64 transcripts = 0;
    // False when no count was made.
    bool counted = false;

    bool operator==(const SkillUseInProject&) const = default;
};

} // namespace orvane
