#include "core/services/RequestFiles.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

QString privateRequestFolder(const char* name)
{
    const QString folder = makeTempDir(u(name));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

TEST(RequestFiles, TakesOnlyOwnRegularRequests)
{
    const QString folder = privateRequestFolder("requests-own");
    writeFile(folder + u("/b.json"), "{}");
    writeFile(folder + u("/a.json"), "{}");
    writeFile(folder + u("/answered.json"), "{}");
    writeFile(folder + u("/answered.done"), "{}");
    writeFile(folder + u("/service.json"), "{}");
    writeFile(folder + u("/notes.txt"), "x");
    const QString outside = makeTempDir(u("requests-outside")) + u("/secret.json");
    writeFile(outside, "{}");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(folder + u("/link.json")).constData()), 0);
    writeFile(folder + u("/foreign.json"), "{}");
    // A file of another user is made by giving it away, which needs root (as tests and CI
    // run); elsewhere that case is left out.
    if (::chown(QFile::encodeName(folder + u("/foreign.json")).constData(), 65534, 65534) != 0)
        QFile::remove(folder + u("/foreign.json"));

    EXPECT_EQ(RequestFiles::pending(folder), (QStringList{folder + u("/a.json"), folder + u("/b.json")}));
}

TEST(RequestFiles, AFolderOthersCanWriteIsNotRead)
{
    const QString folder = privateRequestFolder("requests-open");
    writeFile(folder + u("/a.json"), "{}");
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_TRUE(RequestFiles::pending(folder).isEmpty());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(RequestFiles::pending(folder).size(), 1);
    EXPECT_TRUE(RequestFiles::pending(folder + u("/missing")).isEmpty());
}

} // namespace
} // namespace orvane::test
