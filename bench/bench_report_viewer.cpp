// A report of 5 MB of HTML opened in the report's web view: from asking for the page until the
// web engine says it has loaded (read off the main thread through the folder's scheme, parsed,
// laid out). Offscreen, on the real web engine.
#include "decisions/views/ReportViewerServices.h"
#include "decisions/views/ReportWebView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>

using namespace orvane;

namespace {

constexpr qint64 kReportBytes = qint64(5) * 1024 * 1024;

void BM_ReportViewerOpensALargeReport(benchmark::State& state)
{
    QTemporaryDir root;
    // Two copies, so each round loads a page the view does not show yet.
    QStringList reports;
    QByteArray page = "<html><body><h1>A long report</h1>";
    for (int i = 0; page.size() < kReportBytes; ++i)
        page += "<p>Step " + QByteArray::number(i) + ": the worker changed a file, ran the tests and wrote down what it saw.</p>";
    page += "</body></html>";
    for (const char* name : {"a.html", "b.html"}) {
        const QString path = root.path() + QStringLiteral("/") + QString::fromLatin1(name);
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly);
        file.write(page);
        reports << path;
    }
    ReportViewerServices services;
    ReportWebView web(services);
    web.resize(1000, 700);
    web.show();
    bool loaded = false;
    QObject::connect(web.page(), &QWebEnginePage::loadFinished, &web, [&](bool) { loaded = true; });
    int round = 0;
    for (auto _ : state) {
        loaded = false;
        web.showReport(QUrl::fromLocalFile(reports.at(round++ % 2)));
        for (QDeadlineTimer deadline(std::chrono::seconds(120)); !loaded && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!loaded) {
            state.SkipWithError("the report did not load");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ReportViewerOpensALargeReport)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
