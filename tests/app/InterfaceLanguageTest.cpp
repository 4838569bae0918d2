/*
 * Checks how the interface language is chosen, loaded, handed to a relaunched copy and worded. The
 * first tests go from a choice and the system's list to a code, from the code to its tables, and
 * from activation to the texts uiText gives. The relaunch tests send arguments on a round trip and
 * start a stub program. The last two look for conflicts in the translation sources and for Mac
 * wording in English. The active language is process-wide state, so the order of activations
 * matters.
 */
#include "support/TestSupport.h"

#include "app/InterfaceLanguage.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace orvane;
using app::InterfaceLanguage;

namespace {

TEST(InterfaceLanguage, CodeOfAChoice)
{
    // An explicit choice ignores the system's list. System passes over languages without a
    // translation: de-DE, uk-UA gives uk, and de-DE alone falls back to en.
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

    // Nothing earlier in the process may have left another language active.
    EXPECT_EQ(InterfaceLanguage::activeCode(), QStringLiteral("en"));
    InterfaceLanguage::activate(AppLanguage::Uk);
    EXPECT_EQ(InterfaceLanguage::activeCode(), QStringLiteral("uk"));
    EXPECT_GE(InterfaceLanguage::installedTables(), uk.size());
    EXPECT_EQ(uiText("New Chat"), QStringLiteral("Новий чат"));
    // Another area's table is in too.
    EXPECT_EQ(uiText("Close"), QStringLiteral("Закрити"));
    // Activation also sets the default QLocale, which rules how numbers and dates are formatted.
    EXPECT_EQ(QLocale().name(), QStringLiteral("uk_UA"));

    // The menu's noun and the buttons' verb.
    EXPECT_EQ(QCoreApplication::translate("menu bar", "&Edit"), QStringLiteral("&Редагування"));
    EXPECT_EQ(uiText("Edit"), QStringLiteral("Змінити"));

    InterfaceLanguage::activate(AppLanguage::Ru);
    EXPECT_EQ(uiText("New Chat"), QStringLiteral("Новый чат"));
    InterfaceLanguage::activate(AppLanguage::En);
    EXPECT_EQ(uiText("New Chat"), QStringLiteral("New Chat"));
    // English has a table of its own, so a source text may show as different words.
    EXPECT_EQ(uiText("Reveal in Finder"), QStringLiteral("Show in Files"));
    // The exact count shows that the Ukrainian and Russian tables were taken out again and did not
    // pile up.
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
    // Linux process ids stay far below this number, so there is no predecessor and the wait
    // succeeds. The test's own process is still running, so the second wait must give up at its
    // limit.
    EXPECT_TRUE(InterfaceLanguage::waitForPredecessor(999'999'999, 100));
    EXPECT_FALSE(InterfaceLanguage::waitForPredecessor(QCoreApplication::applicationPid(), 100));
}

TEST(InterfaceLanguage, SuccessorStartsOnceOrThisCopyStays)
{
    const QString folder = test::makeTempDir(QStringLiteral("relaunch"));
    const QString log = folder + QStringLiteral("/argv.txt");
    const QString stub = folder + QStringLiteral("/orvane");
    // The stub joins its arguments into one line and appends it, so a second start would add a
    // line and break the exact comparison below.
    test::writeFile(stub, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(log).toUtf8());
    QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);

    ASSERT_TRUE(InterfaceLanguage::startSuccessor(AppLanguage::Ru, stub));
    // The file exists before its text is written, so the wait goes on until the closing newline.
    ASSERT_TRUE(test::waitFor("the successor to record its arguments", [&] { return QFile::exists(log) && test::readFile(log).endsWith('\n'); }));
    EXPECT_EQ(QString::fromUtf8(test::readFile(log)),
              QStringLiteral("--interface-language ru --after-pid %1\n").arg(QCoreApplication::applicationPid()));

    // A program that cannot be started must give false, so the caller can tell that no successor
    // took over.
    EXPECT_FALSE(InterfaceLanguage::startSuccessor(AppLanguage::Ru, folder + QStringLiteral("/missing")));
}

// The tables share one context, so a key two tables translate apart shows whichever table
// was loaded last, in every place that uses the key: each language gives a key one meaning.
TEST(InterfaceLanguage, EveryTableGivesAKeyTheSameTranslation)
{
    for (const QString& language : {QStringLiteral("uk"), QStringLiteral("ru"), QStringLiteral("en")}) {
        // Key (context, source and disambiguation) → its translations → the tables giving each.
        std::map<QString, std::map<QString, std::set<QString>>> given;
        // Reads the .ts sources and not the built tables, since they hold context, comment and
        // plural forms as plain XML. For uk it takes each file ending in _uk.ts at any depth.
        QDirIterator files(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/src"),
                           {QStringLiteral("*_") + language + QStringLiteral(".ts")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int tables = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++tables;
            QXmlStreamReader xml(&file);
            QString context, source, comment;
            QStringList forms;
            bool plural = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("name")) {
                    context = xml.readElementText();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("message")) {
                    // Cleared for each message, because a message may have no comment and would
                    // otherwise keep the one before it. The context stays, as it covers the
                    // messages that follow it.
                    source.clear();
                    comment.clear();
                    forms.clear();
                    plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
                } else if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
                    source = xml.readElementText();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("comment")) {
                    comment = xml.readElementText();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                    forms.append(xml.readElementText());
                } else if (xml.isStartElement() && xml.name() == QLatin1String("translation") && !plural) {
                    // Plural messages are kept out: their translation holds numerusform elements,
                    // and readElementText raises an error on child elements.
                    forms.append(xml.readElementText());
                } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                    // A plural whose forms are all alike reads as the plain text.
                    forms.removeDuplicates();
                    // The forms a, b, b become "a | b", so a plural entry compares as one string.
                    const QString meaning = forms.join(QStringLiteral(" | "));
                    // An empty translation is skipped, as it gives the key no meaning to compare.
                    // The unit separator keeps the parts of the key apart, so ab with c differs
                    // from a with bc.
                    if (!meaning.trimmed().isEmpty())
                        given[context + QLatin1Char('\x1f') + source + QLatin1Char('\x1f') + comment][meaning].insert(QFileInfo(file).fileName());
                }
            }
            // A parse error also ends the loop above, so without this check a broken table would
            // count as read in full.
            ASSERT_FALSE(xml.hasError()) << file.fileName().toStdString() << ": " << xml.errorString().toStdString();
        }
        // Guards against an empty pass: with a wrong source folder no file is found and no
        // conflict could show.
        EXPECT_GT(tables, 10) << language.toStdString();
        QStringList apart;
        for (const auto& [key, meanings] : given) {
            // Many tables may give a key, as long as they agree on one meaning.
            if (meanings.size() < 2)
                continue;
            QStringList each;
            for (const auto& [meaning, from] : meanings)
                each.append(meaning + QStringLiteral(" (") + QStringList(from.begin(), from.end()).join(QStringLiteral(", ")) + QLatin1Char(')'));
            apart.append(QString(key).replace(QLatin1Char('\x1f'), QLatin1Char('/')) + QStringLiteral(": ") + each.join(QStringLiteral("; ")));
        }
        EXPECT_EQ(apart.join(QLatin1Char('\n')).toStdString(), "") << language.toStdString();
    }
}

} // namespace

// Linux has no Mac: in English, no text the user can see names one.
TEST(InterfaceLanguage, NoEnglishTextNamesAMac)
{
    InterfaceLanguage::activate(AppLanguage::En);
    // Matches Mac and Macs as whole words with a capital M, so Machine and macOS pass.
    const QRegularExpression mac(QStringLiteral("\\bMacs?\\b"));
    QStringList named;
    for (const QString& key : test::uiTextKeys(QStringLiteral("src"))) {
        // A source text may name a Mac if its English wording does not; what is shown counts.
        if (key.contains(mac) && uiText(key.toUtf8().constData()).contains(mac))
            named.append(key);
    }
    EXPECT_EQ(named.join(QLatin1Char('\n')).toStdString(), "");
}
