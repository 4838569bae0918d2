#include "phonelink/LinkIdentity.h"
#include "base/SetAside.h"
#include "phonelink/MobileLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace orvane;
using orvane::test::u;

namespace {

QByteArray identityBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeIdentityBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList asideFiles(const QString& folder)
{
    return QDir(folder).entryList({u("identity.json.corrupt-*")}, QDir::Files);
}

} // namespace

TEST(LinkIdentity, AMissingFileIsMadeOnceAndReadBackTheSame)
{
    const QString folder = test::makeTempDir(u("identity-new"));
    const QString path = QDir(folder).filePath(u("identity.json"));
    const auto made = LinkIdentity::loadOrCreate(path, u("Orvane Test"));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->setAside);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions()) << "the key is the owner's alone";
    EXPECT_TRUE(QFile::permissions(path).testFlags(QFile::ReadOwner | QFile::WriteOwner));
    const QJsonObject stored = QJsonDocument::fromJson(identityBytes(path)).object();
    EXPECT_EQ(stored.keys(), (QStringList{u("certificate"), u("privateKey")}));
    EXPECT_EQ(QByteArray::fromBase64(stored.value(u("privateKey")).toString().toLatin1()).size(), 32);

    const QString fingerprint = made->identity.fingerprint();
    EXPECT_EQ(fingerprint.size(), 43);
    EXPECT_EQ(made->identity.desktopID(), fingerprint.left(22));
    EXPECT_EQ(made->identity.publicKeyInfo().size(), 91);
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(made->identity.publicKeyInfo(), QCryptographicHash::Sha256)
                                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
              fingerprint);

    const QByteArray before = identityBytes(path);
    const auto again = LinkIdentity::loadOrCreate(path, u("Orvane Test"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->identity.fingerprint(), fingerprint);
    EXPECT_EQ(again->identity.certificateDER(), made->identity.certificateDER());
    EXPECT_EQ(identityBytes(path), before) << "loading never rewrites the file";
}

// Two damaged identities set aside in one second: the second gets a name of its own rather
// than failing on the first one's. The names of the coming minute are taken beforehand, so
// the clock cannot move the test past the collision.
TEST(LinkIdentity, TwoDamagedFilesOfOneSecondAreBothSetAside)
{
    const QString folder = test::makeTempDir(u("identity-twice"));
    const QString path = QDir(folder).filePath(u("identity.json"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int second = 0; second < 60; ++second)
        writeIdentityBytes(corruptName(path, now.addSecs(second), 1), "set aside earlier");
    for (const QByteArray& damaged : {QByteArray("{first"), QByteArray("{second")}) {
        writeIdentityBytes(path, damaged);
        const auto loaded = LinkIdentity::loadOrCreate(path, u("Orvane Test"));
        ASSERT_TRUE(loaded) << damaged.constData();
        ASSERT_TRUE(loaded->setAside);
        EXPECT_EQ(identityBytes(*loaded->setAside), damaged);
        EXPECT_TRUE(QJsonDocument::fromJson(identityBytes(path)).isObject());
    }
    EXPECT_EQ(asideFiles(folder).size(), 62);
    for (const QString& name : asideFiles(folder)) {
        const QByteArray kept = identityBytes(QDir(folder).filePath(name));
        EXPECT_TRUE(kept == "set aside earlier" || kept == "{first" || kept == "{second") << name.toStdString();
    }
}

// A key that changes breaks every paired phone's pin without a word: only a missing file is
// made anew; a damaged one is set aside and said so, one that cannot be read now is kept.
TEST(LinkIdentity, OnlyAMissingFileGetsANewKeySilently)
{
    const struct {
        const char* name;
        QByteArray content;
    } damaged[] = {
        {"not-json", "{not json"},
        {"member-missing", R"({"privateKey":"AAAA"})"},
        {"bad-base64", R"({"privateKey":"%%%","certificate":"MIIB"})"},
        {"not-a-key", R"({"privateKey":"AAAA","certificate":"MIIB"})"},
        {"array", "[]"},
    };
    for (const auto& c : damaged) {
        const QString folder = test::makeTempDir(u("identity-") + u(c.name));
        const QString path = QDir(folder).filePath(u("identity.json"));
        writeIdentityBytes(path, c.content);
        const auto loaded = LinkIdentity::loadOrCreate(path, u("Orvane Test"));
        ASSERT_TRUE(loaded) << c.name;
        ASSERT_TRUE(loaded->setAside) << c.name;
        EXPECT_EQ(identityBytes(*loaded->setAside), c.content) << c.name << ": what was there is kept aside";
        EXPECT_EQ(asideFiles(folder).size(), 1) << c.name;
        EXPECT_NE(identityBytes(path), c.content) << c.name;
    }

    // A folder in the file's place cannot be read: no identity, and it stays as it is.
    const QString folder = test::makeTempDir(u("identity-unreadable"));
    const QString path = QDir(folder).filePath(u("identity.json"));
    ASSERT_TRUE(QDir().mkpath(path + u("/inside")));
    const auto unreadable = LinkIdentity::loadOrCreate(path, u("Orvane Test"));
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), LinkIdentity::Failure::Unreadable);
    EXPECT_TRUE(QFileInfo(path + u("/inside")).isDir());
    EXPECT_TRUE(asideFiles(folder).isEmpty());

    // A folder that cannot be made (a file in its place): nothing is made that is not stored.
    const QString blocked = test::makeTempDir(u("identity-blocked"));
    writeIdentityBytes(QDir(blocked).filePath(u("mobile-link")), "a file");
    const auto unstored = LinkIdentity::loadOrCreate(QDir(blocked).filePath(u("mobile-link/identity.json")), u("Orvane Test"));
    ASSERT_FALSE(unstored);
    EXPECT_EQ(unstored.error(), LinkIdentity::Failure::NotStored);
}

TEST(LinkIdentity, TheEndpointShowsAKeyItCannotReadAsFailedAndKeepsIt)
{
    const QString folder = QDir(test::makeTempDir(u("identity-endpoint"))).filePath(u("mobile-link"));
    ASSERT_TRUE(QDir().mkpath(folder + u("/identity.json")));
    MobileLink link(folder);
    link.setPreferredPort(0);
    link.ensureListening();
    EXPECT_EQ(link.serverState().kind, LinkServer::State::Kind::Failed);
    EXPECT_FALSE(link.tickerRunning());
    EXPECT_FALSE(link.makePairingPayload());
    EXPECT_TRUE(QFileInfo(folder + u("/identity.json")).isDir());
    EXPECT_TRUE(link.desktopID().isEmpty());

    const QString damaged = QDir(test::makeTempDir(u("identity-endpoint-damaged"))).filePath(u("mobile-link"));
    ASSERT_TRUE(QDir().mkpath(damaged));
    writeIdentityBytes(damaged + u("/identity.json"), "{}");
    MobileLink replaced(damaged);
    replaced.setPreferredPort(0);
    replaced.ensureListening();
    EXPECT_EQ(replaced.serverState().kind, LinkServer::State::Kind::Listening);
    EXPECT_TRUE(replaced.identityReplaced());
    EXPECT_EQ(replaced.desktopID().size(), 22);
}

// The certificate written byte by byte is what an X.509 reader nobody here wrote accepts: a
// self-signed v3 certificate over P-256 with no extensions, valid from a day before to twenty
// years after, whose key is the one the fingerprint names.
TEST(LinkIdentity, OpenSSLReadsTheCertificateAndItsSelfSignature)
{
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    const QString folder = test::makeTempDir(u("identity-openssl"));
    const QString name = u("Orvane ") + QString(130, u'n');
    const auto made = LinkIdentity::loadOrCreate(QDir(folder).filePath(u("identity.json")), name);
    ASSERT_TRUE(made);
    const QString der = QDir(folder).filePath(u("cert.der"));
    writeIdentityBytes(der, made->identity.certificateDER());
    const auto openssl = [](const QStringList& arguments) {
        QProcess process;
        process.start(u("openssl"), arguments);
        process.closeWriteChannel();
        test::waitFor("openssl to end", [&] { return process.state() == QProcess::NotRunning; });
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    };
    const auto [code, text] = openssl({u("x509"), u("-inform"), u("DER"), u("-in"), der, u("-noout"), u("-text")});
    ASSERT_EQ(code, 0) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Version: 3 (0x2)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Signature Algorithm: ecdsa-with-SHA256")));
    EXPECT_TRUE(text.contains(u("prime256v1")) || text.contains(u("P-256")));
    EXPECT_TRUE(text.contains(u("CN = ") + name) || text.contains(u("CN=") + name)) << "the long name's lengths in long form";
    EXPECT_FALSE(text.contains(u("X509v3 extensions")));

    const QString pem = QDir(folder).filePath(u("cert.pem"));
    ASSERT_EQ(openssl({u("x509"), u("-inform"), u("DER"), u("-in"), der, u("-out"), pem}).first, 0);
    const auto [verified, said] = openssl({u("verify"), u("-CAfile"), pem, pem});
    EXPECT_EQ(verified, 0) << said.toStdString();
    EXPECT_TRUE(said.contains(u("OK"))) << said.toStdString();

    const auto [pubCode, pubKey] = openssl({u("x509"), u("-inform"), u("DER"), u("-in"), der, u("-noout"), u("-pubkey")});
    ASSERT_EQ(pubCode, 0);
    QString body = pubKey;
    body.remove(u("-----BEGIN PUBLIC KEY-----")).remove(u("-----END PUBLIC KEY-----")).remove(QLatin1Char('\n'));
    EXPECT_EQ(QByteArray::fromBase64(body.toLatin1()), made->identity.publicKeyInfo());

    const auto [dateCode, dates] = openssl({u("x509"), u("-inform"), u("DER"), u("-in"), der, u("-noout"), u("-dates")});
    ASSERT_EQ(dateCode, 0);
    const int thisYear = QDateTime::currentDateTimeUtc().date().year();
    EXPECT_TRUE(dates.contains(QString::number(thisYear + 20))) << dates.toStdString();
}
