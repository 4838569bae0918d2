#include "capture/UIJournal.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::ui_journal_test {
namespace {

using test::u;

TEST(UIJournal, LinesCannotBeForgedAndTheFileTurnsOver)
{
    const QJsonObject request{{u("ref"), u("w0\tc1")}, {u("text"), u("pa\nss")}, {u("keys"), u("cmd+s\\n")}, {u("path"), u("File/Save")},
                              {u("at"), u("1,2")}, {u("depth"), 3}};
    EXPECT_EQ(UIJournal::line(test::kNow, u("ty\npe"), u("A(1)"), request, u("no\r\x01"), true),
              u("2025-03-01T10:00:00Z\tty\\npe\tA(1)\tw0\\tc1 <5 characters> cmd+s\\\\n File/Save\trefused: no\\r\\u0001\n"));
    EXPECT_EQ(UIJournal::line(test::kNow, u("key"), u("-(-)"), {{u("keys"), u("")}}, u("x"), false),
              u("2025-03-01T10:00:00Z\tkey\t-(-)\t\tok\n"));

    const QString folder = test::makeTempDir(u("ui-journal"));
    const QString path = folder + u("/ui-actions.log");
    ASSERT_TRUE(UIJournal::append(path, u("one\n"), 8));
    ASSERT_TRUE(UIJournal::append(path, u("two\n"), 8));
    ASSERT_TRUE(UIJournal::append(path, u("three\n"), 8));
    EXPECT_EQ(test::readFile(path), "three\n");
    EXPECT_EQ(test::readFile(path + u(".1")), "one\ntwo\n");

    const QString linked = folder + u("/linked.log");
    QFile::link(folder + u("/target"), linked);
    EXPECT_FALSE(UIJournal::append(linked, u("x\n")));
    EXPECT_FALSE(QFile::exists(folder + u("/target")));
}

} // namespace
} // namespace orvane::ui_journal_test
