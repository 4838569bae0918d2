/*
 * Covers reading evidence, review findings and run findings back out of an engine state folder.
 * The builder and the reader work on the same temporary folder, so a test first writes its entries
 * and then asks the reader for them. Input that can't be used, such as a record of the wrong
 * shape, a missing folder or a path that leads outside, is expected to give nullopt or an empty
 * list, not an error.
 */
#include "engine/files/EvidenceReader.h"

#include "EngineStateBuilder.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

class EvidenceReaderTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the path has to come before the
    // builder and the reader that take it.
    QString state = test::makeTempDir(QStringLiteral("engine"));
    EngineStateBuilder builder{state};
    EvidenceReader reader{state};
    QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

    static QJsonObject evidence(const char* session) { return {{"session_id", session}}; }
};

} // namespace

TEST_F(EvidenceReaderTest, NewestEvidenceByFileTimeFirstListedWinsTies)
{
    const QString folder = builder.instance(
        "i", {StateEntry::json("evidence/a/evidence.json", evidence("a"), t0.addSecs(10)),
              StateEntry::json("evidence/b/evidence.json", evidence("b"), t0.addSecs(20)),
              StateEntry::dir("evidence/a", t0.addSecs(10)), StateEntry::dir("evidence/b", t0.addSecs(20)),
              StateEntry::dir("evidence/c", t0.addSecs(90))});
    // Folder c is the newest at t0+90 but holds no record, so b with its file at t0+20 wins here.
    EXPECT_EQ(reader.latestEvidence(folder)->sessionID, QStringLiteral("b"));
    // Without "evidence.json" a folder still counts for the newest folder name.
    EXPECT_EQ(EvidenceReader::latestEvidenceFolder(folder), QStringLiteral("c"));

    const QString tie = builder.instance(
        "tie", {StateEntry::json("evidence/x/evidence.json", evidence("x"), t0), StateEntry::json("evidence/y/evidence.json", evidence("y"), t0)});
    // The file system decides the unsorted order, so the expected winner is looked up. A fixed "x"
    // would fail wherever y is listed first.
    const QString first = QDir(tie + "/evidence").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted).first();
    EXPECT_EQ(reader.latestEvidence(tie)->sessionID, first);
}

TEST_F(EvidenceReaderTest, NoEvidenceFromPlainFilesOrUndecodableRecords)
{
    const QString plain = builder.instance("plain", {StateEntry::file("evidence/notes.txt", "x")});
    EXPECT_EQ(EvidenceReader::latestEvidenceFolder(plain), std::nullopt);
    EXPECT_EQ(reader.latestEvidence(plain), std::nullopt);
    // This is valid JSON, so it has to be turned down while decoding the record, not while
    // parsing.
    const QString bad = builder.instance("bad", {StateEntry::file("evidence/a/evidence.json", R"({"stacks":"x"})")});
    EXPECT_EQ(reader.latestEvidence(bad), std::nullopt);
    EXPECT_EQ(reader.latestEvidence(state + "/missing"), std::nullopt);
}

TEST_F(EvidenceReaderTest, ReviewFindingsWithoutTheirHeaderLines)
{
    // Header lines go only from the top, in either letter case and with blank lines between them.
    // Once "- first" is reached, the later STATE line belongs to the findings.
    builder.instance("a", {StateEntry::json("reports/review.json",
                                            {{"findings", "STATE: done\n\n verdict: pass\n- first\nSTATE: later\n- second\n"}})});
    builder.instance("b", {StateEntry::json("reports/review.json", {{"findings", "STATE: done\r\nVERDICT: pass\n\n"}})});
    builder.instance("c", {StateEntry::json("reports/review.json", {{"findings", 3}})});
    EXPECT_EQ(reader.reviewFindings("a"), QStringLiteral("- first\nSTATE: later\n- second"));
    EXPECT_EQ(reader.reviewFindings("b"), std::nullopt);
    EXPECT_EQ(reader.reviewFindings("c"), std::nullopt);
    EXPECT_EQ(reader.reviewFindings("missing"), std::nullopt);
    // This path leads back to instance a, which does have findings, so the name itself must be
    // refused.
    EXPECT_EQ(reader.reviewFindings("../instances/a"), std::nullopt);
}

TEST_F(EvidenceReaderTest, RunFindingsLineByLine)
{
    // Six lines give two findings: the blank line, the broken one, the one without text and the
    // array are skipped.
    builder.write({StateEntry::file("runs/r1/findings.jsonl",
                                    "\nnot json\n{\"class\":\"risk\"}\n{\"text\":\"only text\"}\n"
                                    "{\"text\":\"full\",\"class\":\"risk\",\"cwd\":\"/p\",\"ts\":\"2026\"}\n[1]\n")});
    const auto findings = reader.runFindings("r1");
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0], (Finding{"finding", "only text", std::nullopt, std::nullopt}));
    EXPECT_EQ(findings[1], (Finding{"risk", "full", QStringLiteral("/p"), QStringLiteral("2026")}));
    EXPECT_TRUE(reader.runFindings("").empty());
    EXPECT_TRUE(reader.runFindings("missing").empty());
}

TEST_F(EvidenceReaderTest, RunIdFromAnEngineFileCannotLeaveTheStateFolder)
{
    const QString outside = test::makeTempDir(QStringLiteral("outside"));
    test::writeFile(outside + "/findings.jsonl", "{\"text\":\"not ours\"}\n");
    builder.write({StateEntry::dir("runs")});
    // The name "linked" looks like any run id, so only following the link shows that it leaves the
    // state folder.
    ASSERT_TRUE(QFile::link(outside, state + "/runs/linked"));
    EXPECT_TRUE(reader.runFindings("linked").empty());
    EXPECT_TRUE(reader.runFindings("../../" + QFileInfo(outside).fileName()).empty());
    EXPECT_TRUE(reader.runFindings(outside).empty());
}
