/*
 * Pins down how a skill's Markdown file becomes the fields a menu shows: name, description,
 * argument hint and whether the user may call it. The table feeds texts to fromText, the next test
 * looks at the front matter split on its own, and the last one goes through load with real files,
 * where a folder, a pipe, a missing file or bytes that are not UTF-8 give no document.
 */
#include "agents/catalogue/SkillDocument.h"

#include "AgentsTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {
namespace skilldocument {

struct DocumentCase {
    const char* what;
    const char* text;
    // No value means the front matter has no name key, while an empty string means a name key with
    // nothing after it; the two must stay apart.
    std::optional<QString> name;
    const char* description;
    const char* hint;
    bool invocable;
};

TEST(SkillDocumentTest, ReadsTheFieldsTheMenuNeeds)
{
    // Folded lines are joined by a blank, so "one", "" and "two" end up with two blanks between
    // the words. A bare > or | opens a block, but |- is stored as the text itself and its indented
    // line is skipped. A description key without a value still counts as given, so the body is not
    // used in its place.
    const std::vector<DocumentCase> cases{
        {"no front matter: first paragraph after headings", "# Title\n\n## Sub\nFirst line\nsecond line\n\nNext para",
         std::nullopt, "First line second line", "", true},
        {"never closed: the --- line starts the paragraph", "---\nname: x\ndescription: d\n", std::nullopt,
         "--- name: x description: d", "", true},
        {"keys ignore letter case", "---\nNAME: Deploy\nDescription: Ships it\n---\nbody", u("Deploy"), "Ships it", "",
         true},
        {"folded block", "---\ndescription: >\n  one\n  two\nname: n\n---\n", u("n"), "one two", "", true},
        {"literal block", "---\ndescription: |\n  one\n  two\n---\n", std::nullopt, "one\ntwo", "", true},
        {"literal block keeps an empty line", "---\ndescription: |\n  one\n\n  two\n---\n", std::nullopt, "one\n\ntwo",
         "", true},
        {"folded block puts two spaces", "---\ndescription: >\n  one\n\n  two\n---\n", std::nullopt, "one  two", "",
         true},
        {"|- is a plain value", "---\ndescription: |-\n  one\n---\n", std::nullopt, "|-", "", true},
        {"double quotes lose one pair only", "---\ndescription: \"a \\\" b\"\n---\n", std::nullopt, "a \\\" b", "", true},
        {"single quotes", "---\ndescription: 'it''s'\n---\n", std::nullopt, "it''s", "", true},
        {"a quote at one end stays", "---\ndescription: \"open\n---\n", std::nullopt, "\"open", "", true},
        {"empty description does not take the body", "---\ndescription:\n---\nBody text", std::nullopt, "", "", true},
        {"empty name is kept", "---\nname:\n---\n", u(""), "", "", true},
        {"a colon in the value stays", "---\nargument-hint: <file>:word\n---\n", std::nullopt, "", "<file>:word", true},
        {"indented line outside a block is ignored", "---\n  description: hidden\n---\nBody", std::nullopt, "Body", "",
         true},
        {"space before the colon matches nothing", "---\ndescription : x\n---\nBody", std::nullopt, "Body", "", true},
        {"later key wins", "---\ndescription: a\ndescription: b\n---\n", std::nullopt, "b", "", true},
        {"user-invocable False", "---\nuser-invocable: False\n---\n", std::nullopt, "", "", false},
        {"user-invocable 0", "---\nuser-invocable: 0\n---\n", std::nullopt, "", "", false},
        {"user-invocable quoted off", "---\nuser-invocable: 'off'\n---\n", std::nullopt, "", "", false},
        {"user-invocable no", "---\nuser-invocable: no\n---\n", std::nullopt, "", "", false},
        {"user-invocable nope", "---\nuser-invocable: nope\n---\n", std::nullopt, "", "", true},
        {"CRLF: each line followed by an empty one", "# Head\r\nFirst\r\nSecond\r\n", std::nullopt, "First", "", true},
        {"CRLF front matter still closes", "---\r\nname: crlf\r\n---\r\nBody\r\n", u("crlf"), "Body", "", true},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SkillDocument document = SkillDocument::fromText(u(c.text));
        EXPECT_EQ(document.name, c.name);
        EXPECT_EQ(document.description, u(c.description));
        EXPECT_EQ(document.argumentHint, u(c.hint));
        EXPECT_EQ(document.userInvocable, c.invocable);
    }
}

TEST(SkillDocumentTest, BlockEndsAtTheNextKeyWhichIsStillRead)
{
    // The unindented argument-hint line both closes the folded description and counts as a key of
    // its own, so it must not be swallowed when the block ends.
    const auto front = SkillDocument::frontMatter(u("---\ndescription: >\n  a\n  b\nargument-hint: [x]\n---\nrest\nmore"));
    EXPECT_EQ(front.fields.at(u("description")), u("a b"));
    EXPECT_EQ(front.fields.at(u("argument-hint")), u("[x]"));
    EXPECT_EQ(front.body, u("rest\nmore"));
    // The closing --- may be the last thing in the text, without a line break; the body is then
    // empty.
    EXPECT_EQ(SkillDocument::frontMatter(u("---\nk: v\n---")).body, QString());
}

TEST(SkillDocumentTest, LoadsOnlyReadableUtf8RegularFiles)
{
    const QString folder = makeTempDir(QStringLiteral("skilldoc"));
    const QString good = folder + QStringLiteral("/SKILL.md");
    writeFile(good, "---\nname: ok\ndescription: Fine\n---\n");
    const auto loaded = SkillDocument::load(good);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->description, u("Fine"));

    const QString latin1 = folder + QStringLiteral("/latin1.md");
    // The byte E9 opens a three-byte sequence in UTF-8, but a line break follows it, so the text
    // cannot be decoded.
    writeFile(latin1, "description: caf\xe9\n");
    EXPECT_FALSE(SkillDocument::load(latin1));
    EXPECT_FALSE(SkillDocument::load(folder + QStringLiteral("/missing.md")));
    EXPECT_FALSE(SkillDocument::load(folder));

    // A pipe planted under the name must not hang the reader.
    const QString pipe = folder + QStringLiteral("/pipe.md");
    // Opening a pipe for reading normally blocks until something opens it for writing, and no
    // writer exists here, so a plain blocking open would stall the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(SkillDocument::load(pipe));
}

} // namespace skilldocument
} // namespace orvane::test
