// The cost of the agents' screenshots and accessible trees: a capture of a 4K virtual display
// (Xvfb) to the PNG an agent gets, and a tree of 5,000 elements read and written as the
// tree action's text. Both run on the services' own worker thread, never the window's.
#include "capture/ScreenCapture.h"
#include "capture/ScriptedDesktop.h"
#include "capture/UIActions.h"
#include "capture/X11Desktop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace orvane;

// An Xvfb of 3840x2160 for the benchmark's life, with a pattern drawn on its root window by
// nothing but the server's own background.
class FourKDisplay {
public:
    FourKDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("3840x2160x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        if (!m_xvfb.waitForStarted(30'000) || !m_xvfb.waitForReadyRead(60'000))
            return;
        display = ":" + m_xvfb.readLine().trimmed();
    }
    ~FourKDisplay()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(10'000);
    }
    QByteArray display;

private:
    QProcess m_xvfb;
};

void BM_Capture4KDisplay(benchmark::State& state)
{
    static FourKDisplay screen;
    if (screen.display.isEmpty()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    X11Desktop desktop({screen.display, false});
    QTemporaryDir folder;
    const QString out = folder.path() + QStringLiteral("/shot.png");
    const ScreenCapture::Request request{out, std::nullopt, std::nullopt};
    for (auto _ : state) {
        const QJsonObject reply = ScreenCapture::handle(desktop, request, {folder.path()});
        if (!reply.value(QStringLiteral("ok")).toBool()) {
            state.SkipWithError(qPrintable(reply.value(QStringLiteral("error")).toString()));
            return;
        }
    }
    state.SetLabel("3840x2160 display, a 7680x4320 PNG");
}
BENCHMARK(BM_Capture4KDisplay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Grab4KDisplay(benchmark::State& state)
{
    static FourKDisplay screen;
    if (screen.display.isEmpty()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    X11Desktop desktop({screen.display, false});
    for (auto _ : state) {
        auto picture = desktop.grab(QRect(0, 0, 3840, 2160));
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_Grab4KDisplay)->Unit(benchmark::kMillisecond);

// 5,000 elements: a window of 50 groups of 99 labelled, framed controls.
void BM_AccessibleTree5000(benchmark::State& state)
{
    ScriptedDesktop desktop;
    desktop.apps = {{42, QStringLiteral("Big"), QStringLiteral("big"), {}}};
    RecordedInput input;
    ScriptedAccessibility accessibility;
    auto window = ScriptedNode::make(QStringLiteral("frame"), QStringLiteral("Big"));
    int nodes = 1;
    for (int g = 0; g < 50; ++g) {
        auto group = window->add(QStringLiteral("panel"), QStringLiteral("Group %1").arg(g));
        ++nodes;
        for (int i = 0; i < 99 && nodes < 5000; ++i, ++nodes) {
            auto item = group->add(QStringLiteral("push button"), QStringLiteral("Item %1").arg(i));
            item->descriptionText = QStringLiteral("does thing %1").arg(i);
            item->frame = QRectF(i * 10.5, g * 20.5, 80, 20);
        }
    }
    accessibility.apps[42] = {QStringLiteral("Big"), {window}, nullptr};
    UIActions actions(desktop, input, accessibility);
    const QJsonObject request{{QStringLiteral("pid"), 42}, {QStringLiteral("depth"), 12}};
    qsizetype size = 0;
    for (auto _ : state) {
        const ActionResult result = actions.perform(QStringLiteral("tree"), request);
        size = result.text.size();
        benchmark::DoNotOptimize(size);
    }
    state.SetLabel(QStringLiteral("%1 elements, %2 characters of text").arg(nodes).arg(size).toStdString());
}
BENCHMARK(BM_AccessibleTree5000)->Unit(benchmark::kMillisecond);

} // namespace
