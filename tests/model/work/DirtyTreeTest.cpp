/*
 * Checks how a report on uncommitted changes is read, summarised and answered. decode turns text
 * output into a DirtyTree, whose file statuses and total then yield change kinds, a partly staged
 * answer, a default commit message and a short file list. The last test turns the user's choice,
 * keep or commit, into environment variables. kReport feeds the decoding tests, while tree()
 * builds values directly, so most summary tests do not depend on decode.
 */
#include "model/work/DirtyTree.h"
#include "model/work/DirtyTreeChoice.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The total is 5 but only four files are listed, so a test can tell the reported total from the
// length of the list. The space in " M" is part of the two-character status and must survive
// decoding.
const QString kReport = QStringLiteral(
    R"({"dirty":true,"unborn":false,"head":"abc","branch":"main","digest":"d1","author":"Me <me@x>",)"
    R"("keep_possible":true,"total":5,"files":[{"xy":" M","path":"docs/intro.md"},{"xy":"??","path":"README.md"},)"
    R"({"xy":"A ","path":"assets/logo.png"},{"xy":"M ","path":"x.c"}]})");

// Sets only the fields that the summaries under test need; the rest keep their defaults. The total
// is passed separately from the files so that a case can make the two disagree.
DirtyTree tree(std::vector<std::pair<const char*, const char*>> files, int total, bool unborn = false)
{
    DirtyTree t;
    t.unborn = unborn;
    t.total = total;
    for (const auto& [xy, path] : files)
        t.files.push_back({QString::fromUtf8(xy), QString::fromUtf8(path)});
    return t;
}

} // namespace

TEST(DirtyTree, DecodesTheLastNonEmptyLine)
{
    // The report is followed by an empty line and one of spaces only, so decode has to skip blank
    // lines from the end, not just a final line break.
    const auto t = DirtyTree::decode(QStringLiteral("checking…\r\nstill checking\n\n") + kReport
                                     + QStringLiteral("\n  \n"));
    ASSERT_TRUE(t.has_value());
    EXPECT_TRUE(t->dirty);
    EXPECT_FALSE(t->unborn);
    EXPECT_EQ(t->head, QStringLiteral("abc"));
    EXPECT_EQ(t->digest, QStringLiteral("d1"));
    EXPECT_EQ(t->author, QStringLiteral("Me <me@x>"));
    EXPECT_TRUE(t->keepPossible);
    EXPECT_EQ(t->total, 5);
    ASSERT_EQ(t->files.size(), 4u);
    EXPECT_EQ(t->files[0].xy, QStringLiteral(" M"));
    EXPECT_EQ(t->files[0].identity(), QStringLiteral(" Mdocs/intro.md"));

    // A line of other text after the report: no report.
    EXPECT_FALSE(DirtyTree::decode(kReport + QStringLiteral("\ndone")));
    EXPECT_FALSE(DirtyTree::decode(QString()));
    EXPECT_FALSE(DirtyTree::decode(QStringLiteral(" \n\r\n ")));
}

TEST(DirtyTree, ReadsEveryKeyButAuthorStrictly)
{
    // Each case swaps one piece of kReport for another and says whether the result still decodes.
    // Only author may be missing or null; a number there is still refused. The total must be a
    // whole number that fits: 5.5 has a fraction, and 1e20 is beyond even a 64-bit integer.
    struct Case {
        const char* from;
        const char* to;
        bool ok;
    } cases[] = {
        {R"("author":"Me <me@x>",)", "", true},
        {R"("author":"Me <me@x>",)", R"("author":null,)", true},
        {R"("author":"Me <me@x>",)", R"("author":1,)", false},
        {R"("keep_possible":true,)", "", false},
        {R"("keep_possible":true,)", R"("keepPossible":true,)", false},
        {R"("total":5)", R"("total":"5")", false},
        {R"("total":5)", R"("total":5.5)", false},
        {R"("total":5)", R"("total":1e20)", false},
        {R"("dirty":true)", R"("dirty":1)", false},
        {R"("branch":"main")", R"("branch":null)", false},
        {R"({"xy":"??","path":"README.md"})", R"({"xy":"??"})", false},
        {R"({"xy":"??","path":"README.md"})", R"({"xy":null,"path":"README.md"})", false},
    };
    for (const auto& c : cases) {
        QString text = kReport;
        // Guards the table itself: if the piece were not in kReport, replace would change nothing
        // and a case that expects success could pass without testing anything.
        ASSERT_TRUE(text.contains(QString::fromUtf8(c.from))) << c.from;
        text.replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        const auto t = DirtyTree::decode(text);
        EXPECT_EQ(t.has_value(), c.ok) << c.to;
        // A null author reads as no value, not as an empty string.
        if (t && QString::fromUtf8(c.to).startsWith(QLatin1String("\"author\"")))
            EXPECT_FALSE(t->author);
    }
    // Valid JSON that is not an object gives no report, and neither does an object that is cut
    // off.
    EXPECT_FALSE(DirtyTree::decode(QStringLiteral("[1,2]")));
    EXPECT_FALSE(DirtyTree::decode(QStringLiteral("{\"dirty\":true")));
}

TEST(DirtyTree, ChangeKinds)
{
    using K = DirtyTree::ChangeKind;
    // The order of the checks shows where two kinds could apply. Conflict pairs come first, so AA
    // and DD are not an addition and a deletion. A rename wins over a deletion in RD, and a
    // deletion over a change in MD. Untracked needs both question marks: a single one falls back
    // to Changed, as do an empty status and "!!".
    struct Case {
        const char* xy;
        K kind;
    } cases[] = {
        {" M", K::Changed},   {"M ", K::Changed},    {"MM", K::Changed},    {"", K::Changed},
        {" D", K::Deleted},   {"MD", K::Deleted},    {"D ", K::Deleted},    {"R ", K::Renamed},
        {"C ", K::Renamed},   {"RD", K::Renamed},    {"UU", K::Conflicted}, {"AU", K::Conflicted},
        {"UD", K::Conflicted}, {"AA", K::Conflicted}, {"DD", K::Conflicted}, {"??", K::Untracked},
        {"AM", K::Added},     {"A", K::Added},       {"!!", K::Changed},    {"?", K::Changed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirtyTree::changeKind(QString::fromUtf8(c.xy)), c.kind) << '"' << c.xy << '"';
    EXPECT_EQ(changeMark(K::Untracked), QStringLiteral("+"));
    EXPECT_EQ(changeMark(K::Conflicted), QStringLiteral("!"));
    EXPECT_EQ(changeMark(K::Renamed), QStringLiteral("R"));
}

TEST(DirtyTree, PartlyStaged)
{
    // The first status column is the staged side, so "M " is staged and " M" is not. The answer is
    // true only for a mix: all staged, none staged and no files each give false.
    EXPECT_TRUE(tree({{"M ", "a"}, {" M", "b"}}, 2).partlyStaged());
    EXPECT_FALSE(tree({{"M ", "a"}, {"A ", "b"}}, 2).partlyStaged());
    EXPECT_FALSE(tree({{" M", "a"}, {"??", "b"}}, 2).partlyStaged());
    // An empty status counts as not staged, so beside a staged rename it makes a mix.
    EXPECT_TRUE(tree({{"", "a"}, {"R ", "b"}}, 2).partlyStaged());
    EXPECT_FALSE(tree({}, 0).partlyStaged());
}

TEST(DirtyTree, DefaultCommitMessage)
{
    // The message names the first three files without their folders. The count is the total less
    // the names shown, 5 - 3 = 2, so it covers x.c and the file that the report did not list.
    EXPECT_EQ(DirtyTree::decode(kReport)->defaultCommitMessage(), QStringLiteral("WIP: intro.md, README.md, logo.png +2"));
    // With no commit yet, the fixed text wins over the file names.
    EXPECT_EQ(tree({{"M ", "a/b.txt"}}, 1, true).defaultCommitMessage(), QStringLiteral("Initial commit"));
    // Without a listed file there is no name to show, so the total of 3 is not used either.
    EXPECT_EQ(tree({}, 3).defaultCommitMessage(), QStringLiteral("Work in progress"));
    // A folder path ends in a slash; its name is the part before it, not the empty text after it.
    EXPECT_EQ(tree({{"M ", "src/a.c"}, {"??", "build/"}}, 2).defaultCommitMessage(), QStringLiteral("WIP: a.c, build"));
    // A total lower than the list (the engine's count is what it is) adds no count.
    EXPECT_EQ(tree({{"M ", "a"}, {"M ", "b"}}, 1).defaultCommitMessage(), QStringLiteral("WIP: a, b"));
    // The count is written as plain digits, without group separators: 1000000 - 1 gives 999999.
    EXPECT_EQ(tree({{"M ", "a"}}, 1000000).defaultCommitMessage(), QStringLiteral("WIP: a +999999"));
}

TEST(DirtyTree, FileLines)
{
    std::vector<std::pair<const char*, const char*>> ten;
    static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (const char* name : names)
        ten.emplace_back(" M", name);
    // Each line is a mark, two spaces and the path. The closing count is the total less the lines
    // shown: ten files with a limit of 8 leave 10 - 8 = 2. When nothing is left over there is no
    // closing line and no trailing line break, and a limit of zero leaves only the count.
    const struct {
        const char* name;
        DirtyTree tree;
        int limit;
        QString expected;
    } rows[] = {
        {"nothing", tree({}, 0), 8, ""},
        {"all three", tree({{"??", "new.txt"}, {"UU", "both.c"}, {"R ", "moved.c"}}, 3), 8,
         "+  new.txt\n!  both.c\nR  moved.c"},
        {"ten of ten", tree(ten, 10), 8, "M  a\nM  b\nM  c\nM  d\nM  e\nM  f\nM  g\nM  h\nand 2 more"},
        // The engine listed only three: the seven unlisted are counted, not 10 - 8.
        {"three of ten listed", tree({{"A ", "x"}, {" D", "y"}, {"AA", "z"}}, 10), 8, "A  x\nD  y\n!  z\nand 7 more"},
        {"none listed", tree({}, 4), 8, "and 4 more"},
        {"exactly the limit", tree({{" M", "p"}, {" M", "q"}}, 2), 2, "M  p\nM  q"},
        {"limit zero", tree({{" M", "p"}}, 1), 0, "and 1 more"},
        // A path is text: nothing in it is read.
        {"hostile path", tree({{" M", "<b>%1 & %@</b>"}}, 1), 8, "M  <b>%1 & %@</b>"},
    };
    // The path with %1 also guards against building lines with chained QString::arg calls, where a
    // later call would replace a marker that came from the path.
    for (const auto& row : rows)
        EXPECT_EQ(row.tree.fileLines(row.limit), row.expected) << row.name;
}

TEST(DirtyTreeChoice, Environment)
{
    using Env = QMap<QString, QString>;
    // Keeping the changes needs a single variable, with no digest or message.
    EXPECT_EQ(DirtyTreeChoice{DirtyTreeChoice::Keep{}}.environment(), (Env{{"SUPERVISOR_DIRTY", "keep"}}));
    // Only the ends of the message are trimmed. The semicolon and $HOME stay as typed, because the
    // message travels as the value of a variable and is not expanded here.
    EXPECT_EQ(
        (DirtyTreeChoice{DirtyTreeChoice::Commit{QStringLiteral("\n Fix it; rm -rf $HOME \n"), QStringLiteral("d1")}}
             .environment()),
        (Env{{"SUPERVISOR_DIRTY", "commit"},
             {"SUPERVISOR_DIRTY_DIGEST", "d1"},
             {"SUPERVISOR_COMMIT_MESSAGE", "Fix it; rm -rf $HOME"}}));
    // Expected for both a blank message and one with a NUL: the message variable is absent rather
    // than empty, while the digest is still sent.
    const Env withoutMessage{{"SUPERVISOR_DIRTY", "commit"}, {"SUPERVISOR_DIRTY_DIGEST", "d1"}};
    EXPECT_EQ((DirtyTreeChoice{DirtyTreeChoice::Commit{QStringLiteral(" \n\t"), QStringLiteral("d1")}}.environment()),
              withoutMessage);
    // An environment value cannot carry a NUL: such a message is left out rather than cut short.
    EXPECT_EQ((DirtyTreeChoice{DirtyTreeChoice::Commit{QStringLiteral("safe") + QChar(u'\0') + QStringLiteral("rest"),
                                                       QStringLiteral("d1")}}
                   .environment()),
              withoutMessage);

    // The digest takes part in comparison, so the same message for two states of the tree makes
    // two different choices.
    EXPECT_NE((DirtyTreeChoice{DirtyTreeChoice::Commit{QStringLiteral("a"), QStringLiteral("d1")}}),
              (DirtyTreeChoice{DirtyTreeChoice::Commit{QStringLiteral("a"), QStringLiteral("d2")}}));
}
