// Every message a phone can send, as the session reads it: first as a hello, then, once the
// phone is welcomed, as a request; both readers and the endpoint's answers run on it.
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cstdint>

using namespace orvane;

namespace {

// A refused phone's connection closes at once rather than after the grace time, so its
// closing timer is due when the input's events are run.
constexpr LinkSessionTimings kTimings{10000, 0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static MobileLink link(QDir(folder.path()).filePath(QStringLiteral("mobile-link")));
    static bool prepared = [] {
        link.setModelReady(true);
        link.setOperation(QStringLiteral("echo"), [](const std::optional<LinkJSON>& args, LinkSession&, MobileLink::Answer answer) {
            const LinkArguments read(args);
            QJsonObject out;
            out.insert(QStringLiteral("text"), read.text("text").value_or(QString()));
            out.insert(QStringLiteral("id"), read.uuid("id") ? read.uuid("id")->toString() : QString());
            out.insert(QStringLiteral("n"), read.integer("n").value_or(0));
            out.insert(QStringLiteral("flag"), read.boolean("flag").value_or(false));
            out.insert(QStringLiteral("list"), QJsonArray::fromStringList(read.textList("list").value_or(QStringList())));
            answer(QJsonValue(out));
        });
        link.setChatExists([](const QUuid& id) { return !id.isNull(); });
        // One action that answers at once and one that never does: a phone's invoke of either
        // must leave nothing in flight that blocks the next input.
        link.setProjector([](const LinkSession&, const LinkDesktop&) {
            LinkProjection projection;
            projection.actions.insert(QStringLiteral("stop:1"),
                                      [](std::optional<QJsonValue>, LinkProjection::Answer answer) { answer(std::nullopt); });
            projection.home = QJsonObject{{QStringLiteral("n"), 1}};
            return projection;
        });
        return true;
    }();
    (void)prepared;
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    // Sessions go as the link lets them go, deleted later by the event loop: what they leave
    // for it (their closing timers, queued answers) is theirs until it runs.
    {
        auto* handshaking = new LinkSession(nullptr, QStringLiteral("127.0.0.1"), &link, kTimings);
        handshaking->handleFrame(payload);
        handshaking->deleteLater();
    }
    // "device.forget" removes the phone; the next input has one again.
    if (link.devices().devices().empty())
        link.devices().pair(QStringLiteral("Fuzz"), QStringLiteral("ios"), QStringLiteral("1"), QDateTime::currentDateTimeUtc());
    {
        auto* ready = new LinkSession(nullptr, QStringLiteral("127.0.0.1"), &link, kTimings);
        ready->setReady(link.devices().devices().front().id, LinkClientApp{});
        ready->handleFrame(payload);
        ready->deleteLater();
    }
    if (const auto object = LinkEnvelope::decode(payload)) {
        (void)LinkHello::fromJson(*object);
        (void)LinkRequest::fromJson(*object);
        (void)LinkWelcome::fromJson(*object);
        (void)LinkRefusal::fromJson(*object);
        (void)PhoneAppsDTO::fromJson(*object);
    }
    // Nothing a phone says may pile up state between inputs.
    link.devices().setPairing(std::nullopt);
    // What the sessions left for later (their closing timers, queued answers, deferred
    // deletes) runs now, as the event loop runs it between messages: otherwise it piles up
    // for the whole run and hides any real growth.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
