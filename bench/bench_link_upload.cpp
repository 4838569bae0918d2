// A phone's upload of 50 MiB in the link's 256 KiB chunks, as whole request frames through one
// ready session: begin, every chunk (Base64 in its frame, decoded and written into the
// attachments folder) and finish. "longest_chunk_ms" is the most one frame held the GUI thread.
#include "BenchModelFolder.h"
#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "app/wiring/phone/PhoneUploadOperations.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkUpload.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

using namespace orvane;

namespace {

// Runs whole uploads through a model, a link and one paired session, all kept across the
// iterations. Begin and finish go straight to MobileLink::perform, because their answers are
// needed here, while the chunks go through handleFrame as serialized frames. The upload ID from
// begin ties the three stages together. A failed begin or finish ends the benchmark with an error
// instead of a time.
QCoreApplication& uploadBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_link_upload";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QByteArray requestFrame(int id, const QString& op, const QJsonObject& args)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("request")},
                                     {QStringLiteral("id"), QString::number(id)},
                                     {QStringLiteral("op"), op},
                                     {QStringLiteral("args"), args}})
        .toJson(QJsonDocument::Compact);
}

void BM_UploadFiftyMebibytesInChunks(benchmark::State& state)
{
    uploadBenchApp();
    bench::BenchModelFolder folder;
    // Set before the model is opened, so that code reading the variable from then on finds the
    // temporary state folder.
    qputenv("ORVANE_STATE_DIR", folder.state.toUtf8());
    const auto model = folder.open();
    MobileLinkOptions options;
    options.underTests = true;
    MobileLink link(folder.path(QStringLiteral("mobile-link")), options);
    link.setModelReady(true);
    // The upload operations are registered on the link from outside, so this has to come before
    // the first "upload.begin".
    app::phone::registerUploadOperations(*model, link, std::make_shared<app::phone::PhoneAreaReach>());
    LinkSession session(nullptr, QStringLiteral("127.0.0.1"), &link);
    const QString device =
        link.devices().pair(QStringLiteral("Bench"), QStringLiteral("ios"), QStringLiteral("1"), QDateTime::currentDateTimeUtc()).deviceID;
    session.setReady(device, LinkClientApp{});

    constexpr qint64 size = LinkUpload::kMaxBytes;
    // The buffer starts uninitialized and is then filled completely: 262144 bytes are 65536
    // numbers of 4 bytes. The fixed seed gives the same bytes in every run.
    QByteArray chunk(LinkUpload::kChunkSize, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
    // Encoded once, ahead of the loop, and used for every chunk. 262144 bytes become 349528 Base64
    // characters in each frame.
    const QString data = QString::fromLatin1(chunk.toBase64());

    qint64 longest = 0;
    // Runs on across iterations, so no request ID repeats: one upload uses 202 of them, for begin,
    // 200 chunks and finish.
    int id = 0;
    for (auto _ : state) {
        QString uploadID;
        // Stays as it is if the callback has not run by the time perform returns, so the error
        // below can tell silence from a refusal.
        QString refused = QStringLiteral("no answer");
        const LinkRequest begin{QStringLiteral("request"), QString::number(++id), QStringLiteral("upload.begin"),
                                LinkJSON(QJsonObject{{QStringLiteral("name"), QStringLiteral("recording.m4a")},
                                                     {QStringLiteral("kind"), QStringLiteral("file")},
                                                     {QStringLiteral("size"), size}})};
        // The callback writes to locals by reference and uploadID is read right after the call, so
        // the answer has to arrive before perform returns.
        link.perform(begin, session, [&](MobileLink::Outcome outcome) {
            if (outcome)
                uploadID = outcome->toObject().value(QStringLiteral("uploadID")).toString();
            else
                refused = outcome.error().code + u' ' + outcome.error().message;
        });
        if (uploadID.isEmpty()) {
            state.SkipWithError(("the upload did not begin: " + refused).toStdString().c_str());
            return;
        }
        // 52428800 bytes in steps of 262144 make 200 chunks, the last at offset 52166656. Every
        // frame carries a full chunk, so the size must be a multiple of the chunk size.
        for (qint64 offset = 0; offset < size; offset += LinkUpload::kChunkSize) {
            const QByteArray frame = requestFrame(++id, QStringLiteral("upload.chunk"),
                                                  {{QStringLiteral("uploadID"), uploadID},
                                                   {QStringLiteral("offset"), offset},
                                                   {QStringLiteral("data"), data}});
            // Started after the frame is built: serializing it is the phone's work. It still
            // counts in the iteration time, but not in the longest chunk.
            QElapsedTimer held;
            held.start();
            session.handleFrame(frame);
            longest = std::max(longest, held.nsecsElapsed());
        }
        bool whole = false;
        const LinkRequest finish{QStringLiteral("request"), QString::number(++id), QStringLiteral("upload.finish"),
                                 LinkJSON(QJsonObject{{QStringLiteral("uploadID"), uploadID}})};
        // Chunk answers are not looked at above, so this is where a lost or refused chunk would
        // show: without a value in the outcome the run is reported as failed.
        link.perform(finish, session, [&](MobileLink::Outcome outcome) { whole = outcome.has_value(); });
        if (!whole) {
            state.SkipWithError("the upload did not arrive whole");
            return;
        }
    }
    // Counts the file's own bytes, not the larger Base64 text that carries them.
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["longest_chunk_ms"] = double(longest) / 1e6;
}
BENCHMARK(BM_UploadFiftyMebibytesInChunks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
