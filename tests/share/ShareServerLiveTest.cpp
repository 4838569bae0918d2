#include "share/ShareServer.h"
#include "share/ShareSnapshot.h"

#include "ShareFixture.h"
#include "support/ConnectionFlood.h"

#include <QDateTime>
#include <QProcess>
#include <QFileInfo>
#include <QDir>
#include <QStandardPaths>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

struct CurlResult {
    int exitCode = -1;
    QByteArray head;
    QByteArray body;
};

// The share server on a free loopback port, serving the shared tree.
class ShareLive : public ::testing::Test {
protected:
    SharedTree tree;
    ShareServer server;
    quint16 port = 0;

    void SetUp() override
    {
        server.snapshot()->replaceLinks({tree.site, tree.file});
        server.start(0);
        ASSERT_TRUE(waitFor("the share server to listen",
                            [&] { return server.state().kind == ShareServer::State::Kind::Listening; }));
        port = server.state().port;
        ASSERT_NE(port, 0);
    }

    QString url(const QString& path) const { return u"http://127.0.0.1:%1%2"_s.arg(port).arg(path); }

    CurlResult curl(QStringList args)
    {
        const QString headFile = tree.base + u"/curl-head"_s;
        const QString bodyFile = tree.base + u"/curl-body"_s;
        QFile::remove(headFile);
        QFile::remove(bodyFile);
        QProcess process;
        process.setProgram(u"curl"_s);
        process.setArguments(QStringList{u"-s"_s, u"--path-as-is"_s, u"--max-time"_s, u"60"_s, u"-D"_s, headFile,
                                         u"-o"_s, bodyFile}
                             + args);
        process.start();
        // The server runs on its own thread; this one only waits for curl.
        process.waitForFinished(90000);
        CurlResult out;
        out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        QFile head(headFile);
        if (head.open(QIODevice::ReadOnly))
            out.head = head.readAll();
        QFile body(bodyFile);
        if (body.open(QIODevice::ReadOnly))
            out.body = body.readAll();
        return out;
    }

    // A raw connection from a chosen loopback address.
    std::unique_ptr<QTcpSocket> connectFrom(const QString& source)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(source));
        socket->connectToHost(QHostAddress(u"127.0.0.1"_s), port);
        EXPECT_TRUE(socket->waitForConnected(30000));
        return socket;
    }

    // Everything the server sends until it closes, or nothing when it closes without a word.
    static QByteArray readToClose(QTcpSocket& socket, int ms = 30000)
    {
        QByteArray all;
        waitFor("the server to close", [&] {
            socket.waitForReadyRead(50);
            all += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, std::chrono::milliseconds(ms));
        all += socket.readAll();
        return all;
    }
};

TEST_F(ShareLive, CurlRangesHeadsAndHosts)
{
    const QString hundred = u"/s/SiteSiteSiteSiteSite01/hundred.bin"_s;
    struct Case {
        QStringList args;
        const char* status;
        const char* header;
        qsizetype bodySize;
    };
    const QList<Case> cases{
        {{u"-r"_s, u"0-0"_s}, "HTTP/1.1 206 Partial Content", "Content-Range: bytes 0-0/100", 1},
        {{u"-H"_s, u"Range: bytes=-500"_s}, "HTTP/1.1 206", "Content-Range: bytes 0-99/100", 100},
        {{u"-r"_s, u"90-200"_s}, "HTTP/1.1 206", "Content-Range: bytes 90-99/100", 10},
        {{u"-r"_s, u"0-9,20-29"_s}, "HTTP/1.1 206", "Content-Range: bytes 0-9/100", 10},
        {{u"-r"_s, u"100-"_s}, "HTTP/1.1 416 Range Not Satisfiable", "Content-Range: bytes */100", 0},
        {{u"-I"_s}, "HTTP/1.1 200 OK", "Content-Length: 100", -1},
        {{u"-I"_s, u"-r"_s, u"5-9"_s}, "HTTP/1.1 206", "Content-Length: 5", -1},
        {{u"-H"_s, u"Host: evil.example:%1"_s.arg(port)}, "HTTP/1.1 421 Misdirected Request", "Content-Type: text/html", -1},
        {{u"-H"_s, u"Host: localhost"_s}, "HTTP/1.1 421", "Connection: close", -1},
        {{u"-X"_s, u"POST"_s}, "HTTP/1.1 405", "Allow: GET, HEAD", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CurlResult result = curl(c.args + QStringList{url(hundred)});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.head.startsWith(c.status)) << result.head.toStdString();
        EXPECT_TRUE(result.head.contains(c.header)) << result.head.toStdString();
        if (c.bodySize >= 0)
            EXPECT_EQ(result.body.size(), c.bodySize);
    }
    const CurlResult ranged = curl({u"-r"_s, u"90-200"_s, url(hundred)});
    EXPECT_EQ(ranged.body, QByteArray::fromRawData("\x5a\x5b\x5c\x5d\x5e\x5f\x60\x61\x62\x63", 10));

    // HEAD: the file's length in the head and nothing after it, for a file and for a refusal.
    for (const QByteArray& target : {hundred.toUtf8(), "/nowhere"_ba}) {
        auto socket = connectFrom(u"127.0.0.1"_s);
        socket->write("HEAD " + target + " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\n\r\n");
        const QByteArray answer = readToClose(*socket);
        EXPECT_TRUE(answer.endsWith("\r\n\r\n")) << answer.toStdString();
        EXPECT_FALSE(answer.contains("Content-Length: 0\r\n"));
    }
}

TEST_F(ShareLive, CurlGetsMarkdownAsAPageAndRawOnRequest)
{
    const CurlResult page = curl({url(u"/s/SiteSiteSiteSiteSite01/notes.md"_s)});
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_TRUE(page.head.startsWith("HTTP/1.1 200 OK")) << page.head.toStdString();
    EXPECT_TRUE(page.head.contains("Content-Type: text/html; charset=utf-8\r\n"));
    EXPECT_TRUE(page.head.contains("Content-Length: " + QByteArray::number(page.body.size()) + "\r\n"));
    EXPECT_TRUE(page.body.startsWith("<!doctype html>\n"));
    EXPECT_TRUE(page.body.endsWith("</article></main></body></html>"));
    EXPECT_TRUE(page.body.contains("See &lt;b&gt;this&lt;/b&gt;"));

    const CurlResult raw = curl({url(u"/s/SiteSiteSiteSiteSite01/notes.md?raw=1"_s)});
    EXPECT_TRUE(raw.head.contains("Content-Type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(raw.body.startsWith("# Notes\n"));
}

// A real browser loads a shared markdown page and a small site through the server; the
// pictures land in build/e2e/share to be looked at.
TEST_F(ShareLive, ChromiumShowsASharedMarkdownPageAndASite)
{
    QString program;
    for (const char* name : {"chromium", "chromium-browser"}) {
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    }
    if (program.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    writeFile(tree.root + u"/guide.md"_s,
              "# Release guide\n\nShip it **carefully**, with `make test` first.\n\n"
              "- [x] build\n- [ ] tag\n  - nested step\n\n"
              "| step | who |\n|---|---|\n| build | CI |\n| tag | me |\n\n"
              "```sh\nmake test\n```\n\n> Quoted <script>alert(1)</script> text\n\n"
              "[bad](javascript:alert(1)) and [good](https://example.org)\n");
    writeFile(tree.root + u"/app/index.html"_s,
              "<!doctype html><html><body><h1 id=\"title\">waiting</h1><script src=\"assets/app.js\"></script></body></html>");
    writeFile(tree.root + u"/app/assets/app.js"_s, "document.getElementById('title').textContent = 'script ran';");
    const auto run = [&](const QStringList& arguments) -> QByteArray {
        QProcess browser;
        browser.start(program, QStringList{u"--headless=new"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--no-first-run"_s,
                                           u"--user-data-dir="_s + makeTempDir(u"share-chromium"_s), u"--hide-scrollbars"_s}
                                   + arguments);
        if (!browser.waitForFinished(180000)) {
            browser.kill();
            browser.waitForFinished(10000);
            return {};
        }
        return browser.readAllStandardOutput();
    };
    const QString page = url(u"/s/SiteSiteSiteSiteSite01/guide.md"_s);
    const QString dom = QString::fromUtf8(run({u"--dump-dom"_s, page}));
    EXPECT_TRUE(dom.contains(u"<h1>Release guide</h1>"_s)) << dom.left(600).toStdString();
    EXPECT_TRUE(dom.contains(u"<table>"_s));
    EXPECT_TRUE(dom.contains(u"<strong>carefully</strong>"_s));
    EXPECT_TRUE(dom.contains(u"href=\"https://example.org\""_s));
    EXPECT_FALSE(dom.contains(u"<script"_s));
    EXPECT_FALSE(dom.contains(u"javascript:"_s));
    const QString site = url(u"/s/SiteSiteSiteSiteSite01/app/"_s);
    EXPECT_TRUE(QString::fromUtf8(run({u"--dump-dom"_s, site})).contains(u"script ran"_s));

    const QString pictures = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/build/e2e/share"_s;
    QDir().mkpath(pictures);
    for (const auto& [name, address] : {std::pair{u"markdown-page.png"_s, page}, std::pair{u"small-site.png"_s, site}}) {
        const QString picture = pictures + u"/"_s + name;
        QFile::remove(picture);
        run({u"--screenshot="_s + picture, u"--window-size=900,1000"_s, address});
        EXPECT_GT(QFileInfo(picture).size(), 0) << name.toStdString();
    }
}

TEST_F(ShareLive, ALinkOlderThanADayIsNoLongerServed)
{
    ShareLink young = tree.file;
    young.createdAt = QDateTime::currentDateTimeUtc().addSecs(-(ShareLink::kLifetimeSeconds - 600));
    ShareLink old = tree.site;
    old.createdAt = QDateTime::currentDateTimeUtc().addSecs(-(ShareLink::kLifetimeSeconds + 1));
    server.replaceLinks({young, old});
    EXPECT_TRUE(curl({url(u"/s/FileFileFileFileFile01/about.txt"_s)}).head.startsWith("HTTP/1.1 200"));
    const CurlResult gone = curl({url(u"/s/SiteSiteSiteSiteSite01/about.txt"_s)});
    EXPECT_TRUE(gone.head.startsWith("HTTP/1.1 404")) << gone.head.toStdString();
    EXPECT_FALSE(gone.body.contains("about"));
}

TEST_F(ShareLive, StreamsLargeFilesWholeAndRefusesOversizeHeads)
{
    // Several chunks' worth, with every byte position distinct enough to catch a misordered chunk.
    QByteArray big;
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        big.append(char((i * 7 + i / 251) & 0xff));
    writeFile(tree.root + u"/big.bin"_s, big);
    const CurlResult whole = curl({url(u"/s/SiteSiteSiteSiteSite01/big.bin"_s)});
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_TRUE(whole.head.contains("Content-Length: " + QByteArray::number(big.size())));
    EXPECT_TRUE(whole.body == big);

    // A head over 16 KiB gets no answer at all: curl sees an empty reply.
    const CurlResult oversize = curl({u"-H"_s, u"X-Pad: "_s + QString(17000, u'a'), url(u"/s/SiteSiteSiteSiteSite01/index.html"_s)});
    // curl reports an empty reply (52) or a reset (56): either way not a byte of an answer.
    EXPECT_TRUE(oversize.exitCode == 52 || oversize.exitCode == 56) << oversize.exitCode;
    EXPECT_TRUE(oversize.head.isEmpty());

    // A FIFO is refused at once instead of blocking the connection.
    const CurlResult pipe = curl({url(u"/s/SiteSiteSiteSiteSite01/pipe.bin"_s)});
    EXPECT_TRUE(pipe.head.startsWith("HTTP/1.1 404"));
}

// Peak resident memory of this process, where the server's thread runs, in KiB.
qint64 sharePeakResidentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

TEST_F(ShareLive, AFileOverFourGibibytesIsServedByOffsetWithBoundedMemory)
{
    // Sparse: five gibibytes on paper, a few bytes on disk, with a mark past the 32-bit range.
    const QString path = tree.root + u"/huge.bin"_s;
    const qint64 size = 5LL * 1024 * 1024 * 1024;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
        ASSERT_TRUE(file.seek(size - 8));
        ASSERT_EQ(file.write("tail-end"), 8);
    }
    const QString target = url(u"/s/SiteSiteSiteSiteSite01/huge.bin"_s);
    const CurlResult head = curl({u"-I"_s, target});
    EXPECT_TRUE(head.head.contains("Content-Length: 5368709120\r\n")) << head.head.toStdString();
    const CurlResult end = curl({u"-r"_s, u"-8"_s, target});
    EXPECT_TRUE(end.head.contains("Content-Range: bytes 5368709112-5368709119/5368709120\r\n")) << end.head.toStdString();
    EXPECT_EQ(end.body, "tail-end"_ba);

    // A gibibyte streamed to a client: memory grows by a few chunks, not by the file.
    const qint64 before = sharePeakResidentKiB();
    QProcess process;
    process.start(u"curl"_s, {u"-s"_s, u"--max-time"_s, u"240"_s, u"-o"_s, u"/dev/null"_s, u"-w"_s, u"%{size_download}"_s,
                              u"-r"_s, u"0-1073741823"_s, target});
    ASSERT_TRUE(process.waitForFinished(250000));
    EXPECT_EQ(process.readAllStandardOutput(), "1073741824"_ba);
    const qint64 after = sharePeakResidentKiB();
    ASSERT_GT(before, 0);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps up to 256 MiB of freed blocks out of reuse; still far below the file.
    constexpr qint64 kHeldFreedKiB = 256 * 1024;
#else
    constexpr qint64 kHeldFreedKiB = 0;
#endif
    EXPECT_LT(after - before, 128 * 1024 + kHeldFreedKiB) << "peak grew from " << before << " to " << after << " KiB";
    QFile::remove(path);
}

TEST_F(ShareLive, HeadArrivingByteByByte)
{
    auto socket = connectFrom(u"127.0.0.1"_s);
    const QByteArray head = "GET /s/FileFileFileFileFile01/about.txt HTTP/1.1\r\nHost: 127.0.0.1:"
                            + QByteArray::number(port) + "\r\n\r\n";
    for (const char c : head) {
        socket->write(&c, 1);
        socket->waitForBytesWritten(1000);
        socket->flush();
    }
    const QByteArray answer = readToClose(*socket);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\r\n\r\nabout"));
}

TEST_F(ShareLive, GlobalAndPerPeerConnectionCaps)
{
    // Held open for the whole test, however slowly this machine connects them.
    server.snapshot()->setFirstByteDeadlineMs(600000);
    server.snapshot()->setHeadDeadlineMs(600000);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // Eight from one address are held; the ninth from it is closed without an answer.
    for (int i = 0; i < ShareSnapshot::kPerPeer; ++i)
        idle.push_back(connectFrom(u"127.0.0.2"_s));
    ASSERT_TRUE(waitFor("eight connections to count", [&] { return server.snapshot()->open() == ShareSnapshot::kPerPeer; }));
    auto ninth = connectFrom(u"127.0.0.2"_s);
    EXPECT_TRUE(readToClose(*ninth).isEmpty());
    EXPECT_EQ(ninth->state(), QAbstractSocket::UnconnectedState);

    for (int peer = 3; int(idle.size()) < ShareSnapshot::kMaxOpen; ++peer) {
        for (int i = 0; i < ShareSnapshot::kPerPeer && int(idle.size()) < ShareSnapshot::kMaxOpen; ++i)
            idle.push_back(connectFrom(u"127.0.0.%1"_s.arg(peer)));
    }
    ASSERT_TRUE(waitFor("48 connections to count", [&] { return server.snapshot()->open() == ShareSnapshot::kMaxOpen; }));
    // Full: one from a new address waits for its first bytes, then takes the place of the
    // oldest from the address holding most, and is served.
    auto over = connectFrom(u"127.0.0.50"_s);
    ASSERT_TRUE(waitFor("it to wait for its first bytes", [&] { return server.snapshot()->waiting() == 1; }));
    EXPECT_EQ(idle.front()->state(), QAbstractSocket::ConnectedState);
    over->write("GET /s/FileFileFileFileFile01/about.txt HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port)
                + "\r\n\r\n");
    EXPECT_TRUE(readToClose(*idle.front()).isEmpty());
    EXPECT_EQ(idle.front()->state(), QAbstractSocket::UnconnectedState);
    idle.erase(idle.begin());
    EXPECT_TRUE(readToClose(*over).startsWith("HTTP/1.1 200"));
    ASSERT_TRUE(waitFor("its slot to free", [&] { return server.snapshot()->open() == ShareSnapshot::kMaxOpen - 1; }));
    // An address holding nearly as many as the busiest gains nothing by pushing one out: it
    // waits without a place for its first bytes, and every place stays as it was.
    auto fill = connectFrom(u"127.0.0.51"_s);
    ASSERT_TRUE(waitFor("the last slot to fill", [&] { return server.snapshot()->open() == ShareSnapshot::kMaxOpen; }));
    auto nearly = connectFrom(u"127.0.0.2"_s);
    ASSERT_TRUE(waitFor("it to wait for its first bytes", [&] { return server.snapshot()->waiting() == 1; }));
    EXPECT_EQ(server.snapshot()->open(), ShareSnapshot::kMaxOpen);
    for (const auto& held : idle)
        EXPECT_EQ(held->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(fill->state(), QAbstractSocket::ConnectedState);

    // One ends, and a new one is served.
    idle.back()->abort();
    idle.pop_back();
    ASSERT_TRUE(waitFor("a slot to free", [&] { return server.snapshot()->open() == ShareSnapshot::kMaxOpen - 1; }));
    auto fresh = connectFrom(u"127.0.0.52"_s);
    fresh->write("GET /s/FileFileFileFileFile01/about.txt HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port)
                 + "\r\n\r\n");
    EXPECT_TRUE(readToClose(*fresh).startsWith("HTTP/1.1 200"));

    idle.clear();
    fill.reset();
    ASSERT_TRUE(waitFor("every slot to free", [&] { return server.snapshot()->open() == 0; }));
}

// Every place held by idle connections from six addresses, each reopened as soon as it is
// closed: curl from another address gets its file every time, and the caps still hold.
TEST_F(ShareLive, CurlGetsThroughAFloodOfIdleConnections)
{
    QStringList sources;
    for (int i = 0; i < ShareSnapshot::kMaxOpen / ShareSnapshot::kPerPeer; ++i)
        sources.append(u"127.0.0.%1"_s.arg(2 + i));
    ConnectionFlood flood(port, sources, ShareSnapshot::kPerPeer);
    ASSERT_TRUE(waitFor("the flood to hold every place", [&] { return server.snapshot()->open() == ShareSnapshot::kMaxOpen; }));
    int served = 0;
    for (int i = 0; i < 20; ++i) {
        const CurlResult got = curl({url(u"/s/FileFileFileFileFile01/about.txt"_s)});
        served += got.head.startsWith("HTTP/1.1 200") && got.body == "about" ? 1 : 0;
    }
    EXPECT_EQ(served, 20);
    EXPECT_LE(server.snapshot()->open(), ShareSnapshot::kMaxOpen);
}

// One device with many addresses holds every place with a silent connection from each, each
// reopened as soon as it is closed: curl still gets its file every time.
TEST_F(ShareLive, CurlGetsThroughASilentConnectionFromEachOfManyAddresses)
{
    // Held for the whole test, however slow this machine is.
    server.snapshot()->setFirstByteDeadlineMs(600000);
    server.snapshot()->setHeadDeadlineMs(600000);
    QStringList sources;
    for (int i = 0; i < ShareSnapshot::kMaxOpen; ++i)
        sources.append(u"127.0.0.%1"_s.arg(2 + i));
    ConnectionFlood flood(port, sources, 1);
    ASSERT_TRUE(waitFor("the flood to hold every place", [&] { return server.snapshot()->open() == ShareSnapshot::kMaxOpen; }));
    int served = 0;
    for (int i = 0; i < 20; ++i) {
        const CurlResult got = curl({url(u"/s/FileFileFileFileFile01/about.txt"_s)});
        served += got.head.startsWith("HTTP/1.1 200") && got.body == "about" ? 1 : 0;
    }
    EXPECT_EQ(served, 20);
    EXPECT_LE(server.snapshot()->open(), ShareSnapshot::kMaxOpen);
}

// Every place held by a connection that sent one byte of a request and then nothing, each
// reopened as soon as it is closed, and as many silent ones beside them: curl from another
// address gets its file every time. What spoke keeps its place only as long as a real head
// takes, and a newcomer is judged once its own first bytes are in.
class ShareLiveSaidALittle : public ShareLive, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ShareLiveSaidALittle, CurlGetsThroughEveryTime)
{
    const auto [count, perSource] = GetParam();
    QStringList spoken;
    QStringList silent;
    for (int i = 0; i < count; ++i) {
        spoken.append(u"127.0.0.%1"_s.arg(2 + i));
        silent.append(u"127.0.0.%1"_s.arg(2 + count + i));
    }
    ConnectionFlood oneByte(port, spoken, perSource, "G");
    ASSERT_TRUE(waitFor("the one-byte flood to hold every place",
                        [&] { return server.snapshot()->open() == ShareSnapshot::kMaxOpen; }));
    ConnectionFlood quiet(port, silent, perSource);
    ASSERT_TRUE(waitFor("the silent flood to wait beside it",
                        [&] { return server.snapshot()->waiting() == ShareSnapshot::kMaxOpen; }));
    int served = 0;
    for (int i = 0; i < 20; ++i) {
        const CurlResult got = curl({url(u"/s/FileFileFileFileFile01/about.txt"_s)});
        served += got.head.startsWith("HTTP/1.1 200") && got.body == "about" ? 1 : 0;
    }
    EXPECT_EQ(served, 20);
    EXPECT_LE(server.snapshot()->open(), ShareSnapshot::kMaxOpen);
    EXPECT_LE(server.snapshot()->waiting(), ShareSnapshot::kMaxOpen);
}

// One byte from each of 48 addresses, or eight from each of six.
INSTANTIATE_TEST_SUITE_P(Floods, ShareLiveSaidALittle,
                         ::testing::Values(std::pair{ShareSnapshot::kMaxOpen, 1},
                                           std::pair{ShareSnapshot::kMaxOpen / ShareSnapshot::kPerPeer, ShareSnapshot::kPerPeer}));

// A peer that sends nothing loses its place well before the head deadline; one byte keeps it.
TEST_F(ShareLive, ASilentPeerIsCutAtTheFirstByteDeadline)
{
    server.snapshot()->setFirstByteDeadlineMs(300);
    server.snapshot()->setHeadDeadlineMs(600000);
    auto started = connectFrom(u"127.0.0.1"_s);
    started->write("G");
    ASSERT_TRUE(started->waitForBytesWritten(30000));
    auto silent = connectFrom(u"127.0.0.1"_s);
    EXPECT_TRUE(readToClose(*silent, 60000).isEmpty());
    EXPECT_EQ(silent->state(), QAbstractSocket::UnconnectedState);
    started->write("ET /s/FileFileFileFileFile01/about.txt HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port)
                   + "\r\n\r\n");
    EXPECT_TRUE(readToClose(*started).startsWith("HTTP/1.1 200"));
}

// A plain socket that reads one whole answer and then never closes, however events are
// processed meanwhile (a QTcpSocket closes itself once it reads the server's end).
class HeldClient {
public:
    HeldClient(const char* source, quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0
               && ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~HeldClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldClient(const HeldClient&) = delete;
    HeldClient& operator=(const HeldClient&) = delete;

    // Sends the request and reads until the server has sent everything and closed its side.
    QByteArray exchange(const QByteArray& request)
    {
        if (!m_ok || ::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            return {};
        QByteArray got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return got;
            got.append(buffer, qsizetype(n));
        }
        return got;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

TEST_F(ShareLive, AnsweredConnectionsWaitingForThePeerToCloseLeaveTheirSlot)
{
    // A client that reconnects as soon as an answer is in, before it closes the old
    // connection (a browser fetching a page's parts does), is not refused by those.
    const QByteArray request = "GET /s/FileFileFileFileFile01/about.txt HTTP/1.1\r\nHost: localhost:"
                               + QByteArray::number(port) + "\r\n\r\n";
    std::vector<std::unique_ptr<HeldClient>> answered;
    for (int i = 0; i < ShareSnapshot::kPerPeer + 2; ++i) {
        answered.push_back(std::make_unique<HeldClient>("127.0.0.4", port));
        const QByteArray got = answered.back()->exchange(request);
        EXPECT_TRUE(got.startsWith("HTTP/1.1 200") && got.endsWith("about")) << i << got.constData();
    }
    EXPECT_TRUE(waitFor("the answered to leave their slots", [&] { return server.snapshot()->open() == 0; }));
    EXPECT_EQ(server.snapshot()->draining(), ShareSnapshot::kPerPeer + 2);
    answered.clear();
    EXPECT_TRUE(waitFor("the draining to end", [&] { return server.snapshot()->draining() == 0; }));
}

// A second request sent behind the first (in the same packet, or once the answer is under
// way) is never answered and never cuts the first answer short, small or sent from the file.
TEST_F(ShareLive, ARequestBehindTheFirstLeavesItsAnswerWhole)
{
    QByteArray big;
    for (int i = 0; i < 2 * 1024 * 1024 + 5; ++i)
        big.append(char((i * 13 + i / 509) & 0xff));
    writeFile(tree.root + u"/behind.bin"_s, big);
    const QByteArray host = "Host: localhost:" + QByteArray::number(port) + "\r\n\r\n";
    struct Case {
        const char* path;
        QByteArray body;
    };
    const QList<Case> cases{{"/s/FileFileFileFileFile01/about.txt", "about"}, {"/s/SiteSiteSiteSiteSite01/behind.bin", big}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QByteArray request = "GET " + QByteArray(c.path) + " HTTP/1.1\r\n" + host;
        HeldClient client("127.0.0.6", port);
        const QByteArray got = client.exchange(request + request + QByteArray(20000, 'x'));
        const qsizetype split = got.indexOf("\r\n\r\n");
        ASSERT_GT(split, 0) << got.left(200).constData();
        EXPECT_TRUE(got.startsWith("HTTP/1.1 200 OK\r\n"));
        EXPECT_TRUE(got.mid(split + 4) == c.body) << "got " << got.size() - split - 4 << " bytes of " << c.body.size();
    }
    EXPECT_TRUE(waitFor("every slot to free", [&] { return server.snapshot()->open() == 0; }));
}

// A peer that sends without end once its answer is in is read a little at a time: curl from
// elsewhere is served meanwhile, and the drain wait still ends the sender.
TEST_F(ShareLive, APeerSendingWithoutEndAfterItsAnswerDoesNotHoldTheServer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.7", &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const QByteArray request = "GET /s/FileFileFileFileFile01/about.txt HTTP/1.1\r\nHost: localhost:"
                               + QByteArray::number(port) + "\r\n\r\n";
    ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    // The whole answer, up to the server's end of it.
    QByteArray answer;
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, qsizetype(got));
    }
    EXPECT_TRUE(answer.endsWith("about"));
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        const QByteArray junk(1 << 20, 'j');
        while (!stop && ::send(fd, junk.constData(), size_t(junk.size()), MSG_NOSIGNAL) > 0) {
        }
    });
    int served = 0;
    for (int i = 0; i < 5; ++i) {
        const CurlResult got = curl({u"--max-time"_s, u"20"_s, url(u"/s/FileFileFileFileFile01/about.txt"_s)});
        served += got.head.startsWith("HTTP/1.1 200") && got.body == "about" ? 1 : 0;
    }
    EXPECT_EQ(served, 5);
    // The sender's connection is cut at the end of its drain wait, which stops it.
    EXPECT_TRUE(waitFor("the endless sender to be cut", [&] { return server.snapshot()->draining() == 0; },
                        std::chrono::seconds(60)));
    stop = true;
    // Unblocks a sender still waiting in send(), whatever the server did.
    ::shutdown(fd, SHUT_RDWR);
    sender.join();
    ::close(fd);
}

TEST_F(ShareLive, DrainingConnectionsAreCappedAndEachEndsWithinItsWait)
{
    const QByteArray request = "GET /s/FileFileFileFileFile01/about.txt HTTP/1.1\r\nHost: localhost:"
                               + QByteArray::number(port) + "\r\n\r\n";
    std::vector<std::unique_ptr<HeldClient>> answered;
    for (int i = 0; i < ShareSnapshot::kMaxDraining + 1; ++i) {
        const QByteArray source = "127.0." + QByteArray::number(10 + i / 8) + "." + QByteArray::number(1 + i % 8);
        answered.push_back(std::make_unique<HeldClient>(source.constData(), port));
        // The one past the cap still gets its whole answer, and is closed at once.
        EXPECT_TRUE(answered.back()->exchange(request).endsWith("about")) << i;
    }
    EXPECT_EQ(server.snapshot()->draining(), ShareSnapshot::kMaxDraining);
    // Peers that never close are let go after the drain wait.
    EXPECT_TRUE(waitFor("the drain wait to end them", [&] { return server.snapshot()->draining() == 0; },
                        std::chrono::seconds(60)));
}

TEST_F(ShareLive, HeadDeadlineCutsSilentAndLoneLineFeedPeers)
{
    server.snapshot()->setHeadDeadlineMs(10000);
    auto silent = connectFrom(u"127.0.0.1"_s);
    auto lonelf = connectFrom(u"127.0.0.1"_s);
    lonelf->write("GET / HTTP/1.1\nHost: localhost\n\n");
    EXPECT_TRUE(readToClose(*silent, 60000).isEmpty());
    EXPECT_TRUE(readToClose(*lonelf, 60000).isEmpty());
    EXPECT_EQ(silent->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(lonelf->state(), QAbstractSocket::UnconnectedState);
    ASSERT_TRUE(waitFor("every slot to free", [&] { return server.snapshot()->open() == 0; }));
}

TEST_F(ShareLive, APeerThatStopsReadingLosesItsSlot)
{
    server.snapshot()->setSendStallMs(1500);
    // Far more than the socket buffers on both sides hold, without writing that much.
    QFile sparse(tree.root + u"/huge.bin"_s);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(2) << 30));
    sparse.close();
    auto socket = connectFrom(u"127.0.0.1"_s);
    socket->setReadBufferSize(4096);
    socket->write("GET /s/SiteSiteSiteSiteSite01/huge.bin HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port)
                  + "\r\n\r\n");
    socket->waitForBytesWritten(5000);
    ASSERT_TRUE(waitFor("the answer to start", [&] { return server.snapshot()->open() == 1; }));
    // Never read: the server's sends stop making progress, and the stall deadline frees the slot.
    EXPECT_TRUE(waitFor("the stalled answer to be cut", [&] { return server.snapshot()->open() == 0; }, std::chrono::seconds(60)));
}

TEST_F(ShareLive, TakenPortMovesOnAndStopEnds)
{
    ShareServer second;
    second.start(port);
    ASSERT_TRUE(waitFor("the second server to listen",
                        [&] { return second.state().kind == ShareServer::State::Kind::Listening; }));
    EXPECT_NE(second.state().port, port);
    second.stop();
    EXPECT_EQ(second.state().kind, ShareServer::State::Kind::Stopped);
}

} // namespace
} // namespace orvane::test
