#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace orvane::test {

// A folder on a small disk of its own, to fill to the last byte: a tmpfs of the given size
// mounted in a mount namespace of a child process (bubblewrap's --size with --tmpfs, else
// unshare's user and mount namespaces), which needs no root. The test runs twice: here it
// asks for the disk, and the same test binary runs the same test again in the child, where
// `folder()` names the disk.
//
//     TEST(FullDisk, Something)
//     {
//         ORVANE_ON_TINY_DISK(1024 * 1024);
//         const QString folder = *TinyDisk::folder();
//         ...
//     }
class TinyDisk final {
public:
    struct Run {
        bool ran = false;
        bool passed = false;
        bool skipped = false;
        QString output;
    };

    // The disk's folder inside the child; nothing in the test's own process.
    [[nodiscard]] static std::optional<QString> folder();
    // Runs the current test again in a child on a disk of `bytes`, its output passed on.
    // `ran` is false, with the reason in `output`, when neither bubblewrap nor unshare can make
    // the mount here.
    [[nodiscard]] static Run runCurrentTestOnIt(qint64 bytes);

    // Fills the disk of `folder` to its last byte with the file `name` in it, then gives
    // back `leave` bytes of it (room for a small file, a lock, but not for what follows); its path.
    static QString fill(const QString& folder, qint64 leave = 0, const QString& name = QStringLiteral("filler"));
    // Gives the room back: the filler goes.
    static void makeRoom(const QString& filler);
    // Bytes still free on the disk of `folder`.
    [[nodiscard]] static qint64 freeBytes(const QString& folder);
};

} // namespace orvane::test

// Runs the rest of the test on a tiny disk (in the child), or checks how the child did and
// returns (here). Skips, saying why, when no such disk can be made.
#define ORVANE_ON_TINY_DISK(bytes)                                                                       \
    do {                                                                                                  \
        if (!::orvane::test::TinyDisk::folder()) {                                                        \
            const ::orvane::test::TinyDisk::Run run_ = ::orvane::test::TinyDisk::runCurrentTestOnIt(bytes); \
            if (!run_.ran)                                                                                \
                GTEST_SKIP() << qPrintable(run_.output);                                                  \
            if (run_.skipped)                                                                             \
                GTEST_SKIP() << "skipped on the tiny disk";                                               \
            ASSERT_TRUE(run_.passed) << "the test failed on the tiny disk";                               \
            return;                                                                                       \
        }                                                                                                 \
    } while (false)
