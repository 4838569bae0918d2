// Uploads from the phone: the sizes and names a phone may send, chunks in order only, and no
// file left behind by an upload that did not finish.
#include "phonelink/endpoint/LinkArrivals.h"
#include "phonelink/endpoint/LinkFileRefs.h"
#include "phonelink/endpoint/LinkTranscriptions.h"
#include "phonelink/endpoint/LinkUpload.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using orvane::test::u;

namespace {

// The marker text keeps a missing or unreadable file apart from an empty one, so a comparison with
// the expected bytes fails visibly instead of matching an empty array.
QByteArray uploadTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(LinkUpload, SizesFromOneByteToFiftyMebibytes)
{
    const QString folder = test::makeTempDir(u("upload-sizes"));
    // The upper limit is 50 * 1024 * 1024 = 52428800 bytes and is itself allowed; one byte more is
    // refused, as are zero and negative sizes.
    const struct {
        qint64 size;
        bool made;
    } cases[] = {{0, false}, {-1, false}, {1, true}, {52428800, true}, {52428801, false}};
    for (const auto& c : cases) {
        // Each accepted upload is destroyed unfinished at the end of its round, so no file from it
        // stays in the folder.
        const auto upload = LinkUpload::begin(u("a.bin"), AttachmentKind::File, c.size, folder);
        EXPECT_EQ(bool(upload), c.made) << c.size;
    }
}

TEST(LinkUpload, TheStoredNameIsTheIdAndAPlainExtensionInsideTheFolder)
{
    const QString folder = test::makeTempDir(u("upload-names"));
    const QString longName = QString(200, u'n') + u(".txt");
    // The display name is what follows the last slash, and blank names become "Attachment". In
    // a.b/../../c the last dot of the whole string belongs to "..", so an extension cut from the
    // whole string would be "./c" and put a slash into the stored path. The 204 characters of
    // longName are cut to 120, and the .txt goes with the rest.
    const struct {
        QString name;
        QString display;
        QString extension; // of the stored file
    } cases[] = {
        {u(""), u("Attachment"), u("")},
        {u("   \n"), u("Attachment"), u("")},
        {u("a/b/report.pdf"), u("report.pdf"), u(".pdf")},
        {u("photo.JPG"), u("photo.JPG"), u(".JPG")},
        {u("../../../etc/cron.d/x.sh"), u("x.sh"), u(".sh")},
        {u("a.b/../../c"), u("c"), u("")},
        {u("x.tar/../../y"), u("y"), u("")},
        {longName, QString(120, u'n'), u("")},
    };
    for (const auto& c : cases) {
        // Announced as one byte, so the single append below completes the upload and finish can
        // give an attachment.
        auto upload = LinkUpload::begin(c.name, AttachmentKind::File, 1, folder);
        ASSERT_TRUE(upload) << c.name.toStdString();
        EXPECT_EQ(QFileInfo(upload->path()).absolutePath(), QDir(folder).absolutePath()) << c.name.toStdString();
        EXPECT_EQ(QFileInfo(upload->path()).fileName(), upload->idText() + c.extension) << c.name.toStdString();
        // append returns an optional error, so false means the bytes were taken.
        ASSERT_FALSE(upload->append(0, "z"));
        const auto attachment = upload->finish();
        ASSERT_TRUE(attachment);
        EXPECT_EQ(attachment->filename, c.display);
        EXPECT_EQ(attachment->id, upload->id());
        EXPECT_EQ(attachment->relativePath, upload->idText() + c.extension);
    }
    // Only what the uploads made, and nothing outside the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), qsizetype(std::size(cases)));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).entryInfoList(QDir::Files).first().filePath()).constData(), &info), 0);
    // The mask keeps the nine permission bits and leaves out the file type, which st_mode also
    // holds. 0600 gives the owner read and write and everyone else nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "what the phone sends is the user's own";
}

TEST(LinkUpload, KindsAPhoneMaySend)
{
    EXPECT_EQ(LinkUpload::kindOf(u("image")), AttachmentKind::Image);
    EXPECT_EQ(LinkUpload::kindOf(u("audio")), AttachmentKind::Audio);
    // The match is exact, including case: "Image" falls back to File, just like an unknown kind or
    // none at all.
    for (const std::optional<QString>& other : {std::optional<QString>(u("link")), std::optional<QString>(u("video")),
                                               std::optional<QString>(u("Image")), std::optional<QString>()})
        EXPECT_EQ(LinkUpload::kindOf(other), AttachmentKind::File);
    const QString folder = test::makeTempDir(u("upload-kinds"));
    // Link is accepted at the start, but the finished attachment is a plain File, since what
    // arrived is bytes.
    auto link = LinkUpload::begin(u("a"), AttachmentKind::Link, 1, folder);
    ASSERT_TRUE(link);
    ASSERT_FALSE(link->append(0, "x"));
    EXPECT_EQ(link->finish()->kind, AttachmentKind::File);
}

TEST(LinkUpload, ChunksFollowEachOtherWithinTheAnnouncedSize)
{
    const QString folder = test::makeTempDir(u("upload-chunks"));
    auto upload = LinkUpload::begin(u("notes.txt"), AttachmentKind::File, 11, folder);
    ASSERT_TRUE(upload);
    EXPECT_FALSE(upload->append(0, "hello"));
    EXPECT_FALSE(upload->append(5, "")) << "an empty chunk at the right place changes nothing";
    // Five of the announced 11 bytes are in. Offset 0 would repeat them, offset 6 would leave a
    // gap, and 5 + 7 = 12 would pass the end. The cases share one upload, so each also depends on
    // the refusal before it having left the count at 5.
    const struct {
        qint64 offset;
        QByteArray bytes;
        LinkError error;
    } refused[] = {
        {0, "hello", {u("bad_request"), u("Expected offset 5.")}},
        {6, "x", {u("bad_request"), u("Expected offset 5.")}},
        {5, "1234567", {u("too_large"), u("More bytes than announced.")}},
    };
    for (const auto& c : refused) {
        const auto error = upload->append(c.offset, c.bytes);
        ASSERT_TRUE(error) << c.offset;
        EXPECT_EQ(*error, c.error);
        EXPECT_EQ(upload->received(), 5);
        EXPECT_EQ(uploadTestRead(upload->path()), QByteArray("hello")) << "a refused chunk writes nothing";
    }
    EXPECT_FALSE(upload->append(5, " world"));
    const QString path = upload->path();
    ASSERT_TRUE(upload->finish());
    EXPECT_EQ(uploadTestRead(path), QByteArray("hello world"));
    // Offset 11 is the next one in order, so the refusal is not about the place. One more byte
    // would also exceed the announced size, yet the answer is "failed" and not "too_large": the
    // closed state is what gets reported.
    EXPECT_EQ(*upload->append(11, "x"), (LinkError{u("failed"), u("Upload closed.")}));
}

TEST(LinkUpload, AnUnfinishedUploadLeavesNoFile)
{
    const QString folder = test::makeTempDir(u("upload-unfinished"));
    auto half = LinkUpload::begin(u("a.bin"), AttachmentKind::File, 11, folder);
    ASSERT_FALSE(half->append(0, "0123456789"));
    const QString halfPath = half->path();
    // A short finish gives no attachment and also deletes the partial file, so the caller has
    // nothing to clean up.
    EXPECT_FALSE(half->finish()) << "10 of 11 bytes";
    EXPECT_FALSE(QFileInfo::exists(halfPath));

    QString dropped;
    {
        // The inner scope ends the upload's life without finish or discard, so its destructor has
        // to remove the file. The path is copied out first to be checked afterwards.
        auto left = LinkUpload::begin(u("b.bin"), AttachmentKind::File, 4, folder);
        ASSERT_FALSE(left->append(0, "ab"));
        dropped = left->path();
    }
    EXPECT_FALSE(QFileInfo::exists(dropped)) << "a session that closes drops its uploads";

    auto cancelled = LinkUpload::begin(u("c.bin"), AttachmentKind::File, 4, folder);
    const QString cancelledPath = cancelled->path();
    cancelled->discard();
    EXPECT_FALSE(QFileInfo::exists(cancelledPath));
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be found.
    // At this point half and cancelled are still alive, which shows that finish and discard
    // removed their files without waiting for the destructors.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(LinkArrivals, TellsOnlyRealChanges)
{
    LinkArrivals arrivals;
    QSignalSpy changed(&arrivals, &LinkArrivals::changed);
    Attachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.filename = u("a.png");
    arrivals.put(attachment);
    // Putting an equal attachment again is no change and sends no signal, so the count stays at 1.
    // Taking an unknown id below is silent as well.
    arrivals.put(attachment);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(arrivals.take(QUuid::createUuid()));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(arrivals.take(attachment.id), attachment);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_FALSE(arrivals.take(attachment.id)) << "one upload is used once";
}

namespace {

// Stands in for the speech model: a job stays open until the test calls its stored callback, which
// lets a second request arrive while the first is running. Callbacks are not removed, so front is
// the first job and back the latest. The function captures this, so the fake must outlive its use.
struct FakeTranscriber {
    int calls = 0;
    std::vector<std::function<void(LinkTranscriptions::Outcome)>> pending;
    QStringList files;
    LinkTranscriptions::Transcriber function()
    {
        return [this](const QString& file, const QString&, std::function<void(LinkTranscriptions::Outcome)> done) {
            ++calls;
            files.append(file);
            pending.push_back(std::move(done));
        };
    }
};

// The fake transcriber never opens the file, so its content does not matter, just whether it
// exists. The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns
// a value.
QString recordingAt(const QString& folder, const char* name)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    return path;
}

} // namespace

TEST(LinkTranscriptions, ARepeatJoinsTheRunningJobAndLaterGetsTheKeptText)
{
    const QString folder = test::makeTempDir(u("dictation-join"));
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    // The clock reads the local variable by reference, so assigning to now moves time for the
    // cache without any waiting.
    LinkTranscriptions transcriptions([&] { return now; });
    FakeTranscriber fake;
    std::vector<std::optional<LinkTranscriptions::Outcome>> got;
    const auto keep = [&](std::optional<LinkTranscriptions::Outcome> o) { got.push_back(o); };
    const QString first = recordingAt(folder, "one.m4a");
    const QString second = recordingAt(folder, "two.m4a");
    // The key holds the phone and its request id together, so equal request ids from two phones
    // stay apart.
    transcriptions.transcribe(u("phone\nr1"), first, u("en"), fake.function(), keep);
    transcriptions.transcribe(u("phone\nr1"), second, u("en"), fake.function(), keep);
    EXPECT_EQ(fake.calls, 1) << "one job per request";
    EXPECT_FALSE(QFileInfo::exists(second)) << "the repeat's recording is not kept";
    EXPECT_TRUE(got.empty());
    // Ending the single job answers both waiting requests before the call returns, which is why
    // got can be counted straight away.
    fake.pending.front()(LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::Text, u("buy milk")});
    ASSERT_EQ(got.size(), 2u);
    for (const auto& o : got)
        EXPECT_EQ(o, (LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::Text, u("buy milk")}));
    EXPECT_FALSE(QFileInfo::exists(first)) << "a used recording is deleted";

    got.clear();
    // With no recording a request can only be met from what is kept. The answer comes within the
    // call, and the transcriber is not started.
    transcriptions.transcribe(u("phone\nr1"), std::nullopt, u("en"), fake.function(), keep);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front()->text, u("buy milk"));
    EXPECT_EQ(fake.calls, 1);
    got.clear();
    transcriptions.transcribe(u("other phone\nr1"), std::nullopt, u("en"), fake.function(), keep);
    EXPECT_EQ(got, (std::vector<std::optional<LinkTranscriptions::Outcome>>{std::nullopt}))
        << "another phone's request of the same id reads nothing";

    got.clear();
    // The text was stored at the old value of now, so its age is exactly kKeepSeconds here: the
    // limit itself already counts as expired.
    now = now.addSecs(LinkTranscriptions::kKeepSeconds);
    transcriptions.transcribe(u("phone\nr1"), std::nullopt, u("en"), fake.function(), keep);
    EXPECT_EQ(got, (std::vector<std::optional<LinkTranscriptions::Outcome>>{std::nullopt})) << "kept 1800 s, not longer";
}

TEST(LinkTranscriptions, FailuresAreNotKeptAndTheCacheIsBounded)
{
    const QString folder = test::makeTempDir(u("dictation-failures"));
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    LinkTranscriptions transcriptions([&] { return now; });
    FakeTranscriber fake;
    std::optional<LinkTranscriptions::Outcome> last;
    const auto keep = [&](std::optional<LinkTranscriptions::Outcome> o) { last = o; };
    transcriptions.transcribe(u("k"), recordingAt(folder, "a.m4a"), u("en"), fake.function(), keep);
    fake.pending.back()(LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::Unavailable, u("no model")});
    EXPECT_EQ(last->kind, LinkTranscriptions::Outcome::Kind::Unavailable);
    // Before this call last still holds the failure, so finding it empty afterwards shows that the
    // callback ran and had nothing to give.
    transcriptions.transcribe(u("k"), std::nullopt, u("en"), fake.function(), keep);
    EXPECT_FALSE(last) << "a failure is answered once; the phone uploads again";

    // Stores one text more than the limit, under the keys 0 to kLimit. The clock moves a second
    // each round so that their ages differ and key 0 is clearly the oldest. The failed job under k
    // takes no place in the count.
    for (int i = 0; i < LinkTranscriptions::kLimit + 1; ++i) {
        now = now.addSecs(1);
        transcriptions.transcribe(QString::number(i), recordingAt(folder, "b.m4a"), u("en"), fake.function(), keep);
        fake.pending.back()(LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::Text, QString::number(i)});
    }
    EXPECT_EQ(transcriptions.kept(), LinkTranscriptions::kLimit);
    transcriptions.transcribe(u("0"), std::nullopt, u("en"), fake.function(), keep);
    EXPECT_FALSE(last) << "the oldest text went first";
    // Key 1 is the next oldest, so its survival shows that just one entry was dropped for the one
    // too many.
    transcriptions.transcribe(u("1"), std::nullopt, u("en"), fake.function(), keep);
    EXPECT_EQ(last->text, u("1"));
}

TEST(LinkFileRefs, ReportFilesStayInsideTheirFolder)
{
    // Resolved to its real path so that the expected strings below still match when the temp
    // folder is reached through a link.
    const QString root = QDir(test::makeTempDir(u("file-refs"))).canonicalPath();
    const QString report = root + u("/report");
    QDir().mkpath(report + u("/img"));
    for (const QString& path : {report + u("/img/a b.png"), root + u("/secret.txt"), report + u("/page.html")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(root + u("/secret.txt")).constData(),
                        QFile::encodeName(report + u("/out.txt")).constData()),
              0);
    // The file behind att:X does not exist, yet its path is returned below: a recorded reference
    // is looked up as it stands, while a path below a report root must name an existing file.
    const QHash<QString, QString> files{{u("rep:abcdefghijklmnop"), report}, {u("att:X"), u("/gone/file")}};
    // Percent codes are decoded before the path is judged: %20 finds the name with a space, and
    // %2E%2E is refused like a plain "..". After the root's slash, //etc/hosts leaves an absolute
    // path. The bare root gives the folder itself, but a folder below it, such as img, is refused.
    const struct {
        QString ref;
        std::optional<QString> path;
    } cases[] = {
        {u("att:X"), u("/gone/file")},
        {u("rep:abcdefghijklmnop"), report},
        {u("rep:abcdefghijklmnop/img/a%20b.png"), report + u("/img/a b.png")},
        {u("rep:abcdefghijklmnop/page.html"), report + u("/page.html")},
        {u("rep:abcdefghijklmnop/../secret.txt"), std::nullopt},
        {u("rep:abcdefghijklmnop/img/../../secret.txt"), std::nullopt},
        {u("rep:abcdefghijklmnop/%2E%2E/secret.txt"), std::nullopt},
        {u("rep:abcdefghijklmnop//etc/hosts"), std::nullopt},
        {u("rep:abcdefghijklmnop/out.txt"), std::nullopt},
        {u("rep:abcdefghijklmnop/img"), std::nullopt},
        {u("rep:abcdefghijklmnop/missing.png"), std::nullopt},
        {u("rep:unrecordedroot00/page.html"), std::nullopt},
        {u("art:r/page.html"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkFileRefs::fileURL(c.ref, files), c.path) << c.ref.toStdString();
}
