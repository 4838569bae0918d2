/*
 * Tests the cache of built prose documents and the documents themselves. The cache tests drive
 * store, lookup and obtain by hand, holding builds open with promises, flags and condition
 * variables so that two threads meet at a known point. The document tests build from markdown and
 * read the result through the first part's segment, as text, as heights, as pixels, or block by
 * block in a clone of its text document. Waits that depend on another thread starting are bounded
 * by deadlines, so a stuck build fails the test instead of hanging it. An image fixture writes its
 * own files, and the drawing helper serves the comparison of documents built on different threads.
 */
#include "ProseTestSupport.h"

#include "prose/FilePathLinks.h"
#include "prose/ProseDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QThreadPool>
#include <QtConcurrent>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace orvane {
namespace {

TEST(proseDocumentCache, KeyJoinsRootsThenNulThenText)
{
    EXPECT_EQ(ProseDocument::cacheKey("t", {}), QString("t"));
    // The NUL marks where the roots end. Roots "/a" and "/b" with an empty text give "/a\n/b" and
    // a NUL, while root "/a" with text "/b" has the NUL before "/b", so the two keys differ. It is
    // appended as a QChar because a string made from a C literal would stop at it.
    EXPECT_EQ(ProseDocument::cacheKey("t", { "/a", "/b" }), QString("/a\n/b") + QChar(u'\0') + "t");
}

TEST(proseDocumentCache, SixHundredThenTheFirstThreeHundredGo)
{
    ProseDocumentCache cache;
    // One document serves under all the keys, so the sizes below count keys, not documents.
    auto doc = ProseDocument::build("x", {}, ProseAppearance::Light);
    for (int i = 0; i < 600; ++i)
        cache.store(doc, QString::number(i), ProseAppearance::Light);
    EXPECT_EQ(cache.size(), 600);
    // A key stored again keeps its place and changes nothing in the count.
    cache.store(doc, "0", ProseAppearance::Light);
    EXPECT_EQ(cache.size(), 600);
    EXPECT_TRUE(cache.lookup("0", ProseAppearance::Light));
    // The 601st key finds the cache full: 300 entries go and the new one comes in, 600 - 300 + 1 =
    // 301. Keys "0" to "299" are the ones dropped, so storing or looking up "0" just before did
    // not make it any younger.
    cache.store(doc, "600", ProseAppearance::Light);
    EXPECT_EQ(cache.size(), 301);
    EXPECT_FALSE(cache.lookup("0", ProseAppearance::Light));
    EXPECT_FALSE(cache.lookup("299", ProseAppearance::Light));
    EXPECT_TRUE(cache.lookup("300", ProseAppearance::Light));
    EXPECT_TRUE(cache.lookup("600", ProseAppearance::Light));
    // Appearances are apart: documents hold fixed colours.
    EXPECT_FALSE(cache.lookup("600", ProseAppearance::Dark));
}

// The documents an eviction drops are let go a few at a time by the calls after it, not all
// by the one store that filled the cache (a row being built, its frame held up).
TEST(proseDocumentCache, EvictedDocumentsGoAFewAtATimeAndAllBeforeTheNextEviction)
{
    ProseDocumentCache cache;
    // Weak pointers watch the documents without keeping them alive. Each document is moved into
    // the cache, which leaves the test no strong reference, so an expired pointer means the cache
    // has let go.
    std::vector<std::weak_ptr<const ProseDocument>> stored;
    for (int i = 0; i <= ProseDocumentCache::kLimit; ++i) {
        auto doc = ProseDocument::build(QString("text %1").arg(i), {}, ProseAppearance::Light);
        stored.push_back(doc);
        cache.store(std::move(doc), QString::number(i), ProseAppearance::Light);
    }
    const auto gone = [&] {
        return std::count_if(stored.begin(), stored.end(), [](const auto& d) { return d.expired(); });
    };
    EXPECT_EQ(cache.size(), ProseDocumentCache::kLimit - ProseDocumentCache::kEvicted + 1);
    // The last store has already evicted 300 keys, yet none of their documents is destroyed at
    // that point.
    EXPECT_EQ(gone(), 0);
    qsizetype calls = 0;
    // The second condition ends the loop even if a call releases nothing. At one document a call,
    // the cap of kEvicted calls would still be just enough.
    while (gone() < ProseDocumentCache::kEvicted && calls < ProseDocumentCache::kEvicted) {
        const qsizetype before = gone();
        // Looking up an evicted key misses, but the call still releases part of what is waiting.
        // The remainder keeps the keys among "0" to "299", which are all gone.
        EXPECT_FALSE(cache.lookup(QString::number(calls % 300), ProseAppearance::Light));
        ++calls;
        EXPECT_LE(gone() - before, ProseDocumentCache::kReleasedAtOnce);
    }
    EXPECT_EQ(gone(), ProseDocumentCache::kEvicted);
    // After the eviction 301 entries remain, so 299 new keys fill the cache to 600 and the 300th
    // evicts again. Releasing within 600 - 300 = 300 calls keeps one batch from piling up on the
    // next.
    EXPECT_LE(calls, ProseDocumentCache::kLimit - ProseDocumentCache::kEvicted);
    // The documents still cached are the ones stored last.
    for (int i = ProseDocumentCache::kEvicted; i <= ProseDocumentCache::kLimit; ++i)
        EXPECT_FALSE(stored[std::size_t(i)].expired()) << i;
}

TEST(proseDocumentCache, CachedReturnsTheSameDocumentPerKeyAndAppearance)
{
    // The random part keeps this key apart from whatever else in the process has put into the
    // cache behind the static cached().
    const QString text = "cache me " + QUuid::createUuid().toString();
    const auto a = ProseDocument::cached(text);
    // These compare shared pointers, so equal means the very same object and not merely equal
    // content.
    EXPECT_EQ(ProseDocument::cached(text), a);
    EXPECT_NE(ProseDocument::cached(text, { "/tmp" }), a);
    EXPECT_NE(ProseDocument::cached(text, {}, ProseAppearance::Dark), a);
    EXPECT_EQ(ProseDocument::displayedText(text), text);
    EXPECT_EQ(ProseDocument::displayedText("- **bold** item\n\n| a | b |\n|---|---|\n| c | d |"),
              QString("bold item\na\tb\nc\td"));
}

// Two threads after one document while it is being built: the second waits for the first's
// build instead of writing the text again. The first build holds on until the second asked
// (or a while passes, which is all a second caller that waits gives it).
TEST(proseDocumentCache, ASecondCallerWaitsForTheBuildUnderWay)
{
    ProseDocumentCache cache;
    std::mutex lock;
    std::condition_variable changed;
    bool secondAsking = false;
    bool secondBuilt = false;
    std::atomic<int> builds = 0;
    // Built ahead of time, so that the first build only waits and hands over a document whose
    // address the test can compare.
    const auto doc = ProseDocument::build("made once", {}, ProseAppearance::Light);
    const auto first = QtConcurrent::run([&] {
        return cache.obtain("k", ProseAppearance::Light, ProseDocument::Growth::Whole, [&] {
            ++builds;
            // Waiting on the condition variable releases this lock, which lets the second thread
            // set its flags meanwhile.
            std::unique_lock held(lock);
            changed.wait_for(held, std::chrono::seconds(30), [&] { return secondAsking; });
            // When the second caller waits as it should, secondBuilt stays false and this runs its
            // full 500 ms. That time also covers the short gap between the second thread raising
            // secondAsking and actually calling obtain.
            changed.wait_for(held, std::chrono::milliseconds(500), [&] { return secondBuilt; });
            return doc;
        });
    });
    // Asks once the first has begun its build.
    QDeadlineTimer begun(30'000);
    // The second thread may start only once the first is inside its build; otherwise it could
    // claim the key itself and the roles would be swapped.
    while (builds == 0 && !begun.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_EQ(builds, 1);
    const auto second = QtConcurrent::run([&] {
        {
            std::scoped_lock held(lock);
            secondAsking = true;
        }
        changed.notify_all();
        return cache.obtain("k", ProseAppearance::Light, ProseDocument::Growth::Whole, [&] {
            ++builds;
            {
                std::scoped_lock held(lock);
                secondBuilt = true;
            }
            changed.notify_all();
            return ProseDocument::build("made twice", {}, ProseAppearance::Light);
        });
    });
    EXPECT_EQ(first.result(), doc);
    // Had the second caller built for itself, it would hold the "made twice" document and the
    // pointers would differ.
    EXPECT_EQ(second.result(), doc);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(cache.lookup("k", ProseAppearance::Light), doc);
    // Another appearance is another document.
    EXPECT_NE(cache.obtain("k", ProseAppearance::Dark, ProseDocument::Growth::Whole,
                           [] { return ProseDocument::build("dark", {}, ProseAppearance::Dark); }),
              doc);
}

// A build that fails leaves nothing claimed: the callers waiting for it build for themselves,
// and a later caller builds anew.
TEST(proseDocumentCache, AFailedBuildLeavesItsWaitersToBuildForThemselves)
{
    ProseDocumentCache cache;
    std::promise<void> release;
    // A shared future lets the builder wait on a reference to it, while the promise stays with the
    // test as the single way to release it.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> building = false;
    const auto failing = QtConcurrent::run([&] {
        try {
            (void)cache.obtain("k", ProseAppearance::Light, ProseDocument::Growth::Whole,
                               [&]() -> std::shared_ptr<const ProseDocument> {
                                   building = true;
                                   released.wait();
                                   // The exception leaves the builder, passes through obtain and
                                   // reaches its caller, which the catch below turns into true.
                                   throw std::runtime_error("no memory");
                               });
        } catch (const std::runtime_error&) {
            return true;
        }
        return false;
    });
    QDeadlineTimer begun(30'000);
    while (!building && !begun.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_TRUE(building);
    const auto own = ProseDocument::build("own", {}, ProseAppearance::Light);
    const auto waiting = QtConcurrent::run([&] {
        return cache.obtain("k", ProseAppearance::Light, ProseDocument::Growth::Whole, [&] { return own; });
    });
    // Nothing ensures that the second caller is already waiting here. If it is, it wakes to a
    // failed build and makes its own; if it comes later, it finds no claim on the key. Both ways
    // it must return its own document.
    release.set_value();
    EXPECT_TRUE(failing.result());
    EXPECT_EQ(waiting.result(), own);
    const auto later = ProseDocument::build("later", {}, ProseAppearance::Light);
    const auto again = cache.obtain("k", ProseAppearance::Light, ProseDocument::Growth::Whole, [&] { return later; });
    // Either the waiter built and stored its own, or it found the claim gone and stored it.
    EXPECT_TRUE(again == own || again == later);
    EXPECT_EQ(cache.lookup("k", ProseAppearance::Light), again);
}

// The application's thread does not wait out a worker's build: the worker runs below its
// priority and on a busy machine may not get a core for many frames. It builds its own.
TEST(proseDocumentCache, TheApplicationsThreadBuildsItsOwnRatherThanWaitOutAWorker)
{
    // What obtain does here depends on the calling thread, so the test is meaningful only when it
    // runs on the thread the application object belongs to.
    ASSERT_EQ(QCoreApplication::instance()->thread(), QThread::currentThread());
    ProseDocumentCache cache;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> building = false;
    std::atomic<bool> workerDone = false;
    const auto theirs = ProseDocument::build("the worker's", {}, ProseAppearance::Light);
    const auto worker = QtConcurrent::run([&] {
        auto built = cache.obtain("k", ProseAppearance::Light, ProseDocument::Growth::Whole, [&] {
            building = true;
            // Held until the application's thread has its document, or long past any wait of its.
            (void)released.wait_for(std::chrono::seconds(30));
            return theirs;
        });
        workerDone = true;
        return built;
    });
    QDeadlineTimer begun(30'000);
    while (!building && !begun.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_TRUE(building);
    const auto own = ProseDocument::build("the application's", {}, ProseAppearance::Light);
    // The key is claimed by the worker at this moment, and its builder cannot finish before
    // release is set below.
    const auto got = cache.obtain("k", ProseAppearance::Light, ProseDocument::Growth::Whole, [&] { return own; });
    // If obtain had waited, it could have returned only after the worker's 30 second hold ran out,
    // and by then the worker would normally have raised this flag.
    EXPECT_FALSE(workerDone) << "the application's thread waited for the worker's build";
    EXPECT_EQ(got, own);
    // Must come before worker.result(), which would otherwise block until the builder's own time
    // limit.
    release.set_value();
    EXPECT_EQ(worker.result(), theirs);
    // The worker's build is the one kept.
    EXPECT_EQ(cache.lookup("k", ProseAppearance::Light), theirs);
}

TEST(proseDocument, EmptyTextHasNoParts)
{
    for (const QStringList& roots : { QStringList {}, QStringList { "/tmp" } }) {
        // With no parts there is no first segment, so code that calls parts().first() needs a text
        // that is not empty.
        const auto doc = ProseDocument::cached("", roots);
        EXPECT_TRUE(doc->parts().isEmpty());
        EXPECT_EQ(doc->displayed(), QString());
    }
}

TEST(proseDocument, AttributedIndexMovesPastAMarker)
{
    const auto doc = ProseDocument::build("- word", {}, ProseAppearance::Light);
    const ProseTextSegment& s = *doc->parts().first().segment;
    EXPECT_EQ(s.text(), QString("\t●\tword"));
    EXPECT_EQ(s.searchable(), QString("word"));
    // The marker takes three characters, tab, bullet and tab, which searchable() leaves out. Index
    // 0 in "word" is therefore 0 + 3 = 3 in the full text, and the end position 4 maps to 7, the
    // length of the full text.
    EXPECT_EQ(s.attributedIndex(0), 3);
    EXPECT_EQ(s.attributedIndex(4), 7);
}

TEST(proseDocument, CopyGivesMarkerTextsTabsAndLines)
{
    const auto doc = ProseDocument::build("1. one\n2. two\n   - sub\n\n| a | b |\n|---|---|\n| c | d |\n\n***\n\n```\nx\n```",
                                          {}, ProseAppearance::Light);
    const ProseTextSegment& s = *doc->parts().first().segment;
    // Copying writes markers as plain text with a space after them and indents the nested item by
    // four spaces. Cells are parted by tabs and rows by line breaks, and the rule leaves an empty
    // line between the table and the code.
    EXPECT_EQ(s.copyText(0, s.text().size()), QString("1. one\n2. two\n    ◦ sub\na\tb\nc\td\n\nx"));
}

TEST(proseDocument, HeightsPerWidthAreMeasuredOnceEach)
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += "A sentence long enough to wrap at narrow widths, again and again. ";
    const auto doc = ProseDocument::build(text, {}, ProseAppearance::Light);
    const ProseTextSegment& s = *doc->parts().first().segment;
    const qreal narrow = s.height(200);
    const qreal wide = s.height(680);
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(s.height(200), narrow);
    // Three calls, two layouts: the second request for width 200 is answered from the height kept
    // for it.
    EXPECT_EQ(s.measuredLayouts(), 2);
    // Heights are whole pixels, rounded up, so converting one to int loses nothing.
    EXPECT_EQ(narrow, std::ceil(narrow));
}

TEST(proseDocument, HeadingsAndParagraphSpacing)
{
    const auto doc = ProseDocument::build("one\n\ntwo\n\n# Head\n\nthree", {}, ProseAppearance::Light);
    auto clone = doc->parts().first().segment->cloneDocument();
    QTextBlock b = clone->firstBlock();
    EXPECT_EQ(b.blockFormat().topMargin(), 0);
    EXPECT_EQ(b.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), 2.97);
    b = b.next();
    // The line distance of 2.97 already adds space below the previous block's last line, so the
    // margin supplies only the rest: 10 - 2.97 = 7.03 before a paragraph and 16 - 2.97 = 13.03
    // before a heading.
    EXPECT_NEAR(b.blockFormat().topMargin(), 10 - 2.97, 1e-9);
    b = b.next();
    EXPECT_NEAR(b.blockFormat().topMargin(), 16 - 2.97, 1e-9);
    EXPECT_EQ(b.blockFormat().lineHeightType(), int(QTextBlockFormat::MinimumHeight));
    EXPECT_EQ(b.blockFormat().lineHeight(), ProseInk::headingLineHeight(1));
    b = b.next();
    // A heading uses a minimum line height instead of a line distance, so it leaves no extra space
    // below and the full 6 is the margin.
    EXPECT_NEAR(b.blockFormat().topMargin(), 6, 1e-9);
}

TEST(proseDocument, ClonesKeepEveryBlockFormat)
{
    const auto doc = ProseDocument::build("- first\n- second", {}, ProseAppearance::Light);
    auto clone = doc->parts().first().segment->cloneDocument();
    const QTextBlockFormat first = clone->firstBlock().blockFormat();
    // The two stops are the one that ends the marker and the one that starts the item's text.
    // Without them in the clone the tabs around the marker would fall on default stops.
    EXPECT_EQ(first.tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(first.lineHeight(), 2.97);
    EXPECT_GT(first.leftMargin(), 20);
}

TEST(proseDocument, ListGapsTightAndLoose)
{
    for (const auto& [text, gap] : { std::pair { "- a\n- b", 3.0 }, std::pair { "- a\n\n- b", 10.0 } }) {
        const auto doc = ProseDocument::build(text, {}, ProseAppearance::Light);
        auto clone = doc->parts().first().segment->cloneDocument();
        // A tight list leaves 3 - 2.97 = 0.03 and a loose one 10 - 2.97 = 7.03. The max guards
        // against a negative margin should the gap be smaller than the line distance.
        EXPECT_NEAR(clone->firstBlock().next().blockFormat().topMargin(), std::max(gap - 2.97, 0.0), 1e-9) << text;
    }
}

TEST(proseDocument, LinksKeepTheirTargetAndHtmlIsNeverInterpreted)
{
    const auto doc = ProseDocument::build("[a](https://example.com/x) <img src=\"/etc/x.png\"> <script>x</script>", {},
                                          ProseAppearance::Light);
    auto clone = doc->parts().first().segment->cloneDocument();
    QTextCursor c(clone.get());
    // A cursor reports the format of the character before it, so position 1 reads the link's "a".
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().anchorHref(), QString("https://example.com/x"));
    EXPECT_TRUE(doc->displayed().contains("<img src=\"/etc/x.png\">"));
    EXPECT_TRUE(doc->displayed().contains("&lt;script>") || doc->displayed().contains("<script>"));
    for (QTextBlock b = clone->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
}

// Writes a wide, a small, a corrupt and an oversized image into a fresh root for each test, and
// shownSize() reports how one of them ends up in a built document. The directory is removed with
// the fixture.
class proseImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The canonical path matters where the temporary directory is reached through a symbolic
        // link: the root would otherwise be spelled differently from the resolved paths of the
        // files in it.
        m_root = QDir(m_dir.path()).canonicalPath() + "/root";
        QDir().mkpath(m_root);
        QImage(2000, 1000, QImage::Format_RGB32).save(m_root + "/wide.png");
        QImage(100, 100, QImage::Format_RGB32).save(m_root + "/small.png");
        QFile corrupt(m_root + "/corrupt.png");
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("\x89PNG\r\n\x1a\n garbage");
        corrupt.close();
        // A PNG header claiming 30000 x 30000 pixels and nothing behind it.
        QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
        for (const quint32 v : { 30000u, 30000u }) {
            // Most significant byte first, as PNG stores its integers: 30000 is 0x7530 and becomes
            // 00 00 75 30.
            huge.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
        }
        huge.append(QByteArray::fromHex("0806000000"));
        huge.append(QByteArray(4, '\0'));
        QFile h(m_root + "/huge.png");
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write(huge);
    }

    // Builds a document holding just this image and returns the size of the first picture found in
    // it, or an invalid QSize when no image was inserted.
    QSize shownSize(const QString& name)
    {
        const QString link = *FilePathLinks::linkURL(m_root + "/" + name);
        const auto doc = ProseDocument::build("![](" + link + ")", { m_root }, ProseAppearance::Light);
        auto clone = doc->parts().first().segment->cloneDocument();
        for (QTextBlock b = clone->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                    // The picture is looked up in the clone under the name in its format, so
                    // cloning has to carry the image resources along.
                    const QImage img = clone->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
                    // Equal sizes mean the stored picture is already scaled and is not stretched
                    // again when drawn.
                    EXPECT_EQ(img.size(), QSize(int(f.width()), int(f.height())));
                    return img.size();
                }
        return {};
    }

    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(proseImages, ScaledDownInsideTheRootsOnly)
{
    // 2000 pixels shrink to 680, a factor of 0.34, and 1000 x 0.34 = 340 keeps the proportions.
    // The 100 pixel picture is left as it is, not enlarged.
    EXPECT_EQ(shownSize("wide.png"), QSize(680, 340));
    EXPECT_EQ(shownSize("small.png"), QSize(100, 100));
    EXPECT_EQ(shownSize("corrupt.png"), QSize());
    EXPECT_EQ(shownSize("huge.png"), QSize());
    // A plain path is not a file link: alt text only.
    const auto plain = ProseDocument::build("![pic](" + m_root + "/small.png)", { m_root }, ProseAppearance::Light);
    EXPECT_EQ(test::markedText(*plain->parts().first().segment), QString("⟦pic⟧"));
    // Outside the roots the link does not decode.
    const QString link = *FilePathLinks::linkURL(m_root + "/small.png");
    // The root "/" is an ancestor of the file on Unix, yet the link made for the file yields no
    // image with it. As the alt text is empty, what follows the link's last slash is shown.
    const auto outside = ProseDocument::build("![](" + link + ")", { "/" }, ProseAppearance::Light);
    EXPECT_EQ(outside->parts().first().segment->text(), link.mid(link.lastIndexOf('/') + 1));
}

TEST(proseDocument, BuildsOnManyThreadsAtOnce)
{
    QString text = "# Title\n\n- a\n- b\n\n```\ncode\n```\n\n| a | b |\n|---|---|\n| c | d |\n";
    QList<QString> texts;
    for (int i = 0; i < 24; ++i)
        texts.append(text + "\n" + QString::number(i));
    // The texts differ in their last line, so each has its own cache key and is built separately.
    // Results keep the order of the input, which the index comparison below relies on.
    const QList<QString> shown = QtConcurrent::blockingMapped(texts, [](const QString& t) {
        const auto doc = ProseDocument::cached(t);
        return doc->displayed() + QString::number(doc->parts().first().segment->height(300) > 0);
    });
    // The final "1" says that the height was above zero. For text 7 the string ends in "7" and
    // "1", so "71".
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(shown.at(i), "Title\na\nb\ncode\na\tb\nc\td\n" + QString::number(i) + "1");
}

// What a segment draws at a width, on a white picture.
QImage proseDrawnAt(const ProseTextSegment& segment, int width)
{
    // Two spare rows below the text let drawing that runs slightly past the measured height show
    // up in the comparison.
    QImage image(width, int(segment.height(width)) + 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    segment.draw(painter, width, ProseAppearance::Light, QPalette(), QRectF(image.rect()));
    return image;
}

TEST(proseDocument, BuiltOnAWorkerMeasuresAndDrawsOnTheGuiThreadAsBuiltThere)
{
    const QStringList texts = {
        "A paragraph with **bold**, `code` and a [link](https://example.com), long enough to wrap twice over.",
        "- one\n- two\n  - nested\n\n1. first\n2. second",
        "```\nint main()\n{\n\treturn 0;\n}\n```",
        "| a | b |\n|---|---|\n| cell | another cell |",
        "> quoted\n\n---\n\n# Heading",
    };
    QStringList warnings;
    // A message handler is a plain function pointer, so the lambda cannot capture anything and
    // reaches the list through this static pointer.
    static QStringList* heard = nullptr;
    heard = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            heard->append(message);
    });
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto here = ProseDocument::build(text, {}, ProseAppearance::Light);
        // result() blocks until the worker is done, so the document is complete before this thread
        // touches it.
        const auto there = QtConcurrent::run([text] { return ProseDocument::build(text, {}, ProseAppearance::Light); }).result();
        ASSERT_EQ(there->parts().size(), here->parts().size());
        for (qsizetype i = 0; i < here->parts().size(); ++i) {
            const ProseTextSegment& built = *here->parts()[i].segment;
            const ProseTextSegment& moved = *there->parts()[i].segment;
            EXPECT_EQ(moved.height(300), built.height(300));
            EXPECT_EQ(moved.idealWidth(680), built.idealWidth(680));
            EXPECT_EQ(proseDrawnAt(moved, 300), proseDrawnAt(built, 300));
            // A worker asking after the GUI thread measured it gets the same answer.
            const qreal elsewhere = QtConcurrent::run([&moved] { return moved.height(240); }).result();
            EXPECT_EQ(elsewhere, built.height(240));
        }
    }
    // The old handler goes back before the pointer is cleared; a warning arriving in between would
    // otherwise be written through null.
    qInstallMessageHandler(previous);
    heard = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(proseDocument, TheDocumentsOwnCharactersNeverComeFromTheText)
{
    const QString text = QString("a") + QChar(0xFDD0) + "b" + QChar(0xFDD1) + QChar(QChar::ParagraphSeparator) + "c"
        + QChar(QChar::ObjectReplacementCharacter);
    const auto doc = ProseDocument::build(text, {}, ProseAppearance::Light);
    const ProseTextSegment& s = *doc->parts().first().segment;
    EXPECT_EQ(s.searchable(), QString("a\uFFFDb\uFFFD\uFFFDc\uFFFD"));
    EXPECT_TRUE(s.markers().isEmpty());
}

TEST(proseDocument, TablesCollapseAtTopLevelAndDropInnerEdgesWhenNested)
{
    auto cellBorders = [](const QString& markdown) {
        const auto doc = ProseDocument::build(markdown, {}, ProseAppearance::Light);
        auto clone = doc->parts().first().segment->cloneDocument();
        QList<QTextTable*> tables;
        // Goes through child frames at every depth, so a table inside another frame is found too.
        // It is a std::function because the lambda has to call itself.
        std::function<void(QTextFrame*)> walk = [&](QTextFrame* f) {
            for (QTextFrame* child : f->childFrames()) {
                if (auto* t = qobject_cast<QTextTable*>(child))
                    tables.append(t);
                walk(child);
            }
        };
        walk(clone->rootFrame());
        QStringList out;
        for (QTextTable* t : tables) {
            EXPECT_TRUE(t->format().borderCollapse());
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCellFormat f = t->cellAt(r, c).format().toTableCellFormat();
                    // One pair per cell, left border then top border, row by row.
                    out.append(QString("%1%2").arg(f.leftBorder()).arg(f.topBorder()));
                    EXPECT_EQ(f.leftPadding(), 9);
                    EXPECT_EQ(f.topPadding(), 5);
                }
        }
        return out.join(' ');
    };
    const QString table = "| a | b |\n|---|---|\n| c | d |";
    EXPECT_EQ(cellBorders(table), QString("11 11 11 11"));
    // Cells on the table's left or top side keep that edge and inner edges become 0: the top right
    // cell gives "01", the bottom left "10" and the bottom right "00". Prefixing each line with ">
    // " puts the whole table in the quote.
    EXPECT_EQ(cellBorders("> " + QString(table).replace("\n", "\n> ")), QString("11 01 10 00"));
}

TEST(proseDocument, MarkerColumnsAndTabStops)
{
    const auto ordered = ProseDocument::build("98. a\n99. b\n100. c", {}, ProseAppearance::Light);
    auto clone = ordered->parts().first().segment->cloneDocument();
    // The widest number, "100", sets the column for the whole list, including the item numbered
    // 98: three digits and a period, rounded up, but at least 20.25.
    const qreal column = std::max(std::ceil(3 * ProseInk::digitWidth() + ProseInk::periodWidth()), 20.25);
    const QList<QTextOption::Tab> tabs = clone->firstBlock().blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0].type, QTextOption::RightTab);
    // The right tab makes the numbers end at the column, so their periods line up, and the text
    // starts 9 further on.
    EXPECT_DOUBLE_EQ(tabs[0].position, column);
    EXPECT_EQ(tabs[1].type, QTextOption::LeftTab);
    EXPECT_DOUBLE_EQ(tabs[1].position, column + 9);
    EXPECT_DOUBLE_EQ(clone->firstBlock().blockFormat().leftMargin(), column + 9);
    // The negative indent cancels the left margin on the first line, where the marker stands,
    // while wrapped lines start under the text.
    EXPECT_DOUBLE_EQ(clone->firstBlock().blockFormat().textIndent(), -(column + 9));

    const auto nested = ProseDocument::build("- a\n  - b", {}, ProseAppearance::Light);
    auto n = nested->parts().first().segment->cloneDocument();
    const QTextBlockFormat inner = n->firstBlock().next().blockFormat();
    // Each level adds 20.25 + 9 = 29.25, so the inner text starts at 58.5. The indent takes back
    // one level only, which puts the inner marker's line start at 29.25.
    EXPECT_DOUBLE_EQ(inner.leftMargin(), 2 * (20.25 + 9));
    EXPECT_DOUBLE_EQ(inner.textIndent(), -(20.25 + 9));
}

TEST(proseDocument, InlineStyles)
{
    const auto doc = ProseDocument::build("**bold `code`** *it* [](https://x.y)", {}, ProseAppearance::Dark);
    const ProseTextSegment& s = *doc->parts().first().segment;
    // A link with no text adds nothing, but the space before it stays.
    EXPECT_EQ(s.text(), QString("bold code it "));
    auto clone = s.cloneDocument();
    QTextCursor c(clone.get());
    c.setPosition(6); // inside "code"
    const QTextCharFormat code = c.charFormat();
    EXPECT_EQ(code.font().pixelSize(), 12);
    // Code inside bold carries both styles: the weight and heading colour along with the code size
    // and fill.
    EXPECT_EQ(code.font().weight(), QFont::DemiBold);
    EXPECT_EQ(code.foreground().color(), ProseInk::heading(ProseAppearance::Dark));
    EXPECT_EQ(code.background().color(), ProseInk::codeFill(ProseAppearance::Dark));
    c.setPosition(11); // inside "it"
    EXPECT_TRUE(c.charFormat().font().italic());
}

} // namespace
} // namespace orvane
