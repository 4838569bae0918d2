#include "phonelink/LinkDevices.h"
#include "base/SetAside.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>

using namespace orvane;
using orvane::test::u;

namespace {

QString devicesFile(const char* name)
{
    return QDir(test::makeTempDir(u(name))).filePath(u("mobile-link/devices.json"));
}

int modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 0777);
}

QJsonArray storedArray(const QString& path)
{
    return QJsonDocument::fromJson(test::readFile(path)).array();
}

} // namespace

TEST(LinkDevices, APairingCodeWorksOnceAndOnlyWhileOffered)
{
    LinkDevices devices(devicesFile("redeem"));
    const QString token = LinkDevices::makeToken();
    ASSERT_EQ(token.size(), 43);
    static const QRegularExpression alphabet(u("^[A-Za-z0-9_-]{43}$"));
    EXPECT_TRUE(alphabet.match(token).hasMatch());

    devices.setPairing(LinkDevices::PairingCode{token, test::kNow.addSecs(300)});
    // One character short or one changed: not the code.
    EXPECT_EQ(devices.redeem(token.left(42), test::kNow), LinkDevices::Redemption::Expired);
    QString changed = token;
    changed[42] = changed[42] == u'A' ? u'B' : u'A';
    EXPECT_EQ(devices.redeem(changed, test::kNow), LinkDevices::Redemption::Expired);
    ASSERT_TRUE(devices.pairing());
    EXPECT_EQ(devices.redeem(token, test::kNow.addSecs(299)), LinkDevices::Redemption::Valid);
    EXPECT_FALSE(devices.pairing());
    EXPECT_EQ(devices.redeem(token, test::kNow), LinkDevices::Redemption::Used);

    // Presented after its end it is used up too.
    const QString late = LinkDevices::makeToken();
    devices.setPairing(LinkDevices::PairingCode{late, test::kNow.addSecs(300)});
    EXPECT_EQ(devices.redeem(late, test::kNow.addSecs(300)), LinkDevices::Redemption::Expired);
    EXPECT_EQ(devices.redeem(late, test::kNow), LinkDevices::Redemption::Used);

    // A withdrawn code was never redeemed: expired, not used.
    const QString withdrawn = LinkDevices::makeToken();
    devices.setPairing(LinkDevices::PairingCode{withdrawn, test::kNow.addSecs(300)});
    devices.setPairing(std::nullopt);
    EXPECT_EQ(devices.redeem(withdrawn, test::kNow), LinkDevices::Redemption::Expired);

    // After a restart nothing old counts as used.
    LinkDevices again(devices.url());
    EXPECT_EQ(again.redeem(token, test::kNow), LinkDevices::Redemption::Expired);
}

TEST(LinkDevices, SecretsAreKeptOnlyAsDigestsInAnOwnerOnlyFile)
{
    const QString path = devicesFile("pair");
    LinkDevices devices(path);
    const auto paired = devices.pair(u("   "), u("ios"), u("1.0"), test::kNow.addMSecs(700));
    ASSERT_EQ(devices.devices().size(), 1u);
    const PairedDevice& device = devices.devices().front();
    EXPECT_EQ(device.id, device.id.toUpper());
    EXPECT_EQ(device.name, u("ios"));
    EXPECT_EQ(device.secretHash.size(), 43);
    EXPECT_EQ(device.secretHash, LinkDevices::hashSecret(paired.secret));
    EXPECT_FALSE(test::readFile(path).contains(paired.secret.toUtf8()));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700);

    EXPECT_TRUE(devices.verify(paired.deviceID, paired.secret));
    EXPECT_FALSE(devices.verify(paired.deviceID, LinkDevices::makeToken()));
    EXPECT_FALSE(devices.verify(u("nobody"), paired.secret));

    // Read back: whole seconds, absent fields left out.
    const QJsonObject stored = storedArray(path).at(0).toObject();
    EXPECT_EQ(stored.value(u("pairedAt")).toString(), u("2025-03-01T10:00:00Z"));
    EXPECT_FALSE(stored.contains(u("pushToken")));
    LinkDevices reread(path);
    ASSERT_EQ(reread.devices().size(), 1u);
    EXPECT_EQ(reread.devices().front(), device);

    // A blank name later keeps the stored one; a long one is cut to 60 characters.
    devices.touch(paired.deviceID, u(" \n"), u("1.1"), test::kNow);
    EXPECT_EQ(devices.devices().front().name, u("ios"));
    devices.touch(paired.deviceID, QString(70, u'é'), u("1.1"), test::kNow);
    EXPECT_EQ(devices.devices().front().name, QString(60, u'é'));
    devices.remove(paired.deviceID);
    EXPECT_TRUE(devices.devices().empty());
    EXPECT_EQ(storedArray(path), QJsonArray());
}

TEST(LinkDevices, OutsideTextLosesControlCharactersAndLength)
{
    EXPECT_EQ(LinkDevices::cleanName(u("Ann\x1b[31m's\u202E phone\n"), u("x")), u("Ann[31m's phone"));
    EXPECT_EQ(LinkDevices::cleanText(QString(100, u'v'), LinkDevices::kFieldLimit).size(), 32);
    EXPECT_EQ(LinkDevices::cleanName(u("\t"), u("fallback")), u("fallback"));
}

TEST(LinkDevices, SettersSaveOnlyOnAChange)
{
    const QString path = devicesFile("setters");
    LinkDevices devices(path);
    const QString id = devices.pair(u("P"), u("android"), u("2"), test::kNow).deviceID;
    devices.setPushToken(u("ab"), u("production"), id);
    QFile::remove(path);
    devices.setPushToken(u("ab"), u("production"), id);
    devices.setSeal(std::nullopt, std::nullopt, id);
    devices.setActivityToken(std::nullopt, true, id);
    EXPECT_FALSE(QFileInfo::exists(path));
    devices.setSeal(u("k"), QStringList{u("reports")}, id);
    EXPECT_TRUE(QFileInfo::exists(path));

    // One push token on two phones: both lose it, both keep their environments.
    const QString other = devices.pair(u("Q"), u("android"), u("2"), test::kNow).deviceID;
    devices.setPushToken(u("ab"), u("development"), other);
    devices.forgetPushToken(u("ab"));
    for (const PairedDevice& d : devices.devices()) {
        EXPECT_FALSE(d.pushToken);
        EXPECT_TRUE(d.pushEnvironment);
    }
}

// One unreadable record must not cost the others their pairing, nor be lost on the next save.
TEST(LinkDevices, ABadRecordIsKeptAndTheRestLoad)
{
    const QString path = devicesFile("bad-record");
    LinkDevices first(path);
    first.pair(u("Good"), u("ios"), u("1"), test::kNow);
    QJsonArray array = storedArray(path);
    const QJsonObject broken{{u("id"), u("X")}, {u("pairedAt"), u("2025-03-01T10:00:00.500Z")}};
    array.append(broken);
    test::writeFile(path, QJsonDocument(array).toJson());

    LinkDevices loaded(path);
    ASSERT_EQ(loaded.devices().size(), 1u);
    EXPECT_EQ(loaded.devices().front().name, u("Good"));
    loaded.pair(u("New"), u("ios"), u("1"), test::kNow);
    const QJsonArray saved = storedArray(path);
    ASSERT_EQ(saved.size(), 3);
    EXPECT_TRUE(saved.contains(broken));
}

// A second damaged list in the same second is set aside too, under a name of its own; the
// names of the coming minute are taken beforehand, so the clock cannot pass the collision.
TEST(LinkDevices, TwoDamagedFilesOfOneSecondAreBothSetAside)
{
    const QString path = devicesFile("corrupt-twice");
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int second = 0; second < 60; ++second)
        test::writeFile(corruptName(path, now.addSecs(second), 1), "set aside earlier");
    for (const QByteArray& damaged : {QByteArray("[{\"id\": "), QByteArray("{}")}) {
        test::writeFile(path, damaged);
        LinkDevices devices(path);
        EXPECT_FALSE(QFileInfo::exists(path)) << damaged.constData() << " is set aside";
        devices.pair(u("P"), u("ios"), u("1"), test::kNow);
        EXPECT_EQ(storedArray(path).size(), 1) << "a list that was set aside is written anew";
        QFile::remove(path);
    }
    QStringList kept;
    for (const QString& name : QDir(QFileInfo(path).absolutePath()).entryList({u("devices.json.corrupt-*")}))
        kept << QString::fromUtf8(test::readFile(QFileInfo(path).absoluteDir().filePath(name)));
    EXPECT_EQ(kept.size(), 62);
    EXPECT_TRUE(kept.contains(u("[{\"id\": ")));
    EXPECT_TRUE(kept.contains(u("{}")));
}

TEST(LinkDevices, AFileThatCannotBeReadIsMovedAsideBeforeAnySave)
{
    const QString path = devicesFile("corrupt");
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeFile(path, "[{\"id\": ");
    LinkDevices devices(path);
    EXPECT_TRUE(devices.devices().empty());
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({u("devices.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(QFileInfo(path).absoluteDir().filePath(aside.first())), QByteArray("[{\"id\": "));
    devices.pair(u("P"), u("ios"), u("1"), test::kNow);
    EXPECT_EQ(storedArray(path).size(), 1);
}
