// Building the prose document of a long answer, cold and from the cache, and measuring its
// heights at three widths. Runs under the offscreen platform.

#include "prose/ProseDocument.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QUuid>

using namespace orvane;

namespace {

// About 3,000 lines: headings, nested lists, 20 code blocks and a 40 x 6 table.
QString longAnswer()
{
    QString text;
    int lines = 0;
    int section = 0;
    while (lines < 2700) {
        text += QStringLiteral("## Section %1\n\n").arg(++section);
        text += QStringLiteral("Some running text with **strong words**, `inline code` and a [link](https://example.com/%1).\n\n").arg(section);
        for (int i = 0; i < 8; ++i)
            text += QStringLiteral("- item %1\n  - nested %1\n    1. deeper %1\n").arg(i);
        text += u'\n';
        lines += 2 + 2 + 24 + 1;
        if (section <= 20) {
            text += QStringLiteral("```cpp\n");
            for (int i = 0; i < 10; ++i)
                text += QStringLiteral("int value%1 = compute(%1);\n").arg(i);
            text += QStringLiteral("```\n\n");
            lines += 13;
        }
    }
    text += QStringLiteral("| A | B | C | D | E | F |\n|---|---|---|---|---|---|\n");
    for (int r = 0; r < 40; ++r)
        text += QStringLiteral("| %1 | b%1 | c%1 | d%1 | e%1 | f%1 |\n").arg(r);
    return text;
}

const QString& answer()
{
    static const QString text = longAnswer();
    return text;
}

void BM_BuildCold(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = ProseDocument::build(answer(), {}, ProseAppearance::Light);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_BuildCold)->Unit(benchmark::kMillisecond);

void BM_BuildCached(benchmark::State& state)
{
    (void)ProseDocument::cached(answer());
    for (auto _ : state) {
        auto doc = ProseDocument::cached(answer());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_BuildCached)->Unit(benchmark::kMicrosecond);

void BM_HeightsAtThreeWidths(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = ProseDocument::build(answer(), {}, ProseAppearance::Light);
        state.ResumeTiming();
        const ProseTextSegment& segment = *doc->parts().first().segment;
        for (const qreal width : { 360.0, 520.0, 680.0 })
            benchmark::DoNotOptimize(segment.height(width));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeightsAtThreeWidths)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
