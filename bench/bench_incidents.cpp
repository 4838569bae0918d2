// Redaction and fingerprint of incident reports: a short delivery failure and a long engine
// install log (the 6,000 characters a failed install hands over), each against the private
// names of 200 products with two folders each; and a 6,000-character delivery error against
// 400 names, scrubbed and fingerprinted as one incident is.
#include "care/reports/IncidentRedaction.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

using namespace orvane;

namespace {

const IncidentRedaction::Account kAccount{.home = QStringLiteral("/home/ada"),
                                          .userName = QStringLiteral("ada"),
                                          .fullName = QStringLiteral("Ada Lovelace"),
                                          .hostName = QStringLiteral("analytical")};

QStringList privateNames()
{
    QStringList names;
    for (int p = 0; p < 200; ++p) {
        names.append(QStringLiteral("Product %1").arg(p));
        for (int f = 0; f < 2; ++f) {
            names.append(QStringLiteral("/home/ada/work/product-%1/repo-%2").arg(p).arg(f));
            names.append(QStringLiteral("repo-%1-%2").arg(p).arg(f));
        }
    }
    return names;
}

QString shortFailure()
{
    return QStringLiteral("Product 17: the message did not reach the engine (exit 127): "
                          "/home/ada/work/product-17/repo-0/.git/index.lock exists");
}

QString installLog()
{
    QString log;
    int line = 0;
    while (log.size() < 6000) {
        log += QStringLiteral("[%1] copying /home/ada/.local/share/corvathane/bin/step-%1.sh to "
                              "/home/ada/.claude/supervisor/bin (token=abc%1def) "
                              "commit 3f2a9c1d0b4e%1 from \"https://example.com/engine/%1\"\n")
                   .arg(line++);
    }
    return log.left(6000);
}

// 400 private names: 200 products and one folder each.
QStringList fourHundredNames()
{
    QStringList names;
    for (int p = 0; p < 200; ++p) {
        names.append(QStringLiteral("Product %1").arg(p));
        names.append(QStringLiteral("/home/ada/work/product-%1").arg(p));
    }
    return names;
}

// A 6,000-character delivery error that names products, their files, a token and a hash.
QString longError()
{
    QString error;
    int line = 0;
    while (error.size() < 6000) {
        const int p = (line * 37) % 200;
        error += QStringLiteral("Product %1: send failed for /home/ada/work/product-%1/src/file-%2.cpp "
                                "(Bearer sk-proj-%2abcdefghijklmnop, commit 9c1d0b4e%2f3a) exit 75\n")
                     .arg(p)
                     .arg(line++);
    }
    return error.left(6000);
}

// What filing one incident costs: the error scrubbed, then its fingerprint.
void BM_ScrubAndFingerprintOfAnError(benchmark::State& state)
{
    const QStringList names = fourHundredNames();
    const QString error = longError();
    for (auto _ : state) {
        const QString message = IncidentRedaction::scrub(error, names, kAccount);
        benchmark::DoNotOptimize(IncidentRedaction::fingerprint(QStringLiteral("chat.undelivered"), message));
    }
    state.counters["names"] = double(names.size());
    state.counters["characters"] = double(error.size());
}
BENCHMARK(BM_ScrubAndFingerprintOfAnError);

void BM_ScrubShortFailure(benchmark::State& state)
{
    const QStringList names = privateNames();
    const QString text = shortFailure();
    for (auto _ : state)
        benchmark::DoNotOptimize(IncidentRedaction::scrub(text, names, kAccount));
}
BENCHMARK(BM_ScrubShortFailure);

void BM_ScrubInstallLog(benchmark::State& state)
{
    const QStringList names = privateNames();
    const QString text = installLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(IncidentRedaction::scrub(text, names, kAccount));
}
BENCHMARK(BM_ScrubInstallLog);

void BM_Fingerprint(benchmark::State& state)
{
    const QString message = IncidentRedaction::scrub(installLog(), privateNames(), kAccount);
    for (auto _ : state)
        benchmark::DoNotOptimize(IncidentRedaction::fingerprint(QStringLiteral("engine.install_failed"), message));
}
BENCHMARK(BM_Fingerprint);

} // namespace
