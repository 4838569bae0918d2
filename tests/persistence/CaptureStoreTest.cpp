#include "persistence/CaptureStore.h"

#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/Persistence.h"
#include "support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QByteArray kNote = R"({"id":"0F5A1E2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B","createdAt":"2025-03-01T10:00:00Z",)"
                         R"("text":"buy milk","kind":"note","attachments":[],"suggestedPriority":2,"status":"inbox"})";
const QByteArray kVoice = R"({"id":"1F5A1E2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B","createdAt":"2025-03-02T11:00:00Z",)"
                          R"("text":"call back","kind":"voice","attachments":[{"id":"2F5A1E2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B",)"
                          R"("kind":"audio","filename":"memo.m4a","relativePath":"2F5A1E2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B.m4a"}],)"
                          R"("suggestedPriority":1,"status":"compiled"})";

struct Writer {
    Writer()
        : scheduler(new ManualScheduler)
        , writer(std::unique_ptr<Scheduler>(scheduler))
    {
    }
    ManualScheduler* scheduler;
    CoalescedWrites writer;
};

} // namespace

TEST(CaptureStore, ReadsNotesOneByOneAndNeverWrites)
{
    const QString path = test::makeTempDir(QStringLiteral("capture-read")) + QStringLiteral("/capture.json");
    // A note from a newer version (unknown kind) sits between two readable ones.
    const QByteArray bytes = "[\n" + kNote + ",\n" + R"({"id":"X","kind":"sketch"})" + ",\n" + kVoice + "\n]\n";
    test::writeFile(path, bytes);
    const QDateTime modified = QFileInfo(path).lastModified();
    Writer w;
    {
        CaptureStore store(path, w.writer);
        ASSERT_EQ(store.items().size(), 2u);
        EXPECT_EQ(store.unreadableCount(), 1);
        EXPECT_EQ(store.items().at(0).text, QStringLiteral("buy milk"));
        EXPECT_EQ(store.items().at(1).kind, CaptureKind::Voice);
        EXPECT_EQ(store.items().at(1).attachments.at(0).kind, AttachmentKind::Audio);
    }
    w.writer.flushAll();
    EXPECT_EQ(test::readFile(path), bytes);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST(CaptureStore, MissingOrUnreadableFileGivesNoNotesAndStaysAsItIs)
{
    const QString dir = test::makeTempDir(QStringLiteral("capture-bad"));
    Writer w;
    {
        CaptureStore store(dir + QStringLiteral("/capture.json"), w.writer);
        EXPECT_TRUE(store.items().empty());
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/capture.json")));
    }
    for (const QByteArray& bytes : {QByteArray("[{\"id\":"), QByteArray("{\"items\":[]}")}) {
        const QString path = dir + QStringLiteral("/capture.json");
        test::writeFile(path, bytes);
        CaptureStore store(path, w.writer);
        EXPECT_TRUE(store.items().empty());
        // Nothing ever writes this file, so it is not moved aside either.
        EXPECT_EQ(test::readFile(path), bytes);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1);
    }
}

TEST(CaptureStore, AWriteStillWaitingLandsBeforeTheRead)
{
    const QString path = test::makeTempDir(QStringLiteral("capture-pending")) + QStringLiteral("/capture.json");
    Writer w;
    w.writer.schedule(path, [] { return std::optional<QByteArray>("[" + kNote + "]"); }, 60);
    CaptureStore store(path, w.writer);
    ASSERT_EQ(store.items().size(), 1u);
    EXPECT_EQ(store.items().front().text, QStringLiteral("buy milk"));
}

TEST(CaptureStore, ImportedAttachmentIsClassifiedAndCopied)
{
    const QString source = test::makeTempDir(QStringLiteral("capture-import")) + QStringLiteral("/photo.PNG");
    test::writeFile(source, "not really a picture");
    const auto attachment = CaptureStore::importAttachment(source);
    ASSERT_TRUE(attachment.has_value());
    EXPECT_EQ(attachment->kind, AttachmentKind::Image);
    EXPECT_EQ(attachment->filename, QStringLiteral("photo.PNG"));
    ASSERT_TRUE(attachment->relativePath.has_value());
    EXPECT_EQ(test::readFile(Persistence::attachmentsFolder() + QLatin1Char('/') + *attachment->relativePath),
              QByteArray("not really a picture"));
}
