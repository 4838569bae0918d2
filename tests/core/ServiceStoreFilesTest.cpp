// The services' own files in the state folder are read like every store file: a pipe or a
// device under the name reads as nothing at once and stays where it is. The foreman's
// resume ids are read by its pool alone, which has the same case among its tests.

#include "share/ShareCenter.h"

#include "RunTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

TEST(ServiceStoreFiles, APipeOrADeviceUnderTheNameReadsAsNothing)
{
    struct Reader {
        const char* name;
        QByteArray readable;
        std::function<qsizetype(const QString&)> entries;
    };
    const Reader readers[] = {
        {"shared links",
         R"([{"token":"a","root":"/p","entry":"a.pdf","scope":"file","title":"a","createdAt":1},)"
         R"({"token":"b","root":"/p","entry":"b.pdf","scope":"file","title":"b","createdAt":1}])",
         [](const QString& path) { return qsizetype(ShareStore(path).links().size()); }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        const QString dir = makeTempDir(u("service-files"));
        const QString regular = dir + u("/regular.json");
        writeFile(regular, r.readable);
        EXPECT_EQ(r.entries(regular), 2);

        const QString pipe = dir + u("/pipe.json");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        EXPECT_EQ(r.entries(pipe), 0);
        const QString zero = dir + u("/zero.json");
        ASSERT_TRUE(QFile::link(u("/dev/zero"), zero));
        EXPECT_EQ(r.entries(zero), 0);
        EXPECT_TRUE(QFileInfo(pipe).exists() && QFileInfo(zero).isSymLink()) << "both are left where they are";
    }
}

} // namespace
} // namespace orvane::test
