#include "ProseTestSupport.h"

#include "prose/FilePathLinks.h"
#include "prose/ProseDocument.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(proseBadInput, NothingCrashes)
{
    QString megabytes;
    for (int i = 0; i < 12000; ++i)
        megabytes += "Line with **bold** and `code` and /some/path.txt and [x](y) " + QString::number(i) + "\n";
    const QStringList hostile {
        megabytes,
        QString(20000, u'>') + " deep",
        QString("- ").repeated(5000) + "deep list",
        QString("  ").repeated(3000) + "indented",
        QString("*").repeated(20000) + "x" + QString("*").repeated(20000),
        QString("[").repeated(20000) + "x" + QString("](y)").repeated(20000),
        QString("_a ").repeated(20000),
        "`unmatched backtick",
        "```\nnever closed",
        "| a |\n|---|\n" + QString("| x |\n").repeated(5000),
        QString("|").repeated(5000) + "\n" + QString("|-").repeated(2500) + "\n",
        QString(QChar(0)) + "nul" + QChar(0xFDD0) + QChar(0xFDD1) + QChar(0x2029) + QChar(0xFFFC),
        QString::fromUtf16(u"\xD800 lone surrogate"),
        "<img src=\"file:///etc/passwd\"><script>alert(1)</script>",
        "![x](https://files.orvane.invalid/%%%)",
    };
    for (const QString& text : hostile) {
        const auto doc = ProseDocument::build(text, { "/" }, ProseAppearance::Light);
        for (const auto& part : doc->parts()) {
            const ProseTextSegment& s = *part.segment;
            EXPECT_LE(s.attributedIndex(s.searchable().size()), s.text().size());
            (void)s.copyText(0, s.text().size());
        }
        (void)FilePathLinks::linkedText(text, { "/", "/tmp" });
        (void)FilePathLinks::existingFiles(text, { "/tmp" }, 8);
    }
    const auto deep = ProseDocument::build(QString(20000, u'>') + " deep", {}, ProseAppearance::Light);
    EXPECT_TRUE(deep->displayed().contains("deep"));
    EXPECT_GT(deep->parts().first().segment->height(400), 0);
}

} // namespace
} // namespace orvane
