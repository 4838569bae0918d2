#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace orvane {

// A JSON file that belongs to another program (Claude Code's ~/.claude.json), changed in
// place without losing what that program writes:
// - a symbolic link stays a link: the bytes land beside its target, never over the link;
// - the new content goes into a file created 0600 before a byte is written, so secrets in
//   it are never readable by others, not even for a moment;
// - just before the new file replaces the old one, the old one is read again; when the
//   owner changed it meanwhile, the change is applied afresh to what it wrote.
// The whole object is written back compact, keys sorted at every level, "/" unescaped;
// keys this system does not touch keep their values (integers stay exact).
//
// Synchronous, any thread; no state besides the path.
class ForeignJsonFile final {
public:
    enum class WhenMissing { Refuse, StartEmpty };
    // What an editor decided after looking at the top-level object.
    enum class Edit { Write, Unchanged, Refuse };
    enum class Outcome {
        Written,
        Unchanged, // the editor found nothing to change; nothing was written
        Refused,   // missing (when refused), unreadable, not a JSON object, or the editor refused
        Failed,    // the write failed, or the owner kept changing the file
    };
    // Changes the object in place. Called again on the owner's newer content after a clash.
    using Editor = std::function<Edit(QJsonObject&)>;

    explicit ForeignJsonFile(QString path);

    // Reads, edits and replaces the file. Content that is not a JSON object, and a file that
    // exists but cannot be read, are never overwritten.
    Outcome update(WhenMissing missing, const Editor& edit) const;

    // For tests: runs after the new content is written beside the file and before the old
    // file is read again for the last time.
    void setBeforeReplace(std::function<void()> hook) { m_beforeReplace = std::move(hook); }

    // The file the bytes actually live in: every symbolic link on the way resolved, also when
    // the final target does not exist yet.
    [[nodiscard]] static QString resolvedPath(const QString& path);

    // How often a clash with the owner's own write is retried before giving up.
    static constexpr int kAttempts = 5;

private:
    QString m_path;
    std::function<void()> m_beforeReplace;
};

} // namespace orvane
