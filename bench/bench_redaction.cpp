// Hiding secrets in a 1 MiB terminal capture, as the foreman does with the whole capture of a
// worker's terminal before its tail goes to a model.
#include "base/SecretRedaction.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

using namespace orvane;

namespace {

constexpr qsizetype kCaptureBytes = 1024 * 1024;

// What a worker's terminal shows: build and test output, paths, a Ukrainian line, and now
// and then something that must not be read (one line in eight).
QString capture()
{
    const QStringList lines{
        QStringLiteral("[ 42%] Building CXX object src/foreman/CMakeFiles/orvane_foreman.dir/actions/WorkerRelay.cpp.o"),
        QStringLiteral("test/checkout_test.go:118: expected 200, got 502 (upstream timed out after 30s)"),
        QString::fromUtf8("Перевіряю, чи сторінка оплати показує квитанцію після повернення з банку…"),
        QStringLiteral("export STRIPE_SECRET=sk_live_51HxQpLmNoPqRsTuVwXyZ0123456789abcdef"),
        QStringLiteral("remote: https://ann:ghp_abcdefghij0123456789ABCDEFGHij@github.com/ann/shop.git"),
        QStringLiteral("{\"api_key\": \"a1b2c3d4e5f6 with spaces\", \"user\": \"ann\"}"),
        QStringLiteral("commit 3f9a1c2b7d4e5f60718293a4b5c6d7e8f9012345 Merge branch 'corvathane/task-1234'"),
        QStringLiteral("  ✓ renders the receipt (41 ms)   ✓ keeps the cart (12 ms)   ✗ retries the webhook"),
    };
    QString text;
    text.reserve(kCaptureBytes + 200);
    for (qsizetype i = 0; text.size() < kCaptureBytes; ++i) {
        text += lines.at(i % lines.size());
        text += QLatin1Char('\n');
    }
    return text;
}

void BM_RedactCapture(benchmark::State& state)
{
    const QString text = capture();
    for (auto _ : state) {
        QString hidden = SecretRedaction::redact(text);
        benchmark::DoNotOptimize(hidden);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_RedactCapture)->Unit(benchmark::kMillisecond);

void BM_RedactKeepingNames(benchmark::State& state)
{
    const QString text = capture();
    for (auto _ : state) {
        QString hidden = SecretRedaction::redactKeepingNames(text);
        benchmark::DoNotOptimize(hidden);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_RedactKeepingNames)->Unit(benchmark::kMillisecond);

} // namespace
