#include "support/TestSupport.h"

#include "app/InterfaceLanguage.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvane;
using app::InterfaceLanguage;

namespace {

TEST(InterfaceLanguage, CodeOfAChoice)
{
    const std::vector<std::tuple<AppLanguage, QStringList, QString>> cases{
        {AppLanguage::Uk, {QStringLiteral("en-US")}, QStringLiteral("uk")},
        {AppLanguage::Ru, {}, QStringLiteral("ru")},
        {AppLanguage::En, {QStringLiteral("uk-UA")}, QStringLiteral("en")},
        {AppLanguage::System, {QStringLiteral("de-DE"), QStringLiteral("uk-UA")}, QStringLiteral("uk")},
        {AppLanguage::System, {QStringLiteral("ru_RU")}, QStringLiteral("ru")},
        {AppLanguage::System, {QStringLiteral("de-DE")}, QStringLiteral("en")},
        {AppLanguage::System, {}, QStringLiteral("en")},
    };
    for (const auto& [language, system, code] : cases)
        EXPECT_EQ(InterfaceLanguage::codeFor(language, system), code) << system.join(QLatin1Char(',')).toStdString();
}

TEST(InterfaceLanguage, EveryAreasTablesAreLoaded)
{
    const QStringList en = InterfaceLanguage::tables(QStringLiteral("en"));
    EXPECT_TRUE(en.contains(QStringLiteral(":/i18n/app_shell_en.qm"))) << "the Linux wording of Mac texts";
    for (const QString& path : en)
        EXPECT_TRUE(path.endsWith(QStringLiteral("_en.qm"))) << path.toStdString();
    const QStringList uk = InterfaceLanguage::tables(QStringLiteral("uk"));
    for (const char* table : {":/i18n/app_shell_uk.qm", ":/i18n/core_uk.qm", ":/i18n/kit_uk.qm"})
        EXPECT_TRUE(uk.contains(QString::fromLatin1(table))) << table;
    for (const QString& path : uk)
        EXPECT_TRUE(path.endsWith(QStringLiteral("_uk.qm"))) << path.toStdString();

    EXPECT_EQ(InterfaceLanguage::activeCode(), QStringLiteral("en"));
    InterfaceLanguage::activate(AppLanguage::Uk);
    EXPECT_EQ(InterfaceLanguage::activeCode(), QStringLiteral("uk"));
    EXPECT_GE(InterfaceLanguage::installedTables(), uk.size());
    EXPECT_EQ(uiText("New Chat"), QStringLiteral("Новий чат"));
    // Another area's table is in too.
    EXPECT_EQ(uiText("Close"), QStringLiteral("Закрити"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("uk_UA"));

    InterfaceLanguage::activate(AppLanguage::Ru);
    EXPECT_EQ(uiText("New Chat"), QStringLiteral("Новый чат"));
    InterfaceLanguage::activate(AppLanguage::En);
    EXPECT_EQ(uiText("New Chat"), QStringLiteral("New Chat"));
    EXPECT_EQ(uiText("Reveal in Finder"), QStringLiteral("Show in Files"));
    EXPECT_EQ(InterfaceLanguage::installedTables(), int(en.size()));
}

TEST(InterfaceLanguage, RelaunchArgumentsAreChecked)
{
    const QStringList arguments = InterfaceLanguage::relaunchArguments(AppLanguage::Uk, 4242);
    const auto back = InterfaceLanguage::relaunchIn(QStringList{QStringLiteral("/usr/bin/orvane")} + arguments);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->language, AppLanguage::Uk);
    EXPECT_EQ(back->predecessor, 4242);
    for (const QStringList& bad : {
             QStringList{QStringLiteral("--interface-language"), QStringLiteral("de"), QStringLiteral("--after-pid"), QStringLiteral("1")},
             QStringList{QStringLiteral("--interface-language"), QStringLiteral("uk;rm -rf"), QStringLiteral("--after-pid"), QStringLiteral("1")},
             QStringList{QStringLiteral("--interface-language"), QStringLiteral("uk"), QStringLiteral("--after-pid"), QStringLiteral("x")},
             QStringList{QStringLiteral("--interface-language"), QStringLiteral("uk"), QStringLiteral("--after-pid"), QStringLiteral("-5")},
             QStringList{QStringLiteral("--interface-language"), QStringLiteral("uk")},
             QStringList{QStringLiteral("--after-pid")},
         })
        EXPECT_FALSE(InterfaceLanguage::relaunchIn(bad)) << bad.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(InterfaceLanguage::waitForPredecessor(999'999'999, 100));
    EXPECT_FALSE(InterfaceLanguage::waitForPredecessor(QCoreApplication::applicationPid(), 100));
}

TEST(InterfaceLanguage, SuccessorStartsOnceOrThisCopyStays)
{
    const QString folder = test::makeTempDir(QStringLiteral("relaunch"));
    const QString log = folder + QStringLiteral("/argv.txt");
    const QString stub = folder + QStringLiteral("/orvane");
    test::writeFile(stub, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(log).toUtf8());
    QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);

    ASSERT_TRUE(InterfaceLanguage::startSuccessor(AppLanguage::Ru, stub));
    ASSERT_TRUE(test::waitFor("the successor to record its arguments", [&] { return QFile::exists(log) && test::readFile(log).endsWith('\n'); }));
    EXPECT_EQ(QString::fromUtf8(test::readFile(log)),
              QStringLiteral("--interface-language ru --after-pid %1\n").arg(QCoreApplication::applicationPid()));

    EXPECT_FALSE(InterfaceLanguage::startSuccessor(AppLanguage::Ru, folder + QStringLiteral("/missing")));
}

} // namespace

// Linux has no Mac: in English, no text the user can see names one.
TEST(InterfaceLanguage, NoEnglishTextNamesAMac)
{
    InterfaceLanguage::activate(AppLanguage::En);
    const QRegularExpression mac(QStringLiteral("\\bMacs?\\b"));
    QStringList named;
    for (const QString& key : test::uiTextKeys(QStringLiteral("src"))) {
        if (key.contains(mac) && uiText(key.toUtf8().constData()).contains(mac))
            named.append(key);
    }
    EXPECT_EQ(named.join(QLatin1Char('\n')).toStdString(), "");
}
