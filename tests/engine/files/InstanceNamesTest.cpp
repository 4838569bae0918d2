#include "engine/files/InstanceNames.h"
#include "EngineTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct NameCase {
    QString name;
    QString slug;
};

// The table the engine's script tests read too; its escapes are those its header names.
QString unescaped(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral(R"(\\(?:U([0-9A-Fa-f]{8})|u([0-9A-Fa-f]{4})|([trn])))"));
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        if (m.hasCaptured(3)) {
            out += m.captured(3) == u"t" ? u'\t' : m.captured(3) == u"r" ? u'\r' : u'\n';
        } else {
            const char32_t character = (m.hasCaptured(1) ? m.captured(1) : m.captured(2)).toUInt(nullptr, 16);
            out += QString::fromUcs4(&character, 1);
        }
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

std::vector<NameCase> tableCases()
{
    QFile file(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/folder-names.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<NameCase> cases;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2)
            cases.push_back({unescaped(fields[0]), fields[1]});
        else
            ADD_FAILURE() << "not a case of the table: " << line.toStdString();
    }
    return cases;
}

TEST(InstanceNames, SlugsFollowTheSharedTableOfFolderNames)
{
    const std::vector<NameCase> cases = tableCases();
    ASSERT_GE(cases.size(), 30u);
    for (const NameCase& c : cases)
        EXPECT_EQ(InstanceNames::folderSlug(QStringLiteral("/x/") + c.name).toStdString(), c.slug.toStdString()) << c.name.toStdString();
}

// Every form the engine names an instance by, over the same folders: what the application
// computes is what the engine's scripts find.
TEST(InstanceNames, TheEngineNamesEveryFolderOfTheTableAsTheApplicationDoes)
{
    const std::vector<NameCase> cases = tableCases();
    ASSERT_FALSE(cases.empty());
    const QString root = test::makeTempDir(QStringLiteral("named folders"));
    QStringList paths;
    for (const NameCase& c : cases) {
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/") + c.name)) << c.name.toStdString();
        paths.append(root + QStringLiteral("/") + c.name);
    }
    for (const char* form : {"engine_instance_name", "instance_name"}) {
        // One shell for all folders; each answer ends in a NUL.
        const CommandResult r = test::runOffMain(
            {.script = QStringLiteral("bash -c 'source \"$1\"; f=\"$2\"; shift 2; for p in \"$@\"; do \"$f\" \"$p\" || echo failed; "
                                     "printf \"\\0\"; done' qv \"$@\""),
             .args = QStringList{test::engineRoot() + QStringLiteral("/lib/engine-common.sh"), QString::fromLatin1(form)} + paths,
             .timeout = 120});
        ASSERT_EQ(r.exitCode, 0) << r.stderr.toStdString();
        QStringList names = r.stdout.split(QChar(0));
        ASSERT_EQ(names.size(), paths.size() + 1) << form;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(names[i].toStdString(), InstanceNames::instanceName(paths[i]).toStdString()) << form << " of " << cases[size_t(i)].name.toStdString();
            EXPECT_TRUE(names[i].startsWith(cases[size_t(i)].slug + QStringLiteral("-"))) << form << " of " << cases[size_t(i)].name.toStdString();
        }
    }
}

} // namespace
} // namespace orvane
