/*
 * Checks how attachments are classified by name, copied into the attachments folder and turned
 * back into a path on disk. An import names the copy after a new id and records that name as
 * relativePath, which the lookup later resolves against the folder. The lookup is tested with real
 * files and links, because it must judge where a path ends up and not just how it is spelled.
 */
#include "model/common/Json.h"
#include "persistence/AttachmentFiles.h"
#include "persistence/BacklogStore.h"
#include "persistence/Persistence.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(AttachmentFilesTest, KindComesFromTheLastExtension)
{
    // Case does not matter, and only the last extension counts: archive.png.txt goes by txt. In
    // .png the dot starts the name, so there is no extension and it is a plain file.
    const std::vector<std::pair<const char*, AttachmentKind>> cases = {
        {"photo.PNG", AttachmentKind::Image}, {"shot.jpeg", AttachmentKind::Image}, {"memo.m4a", AttachmentKind::Audio},
        {"song.mp3", AttachmentKind::Audio},  {"Report.PDF", AttachmentKind::File}, {"Makefile", AttachmentKind::File},
        {"notes.zzqq", AttachmentKind::File}, {"archive.png.txt", AttachmentKind::File}, {".png", AttachmentKind::File},
    };
    // The folder in the path is made up, so the kind has to come from the name alone.
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(AttachmentFiles::kindForFile(QStringLiteral("/some/folder/") + QString::fromUtf8(name)), kind) << name;
}

TEST(AttachmentFilesTest, ImportCopiesUnderTheIdKeepingTheExtensionCase)
{
    const QString sources = test::makeTempDir(QStringLiteral("to-import"));
    const QString report = sources + QStringLiteral("/Report.PDF");
    const QString makefile = sources + QStringLiteral("/Makefile");
    test::writeFile(report, "%PDF-1.4");
    test::writeFile(makefile, "all:\n");

    const auto pdf = BacklogStore::importAttachment(report);
    ASSERT_TRUE(pdf.has_value());
    // The extension keeps its capitals, although the kind lookup ignores case.
    EXPECT_EQ(pdf->relativePath, json::uuidText(pdf->id) + QStringLiteral(".PDF"));
    EXPECT_EQ(pdf->filename, QStringLiteral("Report.PDF"));
    EXPECT_EQ(pdf->kind, AttachmentKind::File);
    EXPECT_FALSE(pdf->urlString || pdf->durationSeconds);
    // This is the program's attachments folder, not the temporary one that holds the sources.
    const QString copy = Persistence::attachmentsFolder() + QLatin1Char('/') + *pdf->relativePath;
    EXPECT_EQ(test::readFile(copy), "%PDF-1.4");
    // Qt reports the owner's rights a second time as the current user's, so both sets are listed.
    // The exact match also rules out any right for group and others.
    EXPECT_EQ(QFileInfo(copy).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(BacklogStore::attachmentFileURL(*pdf), QFileInfo(copy).canonicalFilePath());

    const auto plain = BacklogStore::importAttachment(makefile);
    ASSERT_TRUE(plain.has_value());
    // Without an extension the name is the bare id, with no dot at the end.
    EXPECT_EQ(plain->relativePath, json::uuidText(plain->id));

    // A source that does not exist gives no attachment at all, rather than a record without a
    // file.
    EXPECT_FALSE(BacklogStore::importAttachment(sources + QStringLiteral("/missing.txt")).has_value());
}

TEST(AttachmentFilesTest, FileURLStaysInsideTheAttachmentsFolder)
{
    const QString root = test::makeTempDir(QStringLiteral("fileurl"));
    const QString folder = root + QStringLiteral("/attachments");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    test::writeFile(folder + QStringLiteral("/ok.txt"), "ok");
    // Begins with two dots but is an ordinary name; a check that only looks for a leading ".."
    // would wrongly refuse it.
    test::writeFile(folder + QStringLiteral("/..x"), "dots");
    test::writeFile(folder + QStringLiteral("/sub/deep.txt"), "deep");
    test::writeFile(root + QStringLiteral("/secret"), "secret");
    // One link leads out of the folder and the next stays inside it, so the outcome must depend on
    // the target and not on being a link.
    QFile::link(root + QStringLiteral("/secret"), folder + QStringLiteral("/leak"));
    QFile::link(folder + QStringLiteral("/ok.txt"), folder + QStringLiteral("/inner-link"));
    // A folder whose name shares the attachments folder's prefix.
    QDir().mkpath(root + QStringLiteral("/attachments-other"));
    test::writeFile(root + QStringLiteral("/attachments-other/x"), "x");

    // Without a relative path the attachment is built as a link, the kind that has no file of its
    // own.
    auto url = [&](std::optional<QString> relative) {
        Attachment a;
        a.id = QUuid::createUuid();
        a.kind = relative ? AttachmentKind::File : AttachmentKind::Link;
        a.relativePath = std::move(relative);
        return AttachmentFiles::fileURL(a, folder);
    };
    // Results are compared with the resolved folder, since the temporary path may itself contain
    // links. For the same reason inner-link comes back as ok.txt.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    EXPECT_EQ(url(QStringLiteral("ok.txt")), canonical + QStringLiteral("/ok.txt"));
    EXPECT_EQ(url(QStringLiteral("..x")), canonical + QStringLiteral("/..x"));
    EXPECT_EQ(url(QStringLiteral("sub/deep.txt")), canonical + QStringLiteral("/sub/deep.txt"));
    EXPECT_EQ(url(QStringLiteral("inner-link")), canonical + QStringLiteral("/ok.txt"));

    // Existing files outside the folder are refused by any route: sub/../../secret climbs to
    // ../secret, and leak resolves to the same file. ../attachments-other/x would pass a plain
    // text prefix test, as its folder's name begins with "attachments". Folders, an empty path and
    // a missing file give nothing either.
    const std::vector<std::optional<QString>> refused = {
        std::nullopt,
        QString(),
        QStringLiteral("../secret"),
        QStringLiteral("sub/../../secret"),
        QStringLiteral("../attachments-other/x"),
        root + QStringLiteral("/secret"),
        QStringLiteral("leak"),
        QStringLiteral("sub"),
        QStringLiteral("."),
        QStringLiteral("missing.txt"),
    };
    for (const auto& relative : refused)
        EXPECT_EQ(url(relative), std::nullopt) << relative.value_or(QStringLiteral("<none>")).toStdString();

    // The name ok.txt is fine in itself, but a folder that does not exist has no canonical path to
    // hold it against, so the answer is again nothing.
    EXPECT_EQ(AttachmentFiles::fileURL(Attachment{QUuid::createUuid(), AttachmentKind::File, QStringLiteral("x"),
                                                  QStringLiteral("ok.txt"), std::nullopt, std::nullopt},
                                       root + QStringLiteral("/no-such-folder")),
              std::nullopt);
}

} // namespace
} // namespace orvane
