// A shared pipeline imported the way a user's is: the engine client runs the engine's sharing
// script, which clones with git over HTTPS and only HTTPS (GIT_ALLOW_PROTOCOL stays
// "https:ssh"). The repository is a real bare one made here and served on loopback by git's
// own smart-HTTP backend behind TLS with a certificate of a test authority; git trusts that
// authority through GIT_SSL_CAINFO and reaches the server for "github.com" through a
// test-only url.<base>.insteadOf. Nothing leaves the machine.
#include "pipelines/sharing/PipelineImport.h"
#include "support/EngineCopy.h"
#include "pipelines/sharing/PipelineSharingNeighbours.h"

#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "support/AwaitReply.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

// Named: in a unity batch with the other engine-backed sharing tests, its helpers of the
// same names stay apart.
namespace orvane::httpsimport {
namespace {

using test::makeTempDir;
using test::waitFor;
using test::writeFile;

// Reads the variable at each call, so the answer follows the environment the test process runs in
// at that moment.
QString engineFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine");
}

// The client is given this folder as its supervisor state, and the tests look under the same
// folder for stray files and for leftovers in the quarantine.
QString stateFolder()
{
    return qEnvironmentVariable("SUPERVISOR_STATE_DIR");
}

// Runs a setup command to its end; the test fails on a non-zero exit.
void run(const QString& program, const QStringList& args, const QString& folder = {})
{
    // An ASSERT here returns from this function only, so a caller goes on with its next command
    // after a failure. That is why the tests check the server's port themselves before relying on
    // it.
    QProcess p;
    // With no folder given, the command inherits the test's own working directory.
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    // Also false when the program could not be started at all, so a missing tool is reported by
    // name instead of as an odd exit code.
    ASSERT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

// This checkout's engine where the application looks, for as long as it lives.
struct InstalledEngine {
    test::EngineCopy copy{test::EngineCopy::Pipelines::Cleared};
};

// Sets environment variables for the test's duration.
struct ScopedEnv {
    std::vector<QByteArray> names;
    void set(const char* name, const QByteArray& value)
    {
        // Changes this process's own environment. A child started later inherits the value, so
        // set() has to come before whatever starts git.
        qputenv(name, value);
        names.emplace_back(name);
    }
    // The variables are removed, not put back to an earlier value, so set() suits names that the
    // process does not already use. A name set twice is simply unset twice, which does no harm.
    ~ScopedEnv()
    {
        for (const QByteArray& name : names)
            qunsetenv(name.constData());
    }
};

// git's smart-HTTP backend as a CGI behind Python's HTTPS server on a free loopback port.
const char* kServer = R"PY(
import http.server, os, ssl, subprocess, sys, urllib.parse
root, cert, key = sys.argv[1:4]

class Git(http.server.BaseHTTPRequestHandler):
    # TLS in this connection's own thread: a handshake that stalls holds only itself, never
    # the accepting thread and every connection after it.
    def setup(self):
        self.request.settimeout(120)
        self.request = context.wrap_socket(self.request, server_side=True)
        super().setup()
    def finish(self):
        try:
            super().finish()
        finally:
            self.request.close()
    def do_GET(self): self.cgi()
    def do_POST(self): self.cgi()
    def log_message(self, *a): pass
    def cgi(self):
        path, _, query = self.path.partition("?")
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        env = {"PATH": os.environ["PATH"], "GIT_PROJECT_ROOT": root, "GIT_HTTP_EXPORT_ALL": "1",
               "PATH_INFO": urllib.parse.unquote(path), "QUERY_STRING": query, "REQUEST_METHOD": self.command,
               "CONTENT_TYPE": self.headers.get("Content-Type", ""), "CONTENT_LENGTH": str(len(body)),
               "REMOTE_ADDR": "127.0.0.1"}
        for header, var in (("Content-Encoding", "HTTP_CONTENT_ENCODING"), ("Git-Protocol", "GIT_PROTOCOL")):
            if self.headers.get(header):
                env[var] = self.headers.get(header)
        out = subprocess.run(["git", "http-backend"], input=body, env=env, capture_output=True).stdout
        sep = b"\r\n\r\n" if b"\r\n\r\n" in out else b"\n\n"
        head, _, rest = out.partition(sep)
        status, headers = 200, []
        for line in head.decode("latin-1").splitlines():
            name, _, value = line.partition(":")
            if name.lower() == "status":
                status = int(value.split()[0])
            elif name:
                headers.append((name, value.strip()))
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(rest)))
        self.end_headers()
        self.wfile.write(rest)

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64
    # A peer that leaves mid-handshake is no test's failure.
    def handle_error(self, request, client_address): pass

context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server = Server(("127.0.0.1", 0), Git)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

// Owns the certificates, the repositories and the Python process that serves them. The folder
// member has to stay declared first, because repos and ca are built from it during initialisation.
// The port stays 0 until the server has printed one, and that is how a failed start shows.
struct HttpsGitServer {
    QString folder = makeTempDir(QStringLiteral("https-git"));
    QString repos = folder + QStringLiteral("/repos");
    QString ca = folder + QStringLiteral("/ca.pem");
    QProcess server;
    int port = 0;

    // Each step uses files of the one before: the authority's key and certificate, then the
    // server's key and request, then the certificate signed from both, then the script that loads
    // it. The constructor returns once the port is known, the process has ended or the wait runs
    // out.
    HttpsGitServer()
    {
        QDir().mkpath(repos);
        const QString key = folder + QStringLiteral("/ca.key");
        // Self-signed, so it can serve as the root that git is told to trust. Keys are written
        // without a passphrase because nobody is there to type one.
        run(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", ca, "-days", "2",
                                        "-subj", "/CN=Orvane test authority", "-addext", "basicConstraints=critical,CA:TRUE",
                                        "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        const QString serverKey = folder + QStringLiteral("/server.key");
        const QString request = folder + QStringLiteral("/server.csr");
        const QString cert = folder + QStringLiteral("/server.pem");
        run(QStringLiteral("openssl"), {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", serverKey, "-out", request, "-subj", "/CN=127.0.0.1"});
        writeFile(folder + QStringLiteral("/ext.cnf"),
                  "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        run(QStringLiteral("openssl"), {"x509", "-req", "-in", request, "-CA", ca, "-CAkey", key, "-CAcreateserial", "-out", cert,
                                        "-days", "2", "-extfile", folder + QStringLiteral("/ext.cnf")});
        writeFile(folder + QStringLiteral("/server.py"), kServer);
        // The three arguments after the script are its root, cert and key, in that order.
        server.start(QStringLiteral("python3"), {folder + QStringLiteral("/server.py"), repos, cert, serverKey});
        // The script binds port 0, so the system picks a free port and the first output line
        // carries it. Waiting for a complete line keeps a number that has arrived only in part
        // from being taken as the port.
        waitFor("the server's port", [this] {
            server.waitForReadyRead(50);
            if (server.canReadLine())
                port = server.readLine().trimmed().toInt();
            // A process that has ended, or never started, will print no port. Stopping here spares
            // the full minute and leaves port at 0.
            return port > 0 || server.state() == QProcess::NotRunning;
        }, std::chrono::seconds(60));
    }
    HttpsGitServer(const HttpsGitServer&) = delete;
    HttpsGitServer& operator=(const HttpsGitServer&) = delete;
    ~HttpsGitServer()
    {
        // The script serves forever and would not end by itself. Waiting after the kill lets the
        // process be reaped before its QProcess is destroyed.
        server.kill();
        server.waitForFinished(10000);
    }

    // A bare repository "owner/name.git" holding these files, one commit.
    void make(const QString& ownerAndName, const std::vector<std::pair<QString, QByteArray>>& files) const
    {
        // Files are committed in an ordinary working folder first, since a bare repository has no
        // working tree to add them from.
        const QString work = makeTempDir(QStringLiteral("work"));
        for (const auto& [path, content] : files)
            writeFile(work + QLatin1Char('/') + path, content);
        // The branch is named outright, so it does not depend on git's configured default; a test
        // below looks for refs/heads/main.
        run(QStringLiteral("git"), {"init", "-q", "-b", "main"}, work);
        // Adds everything without naming a path, so a folder called "-rf" never stands on this
        // command line, where it would be read as an option.
        run(QStringLiteral("git"), {"add", "-A"}, work);
        // The identity is given for this one command, so the commit works on a machine where git
        // has none configured.
        run(QStringLiteral("git"), {"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "pipelines"}, work);
        // "octo/hostile" ends up as repos/octo/hostile.git, which the server offers under the path
        // /octo/hostile.git.
        run(QStringLiteral("git"), {"clone", "-q", "--bare", work, repos + QLatin1Char('/') + ownerAndName + QStringLiteral(".git")});
    }
};

// A minimal pipeline of a chat trigger feeding one agent. Both %1 markers are filled by the single
// arg() call: "p0" gives the id "p0" and the name "Shared p0".
QByteArray pipelineJson(const QString& id)
{
    return QStringLiteral(R"({"id":"%1","name":"Shared %1","nodes":[{"id":"chat","module":"orvane/trigger.chat@1"},
        {"id":"work","module":"orvane/agent.claude@1","title":"Work","prompt":"Do the task."}],"edges":[{"from":"chat.task","to":"work.task"}]})")
        .arg(id)
        .toUtf8();
}

// The import's neighbours over the real engine client.
class ClientNeighbours final : public PipelineSharingNeighbours {
public:
    // Keeps a reference, so the client has to outlive this object; the tests declare the client
    // first.
    explicit ClientNeighbours(const SupervisorClient& client) : m_client(client) {}
    // Ids reported as added, in order. The installation test waits for the first one to appear
    // here.
    std::vector<QString> shown;

    void fetchPipeline(const QString& source, const std::optional<QString>& folder,
                       std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) override
    {
        m_client.pipelines().fetchPipeline(source, folder, &m_context, std::move(done));
    }
    void installImportedPipeline(const PipelineImportPreview& preview,
                                 std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) override
    {
        // The fixed "from-https" differs from the id inside the file ("p2" for the folder "a&b"),
        // so the row found under it later can only come from this call.
        m_client.pipelines().installPipeline(preview, QStringLiteral("from-https"), &m_context, std::move(done));
    }
    void discardImportedPipeline(const PipelineImportPreview& preview) override
    {
        // The outcome is dropped: a discard that fails or takes too long is not reported to the
        // test.
        m_client.pipelines().runPipelineShare({QStringLiteral("discard"), preview.quarantine}, std::chrono::seconds(15), &m_context,
                                              [](const PipelineShareRun&) {});
    }
    void showAddedPipeline(const QString& pipelineID) override { shown.push_back(pipelineID); }
    // Exporting and publishing do nothing here and never call their callbacks, so a test that
    // waited for one would run into its time limit.
    void exportPipeline(const QString&, const QString&, std::function<void(const std::expected<QString, PipelineToolError>&)>) override {}
    void publishPipeline(const QString&, const QString&, EnginePipelines::Visibility,
                         std::function<void(const std::expected<QUrl, PipelineToolError>&)>) override {}
    std::optional<QString> chooseExportFolder(const QString&, const QString&) override { return std::nullopt; }
    void revealFolder(const QString&) override {}
    void openAddress(const QUrl&) override {}

private:
    const SupervisorClient& m_client;
    // Handed to the client as the context object of every call made here.
    QObject m_context;
};

// True as soon as the import has left Fetching, whether it succeeded or failed. Callers have to
// check the stage afterwards to learn which.
bool fetched(const std::shared_ptr<PipelineImport>& import)
{
    return waitFor("the engine's answer", [&] { return import->stage() != PipelineImport::Stage::Fetching; }, std::chrono::seconds(420));
}

// Every file named "pwned" under these folders.
QStringList pwned(const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        // The Hidden flag matters twice: it reports hidden files and lets the search descend into
        // hidden folders. A folder that does not exist adds nothing.
        for (QDirIterator it(folder, {QStringLiteral("pwned")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            found << it.next();
    }
    return found;
}

// The whole repository is fetched first, without a folder, to see all four names offered. Then
// each name gets an import of its own: one is refused, one installed and the others cancelled.
// Only after all of that is the disk searched for traces and the library read back.
TEST(ImportOverHttps, HostileFolderNamesOfARealRepositoryStayData)
{
    // Declared before the client, so the engine is in place when the client is first used and is
    // removed only after the client is gone.
    const InstalledEngine engine;
    HttpsGitServer https;
    ASSERT_GT(https.port, 0) << "the HTTPS server did not start";
    // Each name would do something else if it were pasted into a shell line. The first would
    // create a file called pwned, the second reads as options, "a&b" splits into two commands, and
    // the last one breaks out of either kind of quote.
    const QStringList hostile{QStringLiteral("$(touch pwned)"), QStringLiteral("-rf"), QStringLiteral("a&b"),
                              QStringLiteral("it's \"quoted\"")};
    std::vector<std::pair<QString, QByteArray>> files;
    // The ids run from p0 to p3, so each folder holds a distinct pipeline.
    for (int i = 0; i < hostile.size(); ++i)
        files.emplace_back(hostile[i] + QStringLiteral("/pipeline.json"), pipelineJson(QStringLiteral("p%1").arg(i)));
    https.make(QStringLiteral("octo/hostile"), files);

    ScopedEnv env;
    env.set("GIT_SSL_CAINFO", https.ca.toUtf8());
    // Git reads this many numbered KEY and VALUE pairs as extra configuration. The count has to
    // match the pairs set below, or the rewrite is not applied in full.
    env.set("GIT_CONFIG_COUNT", "1");
    env.set("GIT_CONFIG_KEY_0", QStringLiteral("url.https://127.0.0.1:%1/.insteadOf").arg(https.port).toUtf8());
    env.set("GIT_CONFIG_VALUE_0", "https://github.com/");

    const SupervisorClient client(SupervisorPaths{stateFolder()}, std::nullopt);
    ClientNeighbours neighbours(client);
    auto import = PipelineImport::make(neighbours);
    import->setSource(QStringLiteral("octo/hostile"));
    import->fetch();
    ASSERT_TRUE(fetched(import));
    // With several pipelines and no folder chosen there is nothing to preview yet, so the import
    // is back at Address and offers the folders as candidates.
    ASSERT_EQ(import->stage(), PipelineImport::Stage::Address);
    QStringList expected = hostile;
    // Candidates are expected in sorted order. The list above is already in that order; sorting
    // keeps the check right when a name is added.
    expected.sort();
    EXPECT_EQ(QStringList(import->candidates().begin(), import->candidates().end()), expected)
        << import->failure().value_or(QString()).toStdString();

    for (const QString& folder : hostile) {
        SCOPED_TRACE(folder.toStdString());
        // A new import for each folder, so no stage, failure or candidate carries over from the
        // one before.
        auto one = PipelineImport::make(neighbours);
        one->setSource(QStringLiteral("https://github.com/octo/hostile"));
        one->chooseCandidate(folder);
        ASSERT_TRUE(fetched(one));
        if (folder.startsWith(QLatin1Char('-'))) {
            // A folder that reads like an option is refused before anything runs.
            EXPECT_EQ(one->stage(), PipelineImport::Stage::Address);
            EXPECT_EQ(one->failure(), PipelineImport::fetchFailureText(PipelineImportFailure{PipelineImportFailure::BadAddress{}}));
            // Nothing was fetched for this name, so there is no preview to check, install or
            // cancel.
            continue;
        }
        ASSERT_EQ(one->stage(), PipelineImport::Stage::Preview) << one->failure().value_or(QString()).toStdString();
        EXPECT_EQ(one->preview()->path, folder) << "the folder reached the script as one argument, unchanged";
        EXPECT_EQ(one->preview()->repo, QStringLiteral("octo/hostile"));
        EXPECT_TRUE(one->preview()->sha.has_value());
        EXPECT_EQ(one->preview()->verdict, QStringLiteral("PASS"));
        // One install is enough to follow a hostile name all the way into the library; the other
        // previews are cancelled.
        if (folder == QStringLiteral("a&b")) {
            one->install();
            // A return to Preview means the installation failed, which ends the wait early. This
            // relies on install() leaving Preview at once, since otherwise the second condition
            // would hold from the start. The next check tells success from failure.
            ASSERT_TRUE(waitFor("the installation", [&] { return !neighbours.shown.empty() || one->stage() == PipelineImport::Stage::Preview; },
                                std::chrono::seconds(120)));
            EXPECT_EQ(neighbours.shown, std::vector<QString>{"from-https"}) << one->failure().value_or(QString()).toStdString();
        } else {
            EXPECT_TRUE(one->cancel());
        }
    }
    // "touch pwned" names no folder, so the file would land in whatever working directory the
    // command had. The search therefore covers the state, home, engine, current and server
    // folders.
    EXPECT_EQ(pwned({stateFolder(), qEnvironmentVariable("HOME"), engineFolder(), QDir::currentPath(), https.folder}), QStringList())
        << "no folder name was ever run as a command";

    // Asks the engine for its own list, so the checks below rest on what was stored and not on
    // what the import reported.
    const auto rows = test::awaitReply<std::optional<std::vector<PipelineSummary>>>(
        [&](QObject* c, auto done) { client.pipelines().listPipelines(c, done); });
    ASSERT_TRUE(rows);
    const auto added = std::find_if(rows->begin(), rows->end(), [](const PipelineSummary& r) { return r.id == QStringLiteral("from-https"); });
    ASSERT_NE(added, rows->end());
    // The field is optional, and an absent value does not equal false: the row has to state that
    // the imported pipeline is switched off.
    EXPECT_EQ(added->armed, false);
    ASSERT_TRUE(added->origin);
    EXPECT_EQ(added->origin->path, QStringLiteral("a&b"));
}

// A connection that never finishes its handshake holds only itself: git's own connections to
// the same server are answered while it stays open.
TEST(ImportOverHttps, AStalledHandshakeHoldsNoOtherConnection)
{
    // No engine is installed here, because this test runs git directly against the server.
    HttpsGitServer https;
    ASSERT_GT(https.port, 0) << "the HTTPS server did not start";
    https.make(QStringLiteral("octo/one"), {{QStringLiteral("pipeline.json"), pipelineJson(QStringLiteral("one"))}});
    // One that says nothing, and one that stops inside its ClientHello; both stay open while
    // git asks (the server gives up on them only after minutes).
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, quint16(https.port));
    ASSERT_TRUE(silent.waitForConnected(30000));
    QTcpSocket halfway;
    halfway.connectToHost(QHostAddress::LocalHost, quint16(https.port));
    ASSERT_TRUE(halfway.waitForConnected(30000));
    halfway.write(QByteArray::fromHex("160301020001"));
    // Makes sure the partial handshake has left this process before git connects; no event loop
    // runs here to send it later.
    ASSERT_TRUE(halfway.waitForBytesWritten(30000));
    for (int i = 0; i < 2; ++i) {
        QProcess git;
        // The authority is added to a copy of the environment, for this one process. No rewrite is
        // needed, as the address already names the loopback server.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GIT_SSL_CAINFO"), https.ca);
        git.setProcessEnvironment(env);
        git.start(QStringLiteral("git"), {QStringLiteral("ls-remote"), QStringLiteral("https://127.0.0.1:%1/octo/one.git").arg(https.port)});
        ASSERT_TRUE(git.waitForFinished(240000)) << "git waited behind the stalled handshakes";
        EXPECT_EQ(git.exitCode(), 0) << git.readAllStandardError().toStdString();
        // The branch that make() created, which shows that a full answer came back from the
        // repository.
        EXPECT_TRUE(git.readAllStandardOutput().contains("refs/heads/main"));
    }
}

// The protocol rule is the engine's own: a plain-HTTP address of the same server is refused
// by git, not loosened for the test.
TEST(ImportOverHttps, PlainHttpIsNeverFetched)
{
    const InstalledEngine engine;
    HttpsGitServer https;
    ASSERT_GT(https.port, 0);
    https.make(QStringLiteral("octo/one"), {{QStringLiteral("pipeline.json"), pipelineJson(QStringLiteral("one"))}});
    ScopedEnv env;
    env.set("GIT_SSL_CAINFO", https.ca.toUtf8());
    env.set("GIT_CONFIG_COUNT", "1");
    env.set("GIT_CONFIG_KEY_0", QStringLiteral("url.http://127.0.0.1:%1/.insteadOf").arg(https.port).toUtf8());
    env.set("GIT_CONFIG_VALUE_0", "https://github.com/");

    const SupervisorClient client(SupervisorPaths{stateFolder()}, std::nullopt);
    ClientNeighbours neighbours(client);
    auto import = PipelineImport::make(neighbours);
    import->setSource(QStringLiteral("octo/one"));
    import->fetch();
    ASSERT_TRUE(fetched(import));
    EXPECT_EQ(import->stage(), PipelineImport::Stage::Address);
    // The stage alone would not prove a refusal, since an import that found several candidates is
    // at Address too.
    ASSERT_TRUE(import->failure().has_value());
    // A missing quarantine folder lists as empty, so this holds both when it was never created and
    // when it was emptied again.
    EXPECT_TRUE(QDir(stateFolder() + QStringLiteral("/pipeline-quarantine")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace orvane::httpsimport
