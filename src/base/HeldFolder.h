#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace orvane {

// A folder others can write and race (see base/FolderWriters.h), held by one descriptor that
// was opened and checked once: everything done in it is done relative to that descriptor, so
// a folder swapped for a link after the check is never followed, and nothing is ever written,
// read or removed through a name's link. Safe from any thread; not shared between threads.
class HeldFolder final {
public:
    enum class Create { No, Yes };
    enum class Sync { No, Yes };
    enum class Kind { Missing, File, Folder, Link, Other };

    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;

    // The folder at `path`: its last component must be a folder, not a link to one (the
    // components above are taken as the caller trusts them). `Create::Yes` makes a missing
    // last folder (mode 0700) and its missing parents. Nothing for anything else.
    [[nodiscard]] static std::optional<HeldFolder> open(const QString& path, Create create = Create::No);
    // `root`, a folder the caller trusts (links in it followed), then every component of the
    // relative `below` opened from the one above with no link followed at any of them;
    // `Create::Yes` makes the missing ones (mode 0700). An empty `below` is `root` itself.
    [[nodiscard]] static std::optional<HeldFolder> openBelow(const QString& root, const QString& below,
                                                             Create create = Create::No);
    // The folder `name` inside this one, opened the same way.
    [[nodiscard]] std::optional<HeldFolder> child(const QString& name, Create create = Create::No) const;

    [[nodiscard]] int descriptor() const { return m_fd; }
    // The path it was opened by, for messages and for callers that must name it to others.
    [[nodiscard]] const QString& path() const { return m_path; }

    // Writes `bytes` as `name`: made aside in this folder with O_CREAT|O_EXCL|O_NOFOLLOW,
    // given `mode` on its descriptor, and renamed over the name, which replaces a link or a
    // file there and never writes through it. Nothing on success, else the reason.
    [[nodiscard]] std::optional<QString> write(const QString& name, const QByteArray& bytes, mode_t mode = 0600,
                                               Sync sync = Sync::Yes) const;
    // The bytes of the regular file `name`, at most `maxBytes`, opened non-blocking without
    // following a link: nothing for a link, a pipe, a folder, a device or a larger file.
    [[nodiscard]] std::optional<QByteArray> read(const QString& name, qint64 maxBytes) const;
    // Removes `name`: a file or a link as itself, a folder with all it holds, walked by
    // descriptor (openat, fstatat without following, unlinkat) so the walk never leaves the
    // tree, whatever is swapped in while it runs. True when the name is gone.
    bool remove(const QString& name) const;
    [[nodiscard]] Kind kind(const QString& name) const;
    // Where the held folder is now, links resolved, as the kernel names its descriptor: the
    // folder to check against allowed places, whatever was swapped in since it was named.
    [[nodiscard]] QString realPath() const;
    // Gives the folder itself `mode`, on its descriptor.
    bool setMode(mode_t mode) const;

    // The same for one path: its parent folder opened as `open` does, then the operation on
    // its last name.
    [[nodiscard]] static std::optional<QString> writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0600,
                                                          Sync sync = Sync::Yes);
    static bool removePath(const QString& path);

    // Whether `name` is one component that can be opened in a folder: not empty, ".", ".."
    // and without "/".
    [[nodiscard]] static bool isPlainName(const QString& name);

private:
    HeldFolder(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    QString m_path;
};

} // namespace orvane
