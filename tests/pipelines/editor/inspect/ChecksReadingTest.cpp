/*
 * Checks how a validation result becomes what the checks view shows: blocking errors, warnings,
 * guarantees and one line of needed tools. The tests build a PipelineValidation or its parts by
 * hand and pass them through the checksreading functions, with a flag that is true for a Ukrainian
 * interface, then compare the lines that come back. The last test also loads an editing state,
 * because selecting a finding acts on its selection.
 */
#include "pipelines/editor/inspect/ChecksReading.h"

#include "InspectFixtures.h"

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// The Ukrainian half is the English one behind a prefix, so the two differ and a reading in the
// wrong language fails the text comparisons.
PipelineIssue readIssue(const QString& level, const QString& en, std::optional<QString> node = std::nullopt,
                    std::optional<qint64> edge = std::nullopt)
{
    return PipelineIssue{level, u"code"_s, PipelineText{u"уk "_s + en, en}, std::move(node), edge};
}

TEST(ChecksReading, AnEmptyValidationIsAllClearWithNothingElse)
{
    const ChecksContent content = checksreading::checksContent({}, false);
    EXPECT_TRUE(content.allClear());
    EXPECT_TRUE(content.guarantees.empty());
    // No needs gives no line at all, not an empty string.
    EXPECT_FALSE(content.needs);
}

// Only "error" blocks; every other level, also one the editor has no name for, is a warning,
// each list in the validator's order.
TEST(ChecksReading, OnlyTheLevelErrorBlocks)
{
    PipelineValidation validation;
    // Errors and warnings are mixed here to show that sorting by level keeps the order within each
    // list. "Error" with a capital and the empty level land among the warnings, since the level is
    // compared exactly.
    validation.issues = {readIssue(u"warning"_s, u"w1"_s), readIssue(u"error"_s, u"e1"_s), readIssue(u"info"_s, u"w2"_s),
                         readIssue(u"Error"_s, u"w3"_s), readIssue(u""_s, u"w4"_s), readIssue(u"error"_s, u"e2"_s)};
    const ChecksContent content = checksreading::checksContent(validation, false);
    ASSERT_EQ(content.errors.size(), 2u);
    EXPECT_EQ(content.errors[0].text, u"e1"_s);
    EXPECT_EQ(content.errors[1].text, u"e2"_s);
    EXPECT_TRUE(content.errors[0].error);
    std::vector<QString> warnings;
    for (const IssueLine& line : content.warnings) {
        EXPECT_FALSE(line.error);
        warnings.push_back(line.text);
    }
    EXPECT_EQ(warnings, (std::vector<QString>{u"w1"_s, u"w2"_s, u"w3"_s, u"w4"_s}));
    EXPECT_FALSE(content.allClear());

    validation.issues = {readIssue(u"warning"_s, u"w1"_s)};
    EXPECT_TRUE(checksreading::checksContent(validation, false).errors.empty());
    validation.issues = {readIssue(u"error"_s, u"e1"_s)};
    EXPECT_TRUE(checksreading::checksContent(validation, false).warnings.empty());
}

// Messages and guarantees show their Ukrainian half only under a Ukrainian interface.
TEST(ChecksReading, TextsFollowTheInterfaceLanguage)
{
    PipelineValidation validation;
    validation.issues = {PipelineIssue{u"error"_s, u"c"_s, PipelineText{u"Помилка"_s, u"Broken"_s}, u"a"_s, std::nullopt}};
    validation.guarantees = {PipelineGuarantee{u"review"_s, PipelineText{u"Рев’ю"_s, u"Reviewed"_s}, u"ok"_s}};
    const ChecksContent english = checksreading::checksContent(validation, false);
    const ChecksContent ukrainian = checksreading::checksContent(validation, true);
    EXPECT_EQ(english.errors[0].text, u"Broken"_s);
    EXPECT_EQ(ukrainian.errors[0].text, u"Помилка"_s);
    EXPECT_EQ(english.guarantees[0].text, u"Reviewed"_s);
    EXPECT_EQ(ukrainian.guarantees[0].text, u"Рев’ю"_s);
    // Rows keep the validator's identity whatever the language.
    EXPECT_EQ(english.errors[0].id, ukrainian.errors[0].id);
    // A row's id equals the issue's own, so a row can be matched to its finding.
    EXPECT_EQ(english.errors[0].id, validation.issues[0].id());
}

TEST(ChecksReading, OnlyToneOkIsAKeptGuarantee)
{
    struct Case {
        QString tone;
        bool kept;
    };
    for (const Case& c : {Case{u"ok"_s, true}, Case{u""_s, false}, Case{u"warn"_s, false}, Case{u"OK"_s, false}}) {
        // A guarantee that is not kept still yields its line, only with kept false; at() would
        // throw if the line were dropped.
        const std::vector<GuaranteeLine> lines =
            checksreading::guaranteeLines({PipelineGuarantee{u"k"_s, PipelineText{u"т"_s, u"t"_s}, c.tone}}, false);
        EXPECT_EQ(lines.at(0).kept, c.kept) << c.tone.toStdString();
    }
}

TEST(ChecksReading, TheNeedsLineNamesCodexAndKeepsTheRest)
{
    // The names are joined with ", " in the order given. "codex" gets its display name, the others
    // pass through as they stand: "gh" stays "gh".
    EXPECT_EQ(checksreading::needsLine({u"codex"_s, u"docker"_s}), u"Codex, docker"_s);
    EXPECT_EQ(checksreading::needsLine({u"gh"_s}), u"gh"_s);
    EXPECT_EQ(checksreading::needsLine({u"Codex-cli"_s, u"codex"_s}), u"Codex-cli, Codex"_s);
    PipelineValidation validation;
    validation.needs = {u"codex"_s};
    EXPECT_EQ(checksreading::checksContent(validation, false).needs, u"Codex"_s);
}

// A finding selects its step; one that names only a connection, or nothing, selects nothing.
TEST(ChecksReading, AFindingSelectsItsStepAndNothingElse)
{
    Inspected e(editorDocument({inspectNode(u"a"_s, u"agent.claude"_s), inspectNode(u"b"_s, u"gate.review"_s)}));
    // Starting on "b" shows that a finding without a step leaves the selection as it was, rather
    // than clearing it.
    e.state->setSelection(u"b"_s);
    checksreading::selectIssue(*e.state, checksreading::issueLine(readIssue(u"error"_s, u"x"_s, std::nullopt, 0), false));
    EXPECT_EQ(e.state->selection(), u"b"_s);
    checksreading::selectIssue(*e.state, checksreading::issueLine(readIssue(u"error"_s, u"x"_s, u"a"_s), false));
    EXPECT_EQ(e.state->selection(), u"a"_s);
    EXPECT_FALSE(checksreading::issueLine(readIssue(u"error"_s, u"x"_s, std::nullopt, 0), false).node);
    // Selecting is no edit, so it must leave nothing to undo.
    EXPECT_TRUE(e.state->undoStack().empty());
}

} // namespace
} // namespace orvane::test
