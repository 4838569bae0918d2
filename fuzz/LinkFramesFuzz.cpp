// Every message a phone can send, as the session reads it: first as a hello, then, once the
// phone is welcomed, as a request; both readers and the endpoint's answers run on it.
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static MobileLink link(QDir(folder.path()).filePath(QStringLiteral("mobile-link")));
    static bool prepared = [] {
        link.setModelReady(true);
        link.setOperation(QStringLiteral("echo"), [](const std::optional<LinkJSON>& args, LinkSession&, MobileLink::Answer answer) {
            const std::optional<LinkJSON> text = args ? (*args)[QStringLiteral("text")] : std::nullopt;
            const std::optional<LinkJSON> id = args ? (*args)[QStringLiteral("id")] : std::nullopt;
            const std::optional<LinkJSON> count = args ? (*args)[QStringLiteral("n")] : std::nullopt;
            QJsonObject out;
            out.insert(QStringLiteral("text"), text && text->stringValue() ? *text->stringValue() : QString());
            out.insert(QStringLiteral("id"), id && id->uuidValue() ? id->uuidValue()->toString() : QString());
            out.insert(QStringLiteral("n"), count && count->intValue() ? *count->intValue() : 0);
            answer(QJsonValue(out));
        });
        return true;
    }();
    (void)prepared;
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        LinkSession handshaking(nullptr, QStringLiteral("127.0.0.1"), &link);
        handshaking.handleFrame(payload);
    }
    {
        LinkSession ready(nullptr, QStringLiteral("127.0.0.1"), &link);
        ready.setReady(QStringLiteral("00000000-0000-0000-0000-000000000001"), LinkClientApp{});
        ready.handleFrame(payload);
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
    return 0;
}
