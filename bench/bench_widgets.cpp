// The week widgets' faces: each kind drawn at each family its widget offers, from the sample
// week, at two pixels per point, as a placed widget or --render draws it. A face must draw
// well within one frame (16 ms).
#include "widgets/WeekProvider.h"
#include "widgets/WeekWidgets.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>

#include <string>

using namespace orvane;

namespace {

const WeekSnapshot& sampleWeek()
{
    static const WeekSnapshot week = [] {
        QFile f(QStringLiteral(ORVANE_BENCH_SOURCE_DIR "/tests/widgets/fixtures/week-en.json"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read the sample week");
        const std::optional<WeekSnapshot> s = WeekProvider::decodeIfValid(f.readAll());
        if (!s)
            qFatal("the sample week is not sound");
        return *s;
    }();
    return week;
}

void BM_WidgetFace(benchmark::State& state, WeekFaceKind kind, WeekFaceSize size)
{
    const WeekSnapshot& week = sampleWeek();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(week.generatedMs).addSecs(600);
    const WeekWidgetView view{rawValue(size), kind, WeekEntry{now, week}};
    const QLocale english(QLocale::English);
    bool dark = false;
    for (auto _ : state) {
        QImage image = view.face().render(2, dark, english);
        benchmark::DoNotOptimize(image.constBits());
        dark = !dark;
    }
}

void registerWidgetFaces()
{
    for (const WeekWidget& widget : weekWidgets())
        for (WeekFaceSize size : widget.families) {
            const std::string name =
                ("BM_WidgetFace/" + rawValue(widget.face) + u'/' + rawValue(size)).toStdString();
            const WeekFaceKind kind = widget.face;
            benchmark::RegisterBenchmark(name.c_str(), [kind, size](benchmark::State& state) {
                BM_WidgetFace(state, kind, size);
            })->Unit(benchmark::kMillisecond);
        }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerWidgetFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
