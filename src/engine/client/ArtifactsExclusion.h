#pragma once

#include <QString>

namespace orvane {

// Keeps the folder a project's reports are written in ("artifacts": report requests, pages and
// their pictures) out of Git's view with one line in the repository's own exclude file: git
// reads it for every work copy of the repository, and it is never committed or shared.
// Blocking; never on the main thread.
class ArtifactsExclusion final {
public:
    enum class Outcome { Added, AlreadyThere, NoRepository, Failed };

    // The line for the "artifacts" folder of a folder at `prefix` in its repository: "" at its
    // top, else the path from the top with a trailing "/" (as `git rev-parse --show-prefix`).
    [[nodiscard]] static QString lineFor(const QString& prefix);

    // Adds the line unless one leaving out the same folder is there. The file's own lines stay
    // as they are (a last line without its line feed is given one first); the file and its
    // folder are made when missing. Failed when the file cannot be read (not a regular file,
    // too large) or written.
    [[nodiscard]] static Outcome addLine(const QString& excludeFile, const QString& prefix);

    // Asks git where the exclude file of the folder's repository is and where the folder sits
    // in it, then adds the line. NoRepository for a folder in no repository.
    [[nodiscard]] static Outcome exclude(const QString& projectFolder);
};

} // namespace orvane
