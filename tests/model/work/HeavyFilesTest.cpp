/*
 * Checks the report on large files: how it is read from the last line of text output, how its
 * files are sorted into groups, and which paths and ignore rules are accepted. A malformed report
 * is rejected whole. An unacceptable path removes just that file, and an unacceptable rule removes
 * just the rule.
 */
#include "model/work/HeavyFiles.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The four files cover the cases the filters must tell apart: tracked with a rule, untracked with
// a rule (twice), and untracked without one. The negative remaining_bytes is a valid value.
const char* kHeavyReport = R"({"total_bytes":9000000000,"limit_bytes":524288000,"file_limit_bytes":104857600,"remaining_bytes":-12,"fits_after":true,)"
                      R"("files":[{"path":"assets/video.mov","size":9007199254740993,"tracked":false,"rule":"/assets/video.mov"},)"
                      R"({"path":"data/dump.sql","size":300,"tracked":true,"rule":"/data/dump.sql"},)"
                      R"({"path":"build/out.bin","size":200,"tracked":false,"rule":"build/"},)"
                      R"({"path":"notes.pdf","size":100,"tracked":false}]})";

TEST(HeavyFiles, ReadsTheLastLineOfTheOutput)
{
    const auto report = HeavyFiles::decode(QStringLiteral("scanning...\r\nstill scanning\n\n") + QString::fromUtf8(kHeavyReport) + QStringLiteral("\n  \n"));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->totalBytes, 9000000000);
    EXPECT_EQ(report->remainingBytes, -12);
    EXPECT_TRUE(report->fitsAfter);
    ASSERT_EQ(report->files.size(), 4u);
    EXPECT_EQ(report->files[0].size, 9007199254740993); // above 2^53, kept exact
    EXPECT_FALSE(report->files[3].rule.has_value());

    // Reduces files to their paths, so that the checks below compare both membership and order.
    auto paths = [](const std::vector<HeavyFiles::File>& files) {
        QStringList out;
        for (const auto& f : files)
            out << f.path;
        return out;
    };
    EXPECT_EQ(paths(report->trackedFiles()), QStringList{"data/dump.sql"});
    // Both conditions must hold: dump.sql has a rule but is tracked, and notes.pdf is untracked
    // but has no rule.
    EXPECT_EQ(paths(report->untrackedRuleFiles()), (QStringList{"assets/video.mov", "build/out.bin"}));

    // The round trip must also keep the size above 2^53 exact and the missing rule missing.
    EXPECT_EQ(HeavyFiles::fromJson(report->toJson()), *report);
    // Other line breaks end lines too.
    EXPECT_TRUE(HeavyFiles::decode(QStringLiteral("progress\u2028") + QString::fromUtf8(kHeavyReport)).has_value());
}

TEST(HeavyFiles, GivesNoReportForBadOutput)
{
    const QString valid = QString::fromUtf8(kHeavyReport);
    // Byte counts must be whole numbers in range, so 1.5, 1e30 and "1" each fail. A file may omit
    // its rule, as notes.pdf does above, but a rule of the wrong type rejects the whole report, as
    // does a file without a size.
    const char* bad[] = {
        "",
        "   \n\t ",
        R"({"total_bytes":1,"limit_bytes":1,"file_limit_bytes":1,"remaining_bytes":1,"files":[]})",
        R"({"total_bytes":1,"limit_bytes":1,"file_limit_bytes":1,"remaining_bytes":1,"fits_after":false,"files":[{"path":"a","tracked":true}]})",
        R"({"total_bytes":1.5,"limit_bytes":1,"file_limit_bytes":1,"remaining_bytes":1,"fits_after":false,"files":[]})",
        R"({"total_bytes":1e30,"limit_bytes":1,"file_limit_bytes":1,"remaining_bytes":1,"fits_after":false,"files":[]})",
        R"({"total_bytes":"1","limit_bytes":1,"file_limit_bytes":1,"remaining_bytes":1,"fits_after":false,"files":[]})",
        R"({"total_bytes":1,"limit_bytes":1,"file_limit_bytes":1,"remaining_bytes":1,"fits_after":false,"files":[{"path":"a","size":1,"tracked":true,"rule":5}]})",
        R"([1,2])",
    };
    for (const char* text : bad)
        EXPECT_FALSE(HeavyFiles::decode(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_FALSE(HeavyFiles::decode(valid + QStringLiteral("\ndone.")).has_value());
}

TEST(HeavyFiles, UnsafePathsAndRulesNeverReachAnIgnoreFile)
{
    // A rule is kept only if it names the file itself or a parent folder ending in a slash, with
    // or without a leading slash. For a/b.bin that allows /a/b.bin and a/, but not /c/b.bin or the
    // pattern *.bin. In an ignore file a leading ! would re-include a path, and a line break would
    // start a second rule. Paths that are absolute, start with ~, or contain .., an empty part or
    // a line break drop the file, even when the rule alone would pass.
    struct Case {
        const char* path;
        const char* rule;
        bool kept;
        bool ruleKept;
    } cases[] = {
        {"a/b.bin", "/a/b.bin", true, true},
        {"a/b.bin", "a/b.bin", true, true},
        {"a/b.bin", "/a/", true, true},
        {"a/b.bin", "a/", true, true},
        {"a/b.bin", "!a/b.bin", true, false},
        {"a/b.bin", "/a/b.bin\n!secret", true, false},
        {"a/b.bin", "*.bin", true, false},
        {"a/b.bin", "/", true, false},
        {"a/b.bin", "/c/b.bin", true, false},
        {"a/b.bin", "../a/", true, false},
        {"/etc/passwd", "/etc/passwd", false, false},
        {"../outside.bin", "/../outside.bin", false, false},
        {"a/../../x", "a/", false, false},
        {"~/x", "~/x", false, false},
        {"a//b", "a//b", false, false},
        {"a/b\nc", "a/", false, false},
    };
    for (const Case& c : cases) {
        // Built as objects rather than text, so the line breaks in the cases reach fromJson
        // without any escaping.
        QJsonObject file{{"path", QString::fromUtf8(c.path)}, {"size", 5}, {"tracked", false}, {"rule", QString::fromUtf8(c.rule)}};
        QJsonObject object{{"total_bytes", 1}, {"limit_bytes", 1}, {"file_limit_bytes", 1}, {"remaining_bytes", 0},
                           {"fits_after", true}, {"files", QJsonArray{file}}};
        const auto report = HeavyFiles::fromJson(object);
        // Dropping the only file still leaves a report, with an empty list.
        ASSERT_TRUE(report.has_value()) << c.path;
        // This has to stop the test on a mismatch, because the next check reads files[0].
        ASSERT_EQ(report->files.size(), c.kept ? 1u : 0u) << c.path;
        if (c.kept)
            EXPECT_EQ(report->files[0].rule.has_value(), c.ruleKept) << c.path << " " << c.rule;
    }
}

} // namespace
