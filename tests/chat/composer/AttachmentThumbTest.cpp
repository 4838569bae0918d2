// Attachment tiles: thumbnails from the one cache, detail lines, link pills handing their
// address to the web preview, a gone file said so, and the tiles' pictures.

#include "chat/views/composer/AttachmentThumb.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Gives each record a fresh id and passes the path through unchecked, so the cases can hand a tile
// paths that are missing or lead out of the folder.
Attachment thumbRecord(AttachmentKind kind, const QString& name, std::optional<QString> relative,
                       std::optional<QString> url = std::nullopt, std::optional<double> duration = std::nullopt)
{
    Attachment a;
    a.id = QUuid::createUuid();
    a.kind = kind;
    a.filename = name;
    a.relativePath = std::move(relative);
    a.urlString = std::move(url);
    a.durationSeconds = duration;
    return a;
}

// Writes the two files the tiles refer to by relative path. The photo is deliberately not in the
// thumbnail's proportions, and the PDF holds filler, as its size is what matters.
QString thumbFolderWithFiles()
{
    const QString folder = makeTempDir(QStringLiteral("attachments"));
    QImage photo(640, 300, QImage::Format_RGB32);
    photo.fill(qRgb(40, 150, 90));
    photo.save(QDir(folder).filePath(QStringLiteral("A1.png")), "PNG");
    // 1,200,000 bytes are what the detail line later shows as 1.2 MB, counted in steps of 1000; in
    // steps of 1024 it would read 1.1.
    writeFile(QDir(folder).filePath(QStringLiteral("B2.pdf")), QByteArray(1'200'000, 'x'));
    return folder;
}

TEST(AttachmentThumb, ImageTilesGetTheirThumbnailAndCompactOnesShowOnlyThePicture)
{
    const QString folder = thumbFolderWithFiles();
    for (const auto form : {AttachmentThumb::Form::Compact, AttachmentThumb::Form::Full}) {
        AttachmentThumb tile(thumbRecord(AttachmentKind::Image, QStringLiteral("beach.png"), QStringLiteral("A1.png")), form,
                             nullptr, folder);
        // Taken before the event loop has run, so it is the size without a picture. It must be
        // read ahead of the wait to have something to compare with.
        const QSize before = tile.sizeHint();
        ASSERT_TRUE(waitFor("the thumbnail", [&] { return tile.thumbnail().has_value(); }));
        // The thumbnail has this size whatever the shape of the photo, here 640 by 300.
        EXPECT_EQ(tile.thumbnail()->size(), QSize(208, 156));
        // Compares just the start of the line: the prefix is six characters long, so mid(6) puts
        // back the rest as it is, and the file size is left open.
        EXPECT_EQ(tile.detailLine(), QStringLiteral("PNG · ") + tile.detailLine().mid(6));
        if (form == AttachmentThumb::Form::Compact) {
            // A compact tile shrinks to the picture once it arrives, so a layout has to ask for
            // its size again.
            EXPECT_EQ(tile.sizeHint(), QSize(50, 50));
            EXPECT_GT(before.width(), 50) << "before the picture: icon, name and detail line";
        } else {
            // A full tile keeps its size, which spares the layout a jump when the picture loads.
            EXPECT_EQ(tile.sizeHint(), before);
        }
    }
}

TEST(AttachmentThumb, PressesOpenTheLinkOrSayTheFileIsGone)
{
    const QString folder = thumbFolderWithFiles();
    struct Case {
        const char* what;
        Attachment record;
        int links;
        int missing;
    };
    // The expected counts show that a press gives at most one signal. The second address has an
    // unclosed bracket, so it parses to no valid URL and gives neither signal: it is not opened,
    // and it is not a missing file either. A path leading out of the folder is reported just like
    // a file that is gone.
    const QList<Case> cases{
        {"link", thumbRecord(AttachmentKind::Link, QStringLiteral("docs"), std::nullopt, QStringLiteral("https://example.org/a")), 1, 0},
        {"unparsable link", thumbRecord(AttachmentKind::Link, QStringLiteral("docs"), std::nullopt, QStringLiteral("http://[::1")), 0, 0},
        {"gone file", thumbRecord(AttachmentKind::File, QStringLiteral("plan.pdf"), QStringLiteral("GONE.pdf")), 0, 1},
        {"no stored path", thumbRecord(AttachmentKind::File, QStringLiteral("plan.pdf"), std::nullopt), 0, 1},
        {"path out of the folder", thumbRecord(AttachmentKind::File, QStringLiteral("x"), QStringLiteral("../../etc/passwd")), 0, 1},
    };
    for (const Case& c : cases) {
        AttachmentThumb tile(c.record, AttachmentThumb::Form::Full, nullptr, folder);
        QSignalSpy links(&tile, &AttachmentThumb::linkOpened);
        QSignalSpy missing(&tile, &AttachmentThumb::fileMissing);
        // The signals are counted straight after the call, with no wait, so activate has to emit
        // them before it returns.
        tile.activate();
        EXPECT_EQ(links.size(), c.links) << c.what;
        EXPECT_EQ(missing.size(), c.missing) << c.what;
        if (c.links)
            EXPECT_EQ(links.first().first().toUrl(), QUrl(QStringLiteral("https://example.org/a")));
    }
    AttachmentThumb pdf(thumbRecord(AttachmentKind::File, QStringLiteral("plan.pdf"), QStringLiteral("B2.pdf")),
                        AttachmentThumb::Form::Full, nullptr, folder);
    EXPECT_EQ(pdf.detailLine(), QStringLiteral("PDF · 1.2 MB"));
}

// Pictures of the tiles in English and Ukrainian, when a folder for them is named.
TEST(AttachmentThumb, Pictures)
{
    const QString out = qEnvironmentVariable("ORVANE_PICTURES_DIR");
    // Without the variable the test is skipped, so a normal run writes no pictures.
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_PICTURES_DIR names no folder";
    const QString folder = thumbFolderWithFiles();
    writeFile(QDir(folder).filePath(QStringLiteral("C3.m4a")), "audio");
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        // Remembers the translators of this round so they can be removed before the next language;
        // left installed, they would carry over into later tests.
        QList<QTranslator*> tables;
        if (language != QLatin1String("en"))
            for (const char* table : {"media", "chat_controls"}) {
                // The translator has no parent, hence the delete at the end of the round.
                auto* t = new QTranslator;
                if (t->load(QStringLiteral(":/i18n/%1_%2.qm").arg(QLatin1String(table), language)))
                    QCoreApplication::installTranslator(t);
                tables.append(t);
            }
        // The sheet is the parent of the tiles and the layout, so they go with it at the end of
        // each round.
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&sheet);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(10);
        const QList<Attachment> records{
            thumbRecord(AttachmentKind::Image, QStringLiteral("beach.png"), QStringLiteral("A1.png")),
            thumbRecord(AttachmentKind::File, QStringLiteral("quarterly plan.pdf"), QStringLiteral("B2.pdf")),
            thumbRecord(AttachmentKind::File, QStringLiteral("notes"), std::nullopt),
            thumbRecord(AttachmentKind::Audio, QStringLiteral("dictation.m4a"), QStringLiteral("C3.m4a"), std::nullopt, 65.4),
            thumbRecord(AttachmentKind::Link, QStringLiteral("docs"), std::nullopt, QStringLiteral("https://example.org/guide")),
        };
        QList<AttachmentThumb*> tiles;
        for (const Attachment& a : records) {
            auto* tile = new AttachmentThumb(a, AttachmentThumb::Form::Full, &sheet, folder);
            // A full tile can be fixed now, since its size does not change when the thumbnail
            // arrives. The compact one has to wait until after that, or it would be stuck at its
            // wider size.
            tile->setFixedSize(tile->sizeHint());
            row->addWidget(tile, 0, Qt::AlignVCenter);
            tiles.append(tile);
        }
        auto* compact = new AttachmentThumb(records.first(), AttachmentThumb::Form::Compact, &sheet, folder);
        row->addWidget(compact, 0, Qt::AlignVCenter);
        // The pictures load through the event loop; grabbing the sheet earlier would show icons in
        // their place.
        ASSERT_TRUE(waitFor("thumbnails", [&] { return tiles.first()->thumbnail() && compact->thumbnail(); }));
        compact->setFixedSize(compact->sizeHint());
        sheet.adjustSize();
        sheet.show();
        QDir().mkpath(out);
        EXPECT_TRUE(sheet.grab().save(QDir(out).filePath(QStringLiteral("attachment-tiles-%1.png").arg(language))));
        for (QTranslator* t : tables) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
}

} // namespace
} // namespace orvane::test
