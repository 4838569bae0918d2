#include "base/BoundedFile.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane {
namespace {

class BoundedFileTest : public ::testing::Test {
protected:
    QString dir = test::makeTempDir(QStringLiteral("bounded"));

    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir + u'/' + name;
        test::writeFile(path, bytes);
        return path;
    }
};

TEST_F(BoundedFileTest, ReadsARegularFileUpToTheBound)
{
    EXPECT_EQ(BoundedFile::read(put("fits", QByteArray(99, 'x')), 99), QByteArray(99, 'x'));
    EXPECT_EQ(BoundedFile::read(put("big", QByteArray(100, 'x')), 99), std::nullopt);
    // Empty is something, not nothing.
    EXPECT_EQ(BoundedFile::read(put("empty", {}), 10), QByteArray());
    EXPECT_EQ(BoundedFile::read(dir + QStringLiteral("/missing"), 10), std::nullopt);
    EXPECT_EQ(BoundedFile::read(QString(), 10), std::nullopt);
}

TEST_F(BoundedFileTest, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    EXPECT_EQ(BoundedFile::read(dir, 1024), std::nullopt);

    // A pipe with no writer would block an ordinary open for ever.
    const QString fifo = dir + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(BoundedFile::read(fifo, 1024), std::nullopt);

    // A link is refused even when it leads to a regular file: it could lead anywhere.
    const QString target = put("target", "secret");
    ASSERT_TRUE(QFile::link(target, dir + QStringLiteral("/to-target")));
    EXPECT_EQ(BoundedFile::read(dir + QStringLiteral("/to-target"), 1024), std::nullopt);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/zero")));
    EXPECT_EQ(BoundedFile::read(dir + QStringLiteral("/zero"), 1024), std::nullopt);
    EXPECT_EQ(BoundedFile::read(QStringLiteral("/dev/zero"), 1024), std::nullopt);
}

TEST_F(BoundedFileTest, OpensOnlyRegularFilesForAPieceByPieceReader)
{
    QFile file;
    ASSERT_TRUE(BoundedFile::openRegular(file, put("log", "0123")));
    EXPECT_EQ(file.read(2), QByteArray("01"));
    file.close();
    const QString fifo = dir + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile piped;
    EXPECT_FALSE(BoundedFile::openRegular(piped, fifo));
    EXPECT_FALSE(piped.isOpen());
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/log"), dir + QStringLiteral("/to-log")));
    QFile linked;
    EXPECT_FALSE(BoundedFile::openRegular(linked, dir + QStringLiteral("/to-log")));
    QFile folder;
    EXPECT_FALSE(BoundedFile::openRegular(folder, dir));
}

TEST_F(BoundedFileTest, TailIsTheLastBytesOfAnyRegularFile)
{
    const QString log = put("log", "0123456789");
    EXPECT_EQ(BoundedFile::readTail(log, 4), QByteArray("6789"));
    EXPECT_EQ(BoundedFile::readTail(log, 10), QByteArray("0123456789"));
    EXPECT_EQ(BoundedFile::readTail(log, 100), QByteArray("0123456789"));
    EXPECT_EQ(BoundedFile::readTail(log, 0), QByteArray());
    EXPECT_EQ(BoundedFile::readTail(dir + QStringLiteral("/missing"), 4), std::nullopt);
    EXPECT_EQ(BoundedFile::readTail(dir, 4), std::nullopt);

    const QString fifo = dir + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(BoundedFile::readTail(fifo, 4), std::nullopt);
    ASSERT_TRUE(QFile::link(log, dir + QStringLiteral("/to-log")));
    EXPECT_EQ(BoundedFile::readTail(dir + QStringLiteral("/to-log"), 4), std::nullopt);
}

TEST_F(BoundedFileTest, HeadIsTheFirstBytesOfAnyRegularFile)
{
    const QString log = put("log", "0123456789");
    EXPECT_EQ(BoundedFile::readHead(log, 4), QByteArray("0123"));
    EXPECT_EQ(BoundedFile::readHead(log, 10), QByteArray("0123456789"));
    EXPECT_EQ(BoundedFile::readHead(log, 100), QByteArray("0123456789"));
    EXPECT_EQ(BoundedFile::readHead(log, 0), QByteArray());
    EXPECT_EQ(BoundedFile::readHead(dir + QStringLiteral("/missing"), 4), std::nullopt);
    EXPECT_EQ(BoundedFile::readHead(dir, 4), std::nullopt);

    // A sparse file of 8 GiB: only its head is read.
    const QString huge = put("huge", "head");
    ASSERT_TRUE(QFile::resize(huge, qint64(8) << 30));
    EXPECT_EQ(BoundedFile::readHead(huge, 4), QByteArray("head"));
    const auto first = BoundedFile::readHead(huge, 1 << 20);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), 1 << 20);

    const QString fifo = dir + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(BoundedFile::readHead(fifo, 4), std::nullopt);
    ASSERT_TRUE(QFile::link(log, dir + QStringLiteral("/to-log")));
    EXPECT_EQ(BoundedFile::readHead(dir + QStringLiteral("/to-log"), 4), std::nullopt);
    EXPECT_EQ(BoundedFile::readHead(QStringLiteral("/dev/zero"), 4), std::nullopt);
}

TEST_F(BoundedFileTest, EveryReaderRefusesAnEmptyPathAndANegativeBound)
{
    const QString file = put("file", "0123456789");
    using Reader = std::optional<QByteArray> (*)(const QString&, qint64);
    const struct {
        const char* name;
        Reader read;
    } readers[] = {
        {"read", &BoundedFile::read},
        {"readTail", &BoundedFile::readTail},
        {"readKernelFile", &BoundedFile::readKernelFile},
        {"readHead", &BoundedFile::readHead},
    };
    for (const auto& r : readers) {
        EXPECT_EQ(r.read(QString(), 10), std::nullopt) << r.name;
        EXPECT_EQ(r.read(file, -1), std::nullopt) << r.name;
        EXPECT_EQ(r.read(file, 10), QByteArray("0123456789")) << r.name;
    }
}

TEST_F(BoundedFileTest, KernelFilesAreReadToTheirEndOrCutAtTheBound)
{
    // The kernel reports these files' size as 0; their text is still there.
    const auto cmdline = BoundedFile::readKernelFile(QStringLiteral("/proc/self/cmdline"), 1 << 20);
    ASSERT_TRUE(cmdline.has_value());
    EXPECT_FALSE(cmdline->isEmpty());
    const auto status = BoundedFile::readKernelFile(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(status.has_value());
    ASSERT_GT(status->size(), 16);
    EXPECT_EQ(BoundedFile::readKernelFile(QStringLiteral("/proc/self/status"), 16), status->left(16));
    EXPECT_EQ(BoundedFile::readKernelFile(QStringLiteral("/proc/self/no-such-file"), 16), std::nullopt);
    EXPECT_EQ(BoundedFile::readKernelFile(QString(), 16), std::nullopt);
}

} // namespace
} // namespace orvane
