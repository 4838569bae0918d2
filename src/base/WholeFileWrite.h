#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class QSaveFile;

namespace orvane {

// Why a write did not land: the system's error number when one is known (ENOSPC for a full
// disk), else 0, and the words to log.
struct WriteFailure {
    int code = 0;
    QString text;

    [[nodiscard]] bool diskFull() const;
    bool operator==(const WriteFailure&) const = default;
};

// A file of the application's own (base/FolderWriters.h: ApplicationOnly) written whole or
// not at all: made aside, every write, the flush and the sync checked, and renamed over the
// name only when all of them landed; on any failure the old file stays as it was. A link is
// written at its target, as QSaveFile does.
//
// The aside file is opened unbuffered: on Qt 6.4 a buffered QSaveFile takes small writes into
// its buffer, loses them at commit when the disk is full, and still renames the empty file
// over the old one and says it succeeded. Not shared between threads.
class WholeFileWrite final {
public:
    // OwnerOnly: the file gets mode 0600 (a link's target keeps its own mode). Kept: a new
    // file takes the umask's mode, a replaced one keeps its mode.
    enum class Mode { OwnerOnly, Kept };

    explicit WholeFileWrite(const QString& path, Mode mode = Mode::OwnerOnly);
    // Cancels a write not committed: nothing of it stays.
    ~WholeFileWrite();
    WholeFileWrite(const WholeFileWrite&) = delete;
    WholeFileWrite& operator=(const WholeFileWrite&) = delete;

    // False (failure() says why) when the aside file could not be made.
    bool open();
    // Every byte or false; after a false nothing more is written and commit fails.
    bool write(QByteArrayView bytes);
    // Flushes, syncs and renames over the name: true only when every step landed.
    bool commit();
    void cancel();
    [[nodiscard]] const std::optional<WriteFailure>& failure() const { return m_failure; }

    // The whole file at once: nothing on success, else why it did not land.
    [[nodiscard]] static std::optional<WriteFailure> writeFile(const QString& path, QByteArrayView bytes,
                                                               Mode mode = Mode::OwnerOnly);
    // The regular file `source` copied to `path` in the same way, read in blocks.
    [[nodiscard]] static std::optional<WriteFailure> copyFile(const QString& source, const QString& path,
                                                              Mode mode = Mode::OwnerOnly);

private:
    bool fail(int code, QString text);

    QString m_path;
    Mode m_mode;
    std::unique_ptr<QSaveFile> m_file;
    std::optional<WriteFailure> m_failure;
    bool m_committed = false;
};

} // namespace orvane
