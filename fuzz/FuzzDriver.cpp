// A small stand-in for libFuzzer's driver, so the targets build with the project's own
// compiler: each target's seeds are mutated (bit flips, byte changes, cuts, repeats, splices
// and dictionary words) and fed to LLVMFuzzerTestOneInput. A crash or a sanitizer report is
// the failure; the input that caused it is written beside the run first.
// Usage: fuzz_<name> CORPUS_DIR RUNS [SEED]
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

QByteArray g_current;

long long peakKilobytes()
{
    rusage usage{};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

void keepCrashingInput(int signal)
{
    QFile out(QStringLiteral("fuzz-crash.bin"));
    if (out.open(QIODevice::WriteOnly))
        out.write(g_current);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

const char* const kWords[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "true", "false", "0", "-1", "1e308",
                              ".", "e", "E+", "1e1.5", "1.", ".5", "00",
                              "9223372036854775808", "\"type\"", "\"hello\"", "\"request\"", "\"id\"", "\"op\"",
                              "\"args\"", "\"app\"", "\"pairing\"", "\"credential\"", "\"token\"", "\\u0000", "\\ud800",
                              "\"pairedAt\"", "\"2025-03-01T10:00:00Z\"", "\xff", "\xc3\xa9"};

QByteArray mutate(QByteArray input, const std::vector<QByteArray>& seeds, std::mt19937_64& random)
{
    const auto pick = [&](size_t bound) { return bound == 0 ? size_t(0) : size_t(random() % bound); };
    const int steps = 1 + int(pick(6));
    for (int i = 0; i < steps; ++i) {
        const size_t size = size_t(input.size());
        switch (pick(7)) {
        case 0:
            if (size > 0)
                input[qsizetype(pick(size))] ^= char(1u << pick(8));
            break;
        case 1:
            if (size > 0)
                input[qsizetype(pick(size))] = char(pick(256));
            break;
        case 2:
            if (size > 0) {
                const size_t at = pick(size);
                input.remove(qsizetype(at), qsizetype(1 + pick(std::min<size_t>(size - at, 16))));
            }
            break;
        case 3:
            input.insert(qsizetype(pick(size + 1)), kWords[pick(std::size(kWords))]);
            break;
        case 4:
            if (size > 0) {
                const size_t at = pick(size);
                const QByteArray piece = input.mid(qsizetype(at), qsizetype(1 + pick(32)));
                input.insert(qsizetype(pick(size + 1)), piece.repeated(int(1 + pick(8))));
            }
            break;
        case 5: {
            const QByteArray& other = seeds[pick(seeds.size())];
            input = input.left(qsizetype(pick(size + 1))) + other.mid(qsizetype(pick(size_t(other.size()) + 1)));
            break;
        }
        default:
            input.truncate(qsizetype(pick(size + 1)));
            break;
        }
    }
    return input.left(1 << 16);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR RUNS [SEED]\n", argv[0]);
        return 2;
    }
    std::vector<QByteArray> seeds;
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        QFile file(corpus.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.readAll());
    }
    if (seeds.empty())
        seeds.push_back(QByteArray());
    const long long runs = std::atoll(argv[2]);
    std::mt19937_64 random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261229);
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(s, keepCrashingInput);
    for (const QByteArray& seed : seeds) {
        g_current = seed;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()));
    }
    // With ORVANE_FUZZ_MAX_GROWTH_KB set, the peak memory after the first thousand inputs may
    // grow by at most that much to the end: what one input leaves behind must not pile up.
    const long long maxGrowth = qEnvironmentVariableIntValue("ORVANE_FUZZ_MAX_GROWTH_KB");
    long long warm = -1;
    for (long long i = 0; i < runs; ++i) {
        g_current = mutate(seeds[size_t(random() % seeds.size())], seeds, random);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(g_current.constData()), size_t(g_current.size()));
        if (i == 1000)
            warm = peakKilobytes();
    }
    const long long grown = warm < 0 ? 0 : peakKilobytes() - warm;
    if (maxGrowth > 0 && grown > maxGrowth) {
        std::fprintf(stderr, "%s: the peak memory grew by %lld KB over %lld inputs, more than %lld KB\n", argv[0], grown,
                     runs, maxGrowth);
        return 1;
    }
    std::printf("%s: %lld inputs, no failure, the peak memory grew by %lld KB\n", argv[0], runs, grown);
    return 0;
}
