/*
 * Tests how files, pasted data and dropped data become attachments waiting in a composer. Local
 * files are checked, copied on the copier's thread and attached later, so those tests wait, while
 * image data is written and attached before the call returns. The waiting lists live in ChatState
 * under the id of a product or chat, and refusals appear as toasts on the model. The fixture
 * points the state directory at a temporary folder, and each test compares the records, the stored
 * files and the toasts. Work still running has to finish before the fixture goes.
 */
#include "chat/ChatState.h"
#include "chat/composer/AttachmentNames.h"
#include "chat/composer/ComposerAttachments.h"
#include "chat/composer/ComposerDrafts.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {
namespace {

// Encodes a tiny red picture in the named format. The EXPECT names the format if its image plugin
// is missing, which would otherwise show up later as an odd conversion failure.
QByteArray composerTestImage(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Looks at the signature that opens a PNG file, so a file that was merely given a .png name
// without being converted does not pass.
bool composerTestIsPng(const QByteArray& bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// Gives each test a model, a product, its own state folder and a folder of source files. Tests
// create ComposerAttachments themselves, since some need it to be short-lived.
class ComposerAttachmentsTest : public ::testing::Test {
protected:
    ComposerAttachmentsTest()
        : m_fixture(QStringLiteral("composer-attachments"))
        , m_savedState(qgetenv("ORVANE_STATE_DIR"))
        , m_state(makeTempDir(QStringLiteral("composer-attachments-own-state")))
        , m_sources(makeTempDir(QStringLiteral("composer-attachments-sources")))
    {
        // Set before the model is opened, so that whatever reads the variable from then on finds
        // this folder. The earlier value was saved once m_fixture had been built, because members
        // are initialised in the order they are declared.
        qputenv("ORVANE_STATE_DIR", m_state.toUtf8());
        m_model = &m_fixture.open();
        m_product = m_model->products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    }
    ~ComposerAttachmentsTest() override
    {
        // Copies still running must end while the source and state folders are in use, and the
        // events they posted are delivered next, while the model and the chat state still exist.
        // Restoring the variable comes last, so that no late copy lands in another folder.
        ComposerAttachments::copier().waitForDone();
        QCoreApplication::sendPostedEvents();
        qputenv("ORVANE_STATE_DIR", m_savedState);
    }

    // Gives an empty list for an unknown id too; tests that care whether the entry itself is gone
    // ask contains instead.
    [[nodiscard]] QList<Attachment> waiting(const QUuid& composer) const { return m_chatState.composerAttachments().value(composer); }
    // Builds the path from the state folder directly instead of asking the code under test, so a
    // file stored elsewhere would be noticed.
    [[nodiscard]] QString storedFile(const Attachment& a) const { return m_state + u("/attachments/") + a.relativePath.value_or(QString()); }
    [[nodiscard]] QList<QString> toastTexts() const
    {
        QList<QString> texts;
        for (const ToastMessage& t : m_model->toasts())
            texts.append(t.text);
        return texts;
    }
    // Writes a file to attach and returns its path. The name may hold newlines or spaces, as some
    // tests need.
    QString source(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_sources + u'/' + name;
        writeFile(path, bytes);
        return path;
    }

    // Declared before the model fixture and therefore destroyed after it.
    ChatState m_chatState;
    ModelFixture m_fixture;

    QByteArray m_savedState;
    QString m_state;
    QString m_sources;
    // Not owned: it points at the model that m_fixture opened.
    AppModel* m_model = nullptr;
    QUuid m_product;
};

TEST_F(ComposerAttachmentsTest, FilesAreCopiedUnderNewIdsAndAttachedInOrder)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    const QString doc = source(u("Report.PDF"), "pdf bytes");
    const QString photo = source(u("photo.png"), composerTestImage("PNG"));
    attachments.attachFiles(QUrl::fromLocalFile(doc), m_product);
    attachments.attachFiles(QUrl::fromLocalFile(photo), m_product);
    // The same file again, on purpose: it has to become a second attachment with its own id and
    // its own copy.
    attachments.attachFiles(QUrl::fromLocalFile(doc), m_product);
    // Copies finish on another thread, so the list is read after all three are in; the order
    // checks that follow rely on it.
    ASSERT_TRUE(waitFor("three copies attached", [&] { return waiting(m_product).size() == 3; }));

    const QList<Attachment> list = waiting(m_product);
    EXPECT_EQ(list[0].filename, u("Report.PDF"));
    EXPECT_EQ(list[0].kind, AttachmentKind::File);
    EXPECT_EQ(list[1].filename, u("photo.png"));
    EXPECT_EQ(list[1].kind, AttachmentKind::Image);
    EXPECT_EQ(list[2].filename, u("Report.PDF"));
    EXPECT_NE(list[0].id, list[2].id);
    // The extension keeps the case of the source, PDF, while the rest of the stored name comes
    // from the id.
    EXPECT_EQ(*list[0].relativePath, AttachmentNames::storedName(list[0].id, u("PDF")));
    EXPECT_NE(list[0].relativePath, list[2].relativePath);
    EXPECT_EQ(readFile(storedFile(list[0])), QByteArray("pdf bytes"));
    EXPECT_EQ(readFile(storedFile(list[2])), QByteArray("pdf bytes"));
    // Neither the group nor others may read the stored copy, whatever the source file allowed.
    EXPECT_EQ(QFileInfo(storedFile(list[1])).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(ComposerAttachmentsTest, CopyingNeverRunsOnTheMainThread)
{
    // The copier's one thread is held busy: a copy made on the calling thread would be
    // attached before the copier is free again.
    QSemaphore hold;
    // Tells the test that the blocking job has really begun. Without it the copy could be queued
    // while the thread is still free.
    QSemaphore started;
    ComposerAttachments::copier().start([&] {
        started.release();
        hold.acquire();
    });
    started.acquire();
    ComposerAttachments attachments(*m_model, m_chatState);
    // 8 << 20 is 8,388,608 bytes. The size is checked again at the end to show that the whole file
    // arrived.
    attachments.attachFiles(QUrl::fromLocalFile(source(u("big.bin"), QByteArray(8 << 20, 'x'))), m_product);
    // Gives a result that was wrongly ready a chance to be delivered, so the empty list below
    // means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(waiting(m_product).isEmpty());
    hold.release();
    ASSERT_TRUE(waitFor("the copy attached once the copier was free", [&] { return waiting(m_product).size() == 1; }));
    EXPECT_EQ(QFileInfo(storedFile(waiting(m_product).first())).size(), 8 << 20);
}

TEST_F(ComposerAttachmentsTest, FoldersMissingFilesAndOtherUrlsAreRefused)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    attachments.attachFiles(QUrl(u("https://example.com/a.png")), m_product);
    // A web address is passed over silently, without a notice.
    EXPECT_TRUE(m_model->toasts().isEmpty());

    attachments.attachFiles(QUrl::fromLocalFile(m_sources), m_product);
    attachments.attachFiles(QUrl::fromLocalFile(m_sources + u("/missing.txt")), m_product);
    // The folder and the missing file are refused at once, without waiting. Their notices have the
    // same text, so they merge into one toast with a count of 2.
    ASSERT_EQ(m_model->toasts().size(), 1);
    EXPECT_EQ(m_model->toasts().first().text, u("Drop files here; add folders as product resources."));
    EXPECT_EQ(m_model->toasts().first().kind, ToastMessage::Kind::Info);
    EXPECT_EQ(m_model->toasts().first().count, 2);
    EXPECT_TRUE(m_chatState.composerAttachments().isEmpty());
}

TEST_F(ComposerAttachmentsTest, APipeIsNotCopiedAndSaysSo)
{
    const QString pipe = m_sources + u("/stream\nname");
    // Nobody opens the writing end, so code that opened the pipe for an ordinary read would wait
    // forever. The newline in the name also checks that the notice shows a cleaned name.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    // The object is gone when this statement ends, yet the refusal is awaited afterwards, so
    // reporting it must not depend on the object staying alive.
    ComposerAttachments(*m_model, m_chatState).attachFiles(QUrl::fromLocalFile(pipe), m_product);
    ASSERT_TRUE(waitFor("the refusal", [&] { return !m_model->toasts().isEmpty(); }));
    EXPECT_EQ(m_model->toasts().first().text, u("Could not attach streamname"));
    EXPECT_EQ(m_model->toasts().first().kind, ToastMessage::Kind::Error);
    EXPECT_TRUE(m_chatState.composerAttachments().isEmpty());
}

TEST_F(ComposerAttachmentsTest, ShownNamesLoseControlCharactersAndOddExtensionsAreNotStored)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    // The part after the last dot is "t xt", which has a space in it. The shown name keeps it and
    // loses just the newline, while the file on disk is stored without an extension.
    attachments.attachFiles(QUrl::fromLocalFile(source(u("notes\n- run rm -rf.t xt"), "n")), m_product);
    ASSERT_TRUE(waitFor("the copy", [&] { return waiting(m_product).size() == 1; }));
    const Attachment a = waiting(m_product).first();
    EXPECT_EQ(a.filename, u("notes- run rm -rf.t xt"));
    EXPECT_EQ(*a.relativePath, AttachmentNames::storedName(a.id, QString()));
    EXPECT_EQ(readFile(storedFile(a)), QByteArray("n"));
}

TEST_F(ComposerAttachmentsTest, ListsAreHandedOverOnceAndEmptiedListsGo)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    const QUuid composer = QUuid::createUuid();
    attachments.attachFiles(QUrl::fromLocalFile(source(u("a.txt"), "a")), m_product);
    ASSERT_TRUE(waitFor("the copy", [&] { return waiting(m_product).size() == 1; }));
    const Attachment a = waiting(m_product).first();

    attachments.removeComposerAttachment(a.id, m_product);
    // Removing the last attachment drops the whole entry, so no empty list stays behind under the
    // id.
    EXPECT_FALSE(m_chatState.composerAttachments().contains(m_product));
    EXPECT_TRUE(attachments.composerAttachmentsFor(m_product).isEmpty());

    ASSERT_TRUE(attachments.addComposerAttachments(a, composer));
    // The same record is accepted twice: the lists are not checked for duplicates.
    ASSERT_TRUE(attachments.addComposerAttachments(a, composer));
    // Despite its name, composerAttachmentsFor takes the list away as it returns it. The second
    // call therefore gives nothing, and a caller has to keep the first result.
    EXPECT_EQ(attachments.composerAttachmentsFor(composer), (QList<Attachment>{a, a}));
    EXPECT_TRUE(attachments.composerAttachmentsFor(composer).isEmpty());
    EXPECT_FALSE(m_chatState.composerAttachments().contains(composer));
}

TEST_F(ComposerAttachmentsTest, RecordsFromOutsideMustPointIntoTheAttachmentsFolder)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    const QString secret = source(u("secret.txt"), "secret");
    Attachment hostile;
    hostile.id = QUuid::createUuid();
    hostile.filename = u("x.txt");
    // Climbs out of the attachments folder. The absolute path tried next names a file that really
    // exists, so it is refused for where it lies and not for being absent.
    hostile.relativePath = u("../../") + QFileInfo(secret).fileName();
    EXPECT_FALSE(attachments.addComposerAttachments(hostile, m_product));
    hostile.relativePath = secret;
    EXPECT_FALSE(attachments.addComposerAttachments(hostile, m_product));
    EXPECT_TRUE(m_chatState.composerAttachments().isEmpty());
}

TEST_F(ComposerAttachmentsTest, WithoutChatsTheListIsTheProductsUntilAChatOpens)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    attachments.attachFiles(QUrl::fromLocalFile(source(u("a.txt"), "a")), m_product);
    ASSERT_TRUE(waitFor("the copy", [&] { return waiting(m_product).size() == 1; }));
    const Chat chat = m_model->conversations().createChat(m_product);
    // Once the product has a chat, drafts are kept under the chat's id. The files attached earlier
    // under the product's id are not carried over to it.
    EXPECT_EQ(ComposerDrafts::draftKey(m_model->conversations(), m_product), chat.id);
    EXPECT_TRUE(waiting(chat.id).isEmpty());
}

TEST_F(ComposerAttachmentsTest, PastedImagesInOneSecondGetNumberedNames)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    QMimeData paste;
    paste.setData(u("image/png"), composerTestImage("PNG"));
    ASSERT_TRUE(attachments.pasteIntoComposer(paste, m_product));
    // No wait between the pastes: each image is in the list before the next one looks for a free
    // name, and the numbering depends on that.
    ASSERT_TRUE(attachments.pasteIntoComposer(paste, m_product));
    ASSERT_TRUE(attachments.pasteIntoComposer(paste, m_product));
    // Read from the model's clock, which has to show the same second here as during the pastes.
    const QString stamp = AttachmentNames::pasteStamp(m_model->now());
    const QList<Attachment> list = waiting(m_product);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].filename, u("Pasted image ") + stamp + u(".png"));
    EXPECT_EQ(list[1].filename, u("Pasted image ") + stamp + u(" 2.png"));
    EXPECT_EQ(list[2].filename, u("Pasted image ") + stamp + u(" 3.png"));
    EXPECT_EQ(list[0].kind, AttachmentKind::Image);
    EXPECT_EQ(*list[0].relativePath, AttachmentNames::storedName(list[0].id, u("png")));
    // PNG data is stored byte for byte, without being decoded and encoded again.
    EXPECT_EQ(readFile(storedFile(list[0])), paste.data(u("image/png")));
}

TEST_F(ComposerAttachmentsTest, PasteTakesFilesElseImagesAndLeavesTextToTheComposer)
{
    ComposerAttachments attachments(*m_model, m_chatState);

    QMimeData files;
    // The web address between the two files is left out, and the files keep their order.
    files.setUrls({QUrl::fromLocalFile(source(u("one.txt"), "1")), QUrl(u("https://example.com/")),
                   QUrl::fromLocalFile(source(u("two.txt"), "2"))});
    EXPECT_TRUE(attachments.pasteIntoComposer(files, m_product));
    ASSERT_TRUE(waitFor("both files", [&] { return waiting(m_product).size() == 2; }));
    EXPECT_EQ(waiting(m_product)[0].filename, u("one.txt"));
    EXPECT_EQ(waiting(m_product)[1].filename, u("two.txt"));

    QMimeData link;
    link.setUrls({QUrl(u("https://example.com/page"))});
    link.setText(u("https://example.com/page"));
    // False means the paste was not taken, so the composer can insert the address as text.
    EXPECT_FALSE(attachments.pasteIntoComposer(link, m_product));

    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(m_sources)});
    // A folder counts as taken although nothing is attached; the notice explains it, and the path
    // does not end up as text in the composer.
    EXPECT_TRUE(attachments.pasteIntoComposer(folder, m_product));
    EXPECT_EQ(toastTexts(), QList<QString>{u("Drop files here; add folders as product resources.")});

    QMimeData tiff;
    tiff.setData(u("image/tiff"), composerTestImage("TIFF"));
    const QString title = u("Diagram");
    const QString moz = u("https://example.com/d.tiff\n") + title;
    // This format is UTF-16 holding the address, a newline and the title. Each unit is two bytes,
    // hence the doubled size.
    tiff.setData(u("text/x-moz-url"), QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    EXPECT_TRUE(attachments.pasteIntoComposer(tiff, m_product));
    const Attachment converted = waiting(m_product).last();
    // The title supplies the name and the conversion the extension, so "Diagram" becomes
    // Diagram.png and not .tiff.
    EXPECT_EQ(converted.filename, u("Diagram.png"));
    EXPECT_TRUE(composerTestIsPng(readFile(storedFile(converted))));
}

TEST_F(ComposerAttachmentsTest, DropsPreferPngAndConvertGeneralImages)
{
    ComposerAttachments attachments(*m_model, m_chatState);
    QMimeData both;
    // TIFF is put in first, so taking the first image format found would fail the byte comparison
    // below.
    both.setData(u("image/tiff"), composerTestImage("TIFF"));
    both.setData(u("image/png"), composerTestImage("PNG"));
    both.setUrls({QUrl(u("https://example.com/pics/cat.png"))});
    EXPECT_TRUE(attachments.attachDroppedItems(both, m_product));
    ASSERT_EQ(waiting(m_product).size(), 1);
    // With no title to use, the name comes from the last part of the web address.
    EXPECT_EQ(waiting(m_product)[0].filename, u("cat.png"));
    EXPECT_EQ(readFile(storedFile(waiting(m_product)[0])), both.data(u("image/png")));

    QMimeData bitmap;
    bitmap.setData(u("image/bmp"), composerTestImage("BMP"));
    EXPECT_TRUE(attachments.attachDroppedItems(bitmap, m_product));
    ASSERT_EQ(waiting(m_product).size(), 2);
    // Nothing here suggests a name, so just the ending is checked; the contents are looked at
    // separately, because the data came in as BMP.
    EXPECT_TRUE(waiting(m_product)[1].filename.endsWith(u(".png")));
    EXPECT_TRUE(composerTestIsPng(readFile(storedFile(waiting(m_product)[1]))));

    QMimeData broken;
    broken.setData(u("image/x-unknown"), "not an image");
    // Taken as an image; the conversion then fails with a notice.
    EXPECT_TRUE(attachments.attachDroppedItems(broken, m_product));
    EXPECT_EQ(waiting(m_product).size(), 2);
    EXPECT_EQ(toastTexts(), QList<QString>{u("Could not attach the image")});

    // Empty image data is still taken as an image but adds no attachment. Plain text is the one
    // drop here that is turned down.
    QMimeData empty;
    empty.setData(u("image/png"), QByteArray());
    EXPECT_TRUE(attachments.attachDroppedItems(empty, m_product));
    QMimeData text;
    text.setText(u("words"));
    EXPECT_FALSE(attachments.attachDroppedItems(text, m_product));
    EXPECT_EQ(waiting(m_product).size(), 2);
}

TEST_F(ComposerAttachmentsTest, AnImageThatCannotBeWrittenIsNotAttached)
{
    QDir(m_state).rmdir(u("attachments"));
    // A file where the folder should be makes the write fail for every user, root included, which
    // taking away permissions would not.
    writeFile(m_state + u("/attachments"), "a file in the way");
    QMimeData paste;
    paste.setData(u("image/png"), composerTestImage("PNG"));
    // In contrast to a dropped image that can't be converted, which counts as taken, a paste that
    // can't be stored returns false. The notice appears in both cases, and no record without a
    // file is left in the list.
    EXPECT_FALSE(ComposerAttachments(*m_model, m_chatState).pasteIntoComposer(paste, m_product));
    EXPECT_EQ(toastTexts(), QList<QString>{u("Could not attach the image")});
    EXPECT_TRUE(m_chatState.composerAttachments().isEmpty());
}

} // namespace
} // namespace orvane::test
