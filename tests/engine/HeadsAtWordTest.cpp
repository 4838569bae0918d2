// A subject or title cut at a word, by the application and by the engine, over one table
// (tests/fixtures/heads-at-word.txt): both count user-perceived characters, so neither leaves
// a letter without its accent, and both end at the same word.

#include "base/UserCharacters.h"

#include "EngineTestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// One row of the table: the limit in user-perceived characters, the text to cut, and the head
// expected from both sides.
struct HeadCase {
    qsizetype count = 0;
    QString text;
    QString head;
};

QString unescaped(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral(R"(\\U([0-9A-Fa-f]{8})|\\u([0-9A-Fa-f]{4}))"));
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        // Group 1 is the eight-digit form, group 2 the four-digit one; a match has exactly one of
        // them.
        const char32_t character = (m.hasCaptured(1) ? m.captured(1) : m.captured(2)).toUInt(nullptr, 16);
        // A character above U+FFFF becomes two QChar units, so \U0001F44D adds 2 to the length of
        // the string.
        out += QString::fromUcs4(&character, 1);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// An unreadable file gives an empty list, which both tests turn into a failure before they loop.
std::vector<HeadCase> tableCases()
{
    QFile file(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/heads-at-word.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<HeadCase> cases;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Split before unescaping, so an escaped tab inside a text does not count as a separator.
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 3)
            cases.push_back({fields[0].toLongLong(), unescaped(fields[1]), unescaped(fields[2])});
        else
            ADD_FAILURE() << "not a case of the table: " << line.toStdString();
    }
    return cases;
}

TEST(HeadsAtWord, TheApplicationCutsTheSharedTable)
{
    const std::vector<HeadCase> cases = tableCases();
    ASSERT_GE(cases.size(), 15u);
    for (const HeadCase& c : cases)
        EXPECT_EQ(UserCharacters::headAtWord(c.text, c.count).toStdString(), c.head.toStdString()) << c.text.toStdString();
}

TEST(HeadsAtWord, TheEngineCutsTheSharedTableAsTheApplicationDoes)
{
    const std::vector<HeadCase> cases = tableCases();
    ASSERT_FALSE(cases.empty());
    // The script to source comes first, then a count and a text for each case, which the shell
    // loop takes off in pairs.
    QStringList args{test::engineRoot() + QStringLiteral("/lib/engine-common.sh")};
    for (const HeadCase& c : cases)
        args << QString::number(c.count) << c.text;
    // One shell for all cases; each head ends in a NUL.
    const CommandResult r = test::runOffMain(
        {.script = QStringLiteral("bash -c 'source \"$1\"; shift; while [ $# -gt 1 ]; do printf \"%s\\n\" \"$2\" | "
                                  "engine_head_at_word \"$1\" | tr -d \"\\n\" || echo failed; printf \"\\0\"; shift 2; done' qv \"$@\""),
         .args = args,
         .timeout = 120});
    ASSERT_EQ(r.exitCode, 0) << r.stderr.toStdString();
    const QStringList heads = r.stdout.split(QChar(0));
    // The NUL after the last head leaves one empty part at the end: 15 cases give 16 parts. A
    // wrong number has to stop the test here, since the loop below indexes the heads by case.
    ASSERT_EQ(heads.size(), qsizetype(cases.size()) + 1);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(heads[qsizetype(i)].toStdString(), cases[i].head.toStdString()) << cases[i].text.toStdString();
}

} // namespace
} // namespace orvane
