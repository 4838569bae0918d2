/*
 * Collects the keys of the uiText calls in the agents sources by pattern and looks each one up in
 * the Ukrainian and Russian tables built into the program's resources.
 */
#include "AgentsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the agents area has its Ukrainian and Russian wording.
TEST(AgentsTexts, TablesAreComplete)
{
    const QDir sources(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/src/agents"));
    ASSERT_TRUE(sources.exists());
    // A key may be written as adjacent literals.
    const QRegularExpression call(QStringLiteral(R"re(uiText\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList keys;
    // Takes only .cpp files directly in the folder; keys in headers or subfolders are not checked.
    for (const QString& name : sources.entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
        QFile file(sources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Adjacent literals are joined as the compiler would join them, so "ab" "cd" is looked up
        // as abcd.
        for (auto it = call.globalMatch(text); it.hasNext();) {
            QString key;
            const QString literals = it.next().captured(1);
            for (auto part = literal.globalMatch(literals); part.hasNext();)
                key += part.next().captured(1);
            keys.append(key);
        }
    }
    // Guards against a pattern that no longer matches: with no keys the loops below would pass
    // without checking anything.
    ASSERT_GE(keys.size(), 8);
    for (const char* language : {"uk", "ru"}) {
        QTranslator table;
        ASSERT_TRUE(table.load(QStringLiteral(":/i18n/agents_%1.qm").arg(QString::fromLatin1(language))));
        // translate() gives an empty text for a key the table lacks.
        for (const QString& key : keys)
            EXPECT_FALSE(table.translate("orvane", key.toUtf8().constData()).isEmpty()) << language << ": " << key.toStdString();
    }
}

} // namespace
} // namespace orvane::test
