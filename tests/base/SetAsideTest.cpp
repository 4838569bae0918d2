#include "base/SetAside.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Three damaged copies of one file set aside in one second: each under a name of its own,
// none over another, each with its own contents.
TEST(SetAside, FilesOfOneSecondEachKeepTheirOwnName)
{
    const QString folder = makeTempDir(u"set-aside"_s);
    const QString path = QDir(folder).filePath(u"state.json"_s);
    const QDateTime now = QDateTime::fromString(u"2026-03-04T05:06:07Z"_s, Qt::ISODate);
    QStringList names;
    for (const char* content : {"first", "second", "third"}) {
        writeFile(path, content);
        const auto aside = setAsideCorrupt(path, now);
        ASSERT_TRUE(aside) << content;
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readFile(*aside), QByteArray(content));
        names << QFileInfo(*aside).fileName();
    }
    EXPECT_EQ(names, (QStringList{u"state.json.corrupt-20260304T050607Z"_s, u"state.json.corrupt-20260304T050607Z-2"_s,
                                  u"state.json.corrupt-20260304T050607Z-3"_s}));
    EXPECT_EQ(readFile(QDir(folder).filePath(names.first())), QByteArray("first"));

    // Nothing to move: none, and nothing is made.
    EXPECT_FALSE(setAsideCorrupt(path, now));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

} // namespace
} // namespace orvane::test
