// The share server's markdown renderer over a 5 MB document (headings, paragraphs with
// inline markup, nested lists, code, quotes and a table), once in English and once in
// Ukrainian (text that is split into characters by the boundary finder), and over lines of
// openers without closers just under the length that still gets markup.

#include "share/MarkdownHTML.h"

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

QString shareDocument(qsizetype bytes, const QString& words)
{
    QString text;
    int section = 0;
    qsizetype made = 0;
    while (made < bytes) {
        QString part = QStringLiteral("## %1 %2\n\n").arg(words).arg(++section);
        for (int i = 0; i < 4; ++i)
            part += QStringLiteral("%1 with **strong**, _em_, `code` and a [link](https://example.org/%2 \"t\").  \n").arg(words).arg(i);
        part += u'\n';
        for (int i = 0; i < 6; ++i)
            part += QStringLiteral("- [ ] %1 %2\n  - nested *%2*\n    1. deeper <https://e.org/%2>\n").arg(words).arg(i);
        part += QStringLiteral("\n```cpp\nint v = f(%1);\n```\n\n> quoted %2\n> > again\n\n").arg(section).arg(words);
        part += QStringLiteral("| a | b | c |\n|:--|:-:|--:|\n| 1 | %1 | 3 |\n| x | y | z |\n\n").arg(words);
        made += part.toUtf8().size();
        text += part;
    }
    return text;
}

void BM_MarkdownPage(benchmark::State& state, const QString& words)
{
    const QString document = shareDocument(state.range(0), words);
    const qsizetype bytes = document.toUtf8().size();
    for (auto _ : state) {
        QString page = MarkdownHTML::page(QStringLiteral("notes.md"), document);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK_CAPTURE(BM_MarkdownPage, english, QStringLiteral("Some running text"))
    ->Arg(5 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkdownPage, ukrainian, QStringLiteral("Трохи звичайного тексту"))
    ->Arg(5 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);

void BM_MarkdownOpeners(benchmark::State& state)
{
    QString line;
    while (line.size() + 6 <= MarkdownHTML::kLongRun)
        line += QStringLiteral("[a](<`");
    QStringList lines;
    for (int i = 0; i < 16; ++i)
        lines.append(line);
    const QString document = lines.join(u'\n');
    for (auto _ : state) {
        QString body = MarkdownHTML::blocks(document);
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * document.size());
}
BENCHMARK(BM_MarkdownOpeners)->Unit(benchmark::kMillisecond);

} // namespace
