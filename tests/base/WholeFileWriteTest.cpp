// A file of the application's own on a disk filled to its last byte: the old file stays
// whole, the failure says the disk is full, nothing half-written is left, and the same write
// lands once there is room.
#include "base/WholeFileWrite.h"
#include "support/TestSupport.h"
#include "support/TinyDisk.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane {
namespace {

using test::TinyDisk;

QStringList namesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WholeFileWrite, OnAFullDiskTheOldFileStaysWholeAndTheSameWriteLandsOnceThereIsRoom)
{
    ORVANE_ON_TINY_DISK(512 * 1024);
    const QString dir = *TinyDisk::folder();
    const QString source = dir + QStringLiteral("/source");
    struct Case {
        const char* name;
        qsizetype size;
        bool copy;
    };
    // Smaller than a buffered file's buffer (where Qt 6.4 commits an empty file), larger than
    // it, and a copy of a file.
    const Case cases[] = {
        {"a small write", 100, false},
        {"a write of one buffer's size", 16 * 1024, false},
        {"a large write", 200 * 1024, false},
        {"a copy", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QStringLiteral("/store.json");
        test::writeFile(path, "old content\n");
        const QByteArray fresh(c.size, 'n');
        if (c.copy)
            test::writeFile(source, fresh);
        const QString filler = TinyDisk::fill(dir);
        const auto write = [&] {
            return c.copy ? WholeFileWrite::copyFile(source, path) : WholeFileWrite::writeFile(path, fresh);
        };

        const std::optional<WriteFailure> failure = write();
        ASSERT_TRUE(failure) << "a write on a full disk said it landed";
        EXPECT_TRUE(failure->diskFull()) << qPrintable(failure->text);
        EXPECT_EQ(test::readFile(path), QByteArray("old content\n"));
        QStringList expected{QStringLiteral("filler"), QStringLiteral("store.json")};
        if (c.copy)
            expected.append(QStringLiteral("source"));
        expected.sort();
        EXPECT_EQ(namesIn(dir), expected) << "something half-written was left";

        TinyDisk::makeRoom(filler);
        EXPECT_FALSE(write());
        EXPECT_EQ(test::readFile(path), fresh);
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        QFile::remove(source);
    }
}

} // namespace
} // namespace orvane
