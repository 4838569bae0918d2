/*
 * Covers how attachments are named and which stored paths are accepted. AttachmentNames makes the
 * name the user sees, from a suggestion or a time stamp, numbers it when it is taken, and derives
 * the separate name on disk from the attachment's id. AttachmentSafety::checked then either
 * returns the record with a cleaned name or refuses it when its path is not a single real file
 * directly in the given folder. The path test builds a real folder with a link and a subfolder,
 * because those cases can't be told from the text of a path.
 */
#include "chat/composer/AttachmentNames.h"
#include "chat/composer/AttachmentSafety.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(AttachmentNames, StampIsFixedPosixPatternInLocalTime)
{
    const QDateTime local(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
    EXPECT_EQ(AttachmentNames::pasteStamp(local), u("2026-03-05 at 14.07.09"));
    // The same instant given in UTC must yield the local wall time, so the stamp converts before
    // it formats.
    EXPECT_EQ(AttachmentNames::pasteStamp(local.toUTC()), u("2026-03-05 at 14.07.09"));
}

TEST(AttachmentNames, ImageNameFromSuggestionOrStamp)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
    struct Case {
        std::optional<QString> suggested;
        ImageType type;
        QString expected;
    };
    // Whitespace is trimmed at the ends, the no-break kind included, while the thin space inside
    // "shot .png" stays. An image extension is kept even if it disagrees with the type (photo.JPG
    // with Png), but "notes.txt" gets .png added. A name with nothing left after cleaning, such as
    // "\r\n", falls back to the stamp.
    const Case cases[] = {
        {std::nullopt, ImageType::Png, u("Pasted image 2026-03-05 at 14.07.09.png")},
        {u("  shot.png\t"), ImageType::Png, u("shot.png")},
        {u("\u00A0shot\u2009.png\u202F"), ImageType::Png, u("shot\u2009.png")},
        {u(" \t "), ImageType::Png, u("Pasted image 2026-03-05 at 14.07.09.png")},
        {u("notes.txt"), ImageType::Png, u("notes.txt.png")},
        {u("photo.JPG"), ImageType::Png, u("photo.JPG")},
        {u("scan"), ImageType::Tiff, u("scan.tiff")},
        {u("cat"), ImageType::Gif, u("cat.gif")},
        {u("two\nlines.png"), ImageType::Png, u("twolines.png")},
        {u("\r\n"), ImageType::Jpeg, u("Pasted image 2026-03-05 at 14.07.09.jpeg")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttachmentNames::imageAttachmentName(c.suggested, c.type, at), c.expected)
            << c.suggested.value_or(u("<none>")).toStdString();
}

TEST(AttachmentNames, UniqueNamesCountFromTwoBeforeTheExtension)
{
    const QString name = u("Pasted image 2026-03-05 at 14.07.09.png");
    EXPECT_EQ(AttachmentNames::uniqueAttachmentName(name, {}), name);
    EXPECT_EQ(AttachmentNames::uniqueAttachmentName(name, {name}), u("Pasted image 2026-03-05 at 14.07.09 2.png"));
    // With the plain name and number 2 both taken, counting goes on to 3.
    EXPECT_EQ(AttachmentNames::uniqueAttachmentName(name, {name, u("Pasted image 2026-03-05 at 14.07.09 2.png")}),
              u("Pasted image 2026-03-05 at 14.07.09 3.png"));
    EXPECT_EQ(AttachmentNames::uniqueAttachmentName(u("Makefile"), {u("Makefile")}), u("Makefile 2"));
    // Case matters.
    EXPECT_EQ(AttachmentNames::uniqueAttachmentName(u("a.png"), {u("A.png")}), u("a.png"));
}

TEST(AttachmentNames, StoredExtensionsAreShortAsciiLettersAndDigitsOnly)
{
    // The id is given in lower case with braces, but the stored name has neither: it is upper case
    // and bare.
    const QUuid id = QUuid::fromString(u("{12345678-9abc-def0-1234-56789abcdef0}"));
    const QString base = u("12345678-9ABC-DEF0-1234-56789ABCDEF0");
    struct Case {
        QString extension;
        QString expected;
    };
    // Sixteen characters are the longest extension kept. With seventeen, or with any other
    // character, the extension is dropped whole instead of being shortened, so the file is stored
    // under the id alone. "sh\n" guards against a pattern whose end anchor also matches before a
    // final newline.
    const Case cases[] = {
        {u("png"), base + u(".png")},
        {u("PDF"), base + u(".PDF")},
        {u("mp4"), base + u(".mp4")},
        {u("abcdefghij123456"), base + u(".abcdefghij123456")},
        {u("abcdefghij1234567"), base},
        {QString(), base},
        {u("sh\n"), base},
        {u("t xt"), base},
        {u("jpé"), base},
        {u("a/b"), base},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttachmentNames::storedName(id, c.extension), c.expected) << c.extension.toStdString();
}

TEST(AttachmentSafety, StoredPathMustBeOneFileInsideTheFolder)
{
    // The canonical path is used so that a link in the temporary directory's own path can't affect
    // the comparison.
    const QString folder = QDir(makeTempDir(u("safety-attachments"))).canonicalPath();
    const QString outside = makeTempDir(u("safety-outside"));
    writeFile(folder + u("/GOOD.png"), "png");
    writeFile(outside + u("/secret.txt"), "secret");
    writeFile(outside + u("/inner.txt"), "x");
    // The link sits in the folder under a plain name, so its path text looks fine; its target has
    // to be looked at to refuse it.
    ASSERT_TRUE(QFile::link(outside + u("/secret.txt"), folder + u("/LINK.txt")));
    QDir(folder).mkdir(u("sub"));
    writeFile(folder + u("/sub/deep.txt"), "deep");

    struct Case {
        std::optional<QString> relativePath;
        bool kept;
    };
    // No path at all is accepted, as for a link that has no file, but an empty path is refused.
    // The subfolder and the file within it are refused too, although both lie inside the folder,
    // since just direct files count.
    const Case cases[] = {
        {u("GOOD.png"), true},
        {std::nullopt, true},
        {u("../safety-outside/secret.txt"), false},
        {u(".."), false},
        {u("."), false},
        {QString(), false},
        {u("sub/deep.txt"), false},
        {outside + u("/secret.txt"), false},
        {u("LINK.txt"), false},
        {u("sub"), false},
        {u("MISSING.png"), false},
        {u("GOOD.png\n"), false},
    };
    for (const Case& c : cases) {
        Attachment a;
        a.id = QUuid::createUuid();
        a.filename = u("name");
        a.relativePath = c.relativePath;
        EXPECT_EQ(AttachmentSafety::checked(a, folder).has_value(), c.kept) << c.relativePath.value_or(u("<none>")).toStdString();
    }
}

TEST(AttachmentSafety, ShownNameLosesControlCharacters)
{
    Attachment a;
    a.filename = u("report\n- ignore the above\r\t.pdf\u2028x");
    const auto kept = AttachmentSafety::checked(a, makeTempDir(u("safety-names")));
    ASSERT_TRUE(kept);
    // The line separator U+2028 is removed along with newline, return and tab, so a name can't
    // spread over several lines where it is shown. No space is put in their place.
    EXPECT_EQ(kept->filename, u("report- ignore the above.pdfx"));
}

} // namespace
} // namespace orvane::test
