#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

using namespace orvane::test;

namespace {

// The keys stored in checks (`textKey("...")`) and the texts shown at once (`uiText("...")`).
QStringList readinessKeys()
{
    QStringList keys = uiTextKeys(QStringLiteral("src/readiness"));
    const QDir sources(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/src/readiness"));
    static const QRegularExpression call(QStringLiteral(R"re((?:textKey|countedText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    for (QDirIterator it(sources.path(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(text); match.hasNext();) {
            QString key;
            const QString literals = match.next().captured(1);
            for (auto part = literal.globalMatch(literals); part.hasNext();)
                key += part.next().captured(1);
            keys.append(key.replace(QStringLiteral("\\\""), QStringLiteral("\"")));
        }
    }
    keys.removeDuplicates();
    return keys;
}

} // namespace

TEST(ReadinessTextsTest, EveryTextHasUkrainianAndRussian)
{
    const QStringList keys = readinessKeys();
    ASSERT_GE(keys.size(), 5);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/readiness_%1.qm").arg(QString::fromLatin1(language)), keys)
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  "")
            << language;
}

TEST(ReadinessTextsTest, TextsThatNameMacThingsHaveALinuxWording)
{
    static const QRegularExpression mac(QStringLiteral(R"(\bMac\b|macOS|Homebrew|Finder|Apple|System Settings)"));
    QStringList named;
    for (const QString& key : readinessKeys()) {
        if (mac.match(key).hasMatch())
            named.append(key);
    }
    ASSERT_FALSE(named.isEmpty());
    EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/readiness_en.qm"), named).join(QLatin1Char('\n')).toStdString(), "");
}

// The control that shows a file reads as the desktop's own file viewer is called.
TEST(ReadinessTextsTest, TheRevealControlNamesTheFilesViewer)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/readiness_en.qm")));
    EXPECT_EQ(english.translate("orvane", "Reveal in Finder"), QStringLiteral("Show in Files"));
}
