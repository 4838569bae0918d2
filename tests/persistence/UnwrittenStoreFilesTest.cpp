// The store files the application only reads: what an agent plants under their names
// never holds the start, never grows without bound and is left where it is.

#include "LogCapture.h"
#include "persistence/BacklogStore.h"
#include "persistence/CaptureStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace unwritten_files {

const QByteArray kNote = R"([{"id":"0F5A1E2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B","createdAt":"2025-03-01T10:00:00Z",)"
                         R"("text":"buy milk","kind":"note","attachments":[],"suggestedPriority":2,"status":"inbox"}])";

// One row for each store under test; open hides how differently the stores are built and reduces
// the result to a count.
struct Store {
    const char* name;
    const char* file;
    QByteArray readable;
    // Above zero in each row, so a store that reads nothing at all cannot pass.
    qsizetype readableEntries;
    // How many entries the store read from the file at `path` in `dir`.
    std::function<qsizetype(const QString& dir, const QString& path, CoalescedWrites&)> open;
};

std::vector<Store> stores()
{
    return {
        {"captured notes", "capture.json", kNote, 1,
         [](const QString&, const QString& path, CoalescedWrites& writer) {
             return qsizetype(CaptureStore(path, writer).items().size());
         }},
        {"adopted run keys", "adopted.json", R"(["run-1","run-2"])", 2,
         [](const QString& dir, const QString& path, CoalescedWrites& writer) {
             BacklogStore::Options options;
             options.writer = &writer;
             options.copiesFolder = dir + QStringLiteral("/copies");
             // Only the adopted keys are put in the folder; backlog.json is absent there, so the
             // count comes from the file at path alone.
             return qsizetype(BacklogStore(dir + QStringLiteral("/backlog.json"), path, options).adoptedKeys().size());
         }},
    };
}

// Each kind defeats a plain read differently: opening a pipe for reading waits for a writer, the
// zero device has no end, a link hides either behind an ordinary name, and a folder has no bytes
// to read.
enum class Plant { Pipe, LinkToZeroDevice, LinkToPipe, Folder };

struct Planted {
    const char* name;
    Plant plant;
};

// Plants the thing at `path`; the test's own pipe lives beside it.
void plant(Plant what, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const QByteArray pipe = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/pipe"));
    switch (what) {
    case Plant::Pipe:
        // A failed ASSERT leaves only this function, which must return void for that; the calling
        // test goes on, marked as failed.
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        break;
    case Plant::LinkToZeroDevice:
        ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
        break;
    case Plant::LinkToPipe:
        // The pipe is made first so that the link has a target; a dangling link would only test a
        // missing file.
        ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        ASSERT_EQ(::symlink(pipe.constData(), native.constData()), 0);
        break;
    case Plant::Folder:
        ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
        break;
    }
}

} // namespace unwritten_files

TEST(UnwrittenStoreFiles, APipeADeviceOrAFolderUnderTheNameReadsAsNothingAndIsLeftThere)
{
    using namespace unwritten_files;
    const Planted planted[] = {
        {"a pipe", Plant::Pipe},
        {"a link to the zero device", Plant::LinkToZeroDevice},
        {"a link to a pipe", Plant::LinkToPipe},
        {"a folder", Plant::Folder},
    };
    for (const Store& store : stores()) {
        SCOPED_TRACE(store.name);
        const QString dir = test::makeTempDir(QStringLiteral("unwritten-readable"));
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(store.file);
        test::writeFile(path, store.readable);
        // Declared before the stores that use it; each of them lives only inside its open call, so
        // the writer outlives them.
        CoalescedWrites writer(std::make_unique<ManualScheduler>());
        // The control case: without it, the zeros expected below could come from a store that
        // cannot read its file at all.
        EXPECT_EQ(store.open(dir, path, writer), store.readableEntries) << "a regular file still reads";

        for (const Planted& p : planted) {
            SCOPED_TRACE(p.name);
            // A new folder for each plant, since the name and the helper pipe may be taken in the
            // last one.
            const QString folder = test::makeTempDir(QStringLiteral("unwritten"));
            const QString at = folder + QLatin1Char('/') + QString::fromLatin1(store.file);
            plant(p.plant, at);
            // Noted before opening, so that a store which removes, renames or replaces the thing
            // is caught afterwards.
            const mode_t before = orvane::test::fileTypeAt(at);
            // A fresh capture for each plant, so that the single refusal counted below belongs to
            // this opening.
            test::LogCapture log;
            // Returning at all is part of the check, as a blocking open or an endless read would
            // hang here.
            EXPECT_EQ(store.open(folder, at, writer), 0);
            EXPECT_EQ(orvane::test::fileTypeAt(at), before) << "left where it is";
            EXPECT_EQ(log.startingWith(QStringLiteral("cannot read ") + QString::fromLatin1(store.file)).size(), 1)
                << log.lines().join(QLatin1Char('\n')).toStdString();
        }
    }
}
