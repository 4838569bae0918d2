#include "phonelink/LinkEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace orvane {

namespace {

// A required member: absent, null or of another type fails.
std::optional<QString> envelopeText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Optional members: absent or null is "no value"; another type fails the record.
struct OptionalText {
    bool ok = true;
    std::optional<QString> value;
};
OptionalText envelopeOptionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        return {false, std::nullopt};
    return {true, value.toString()};
}

// An integer: a number without a fraction inside the signed 64-bit range.
std::optional<qint64> envelopeInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0
        || number >= 9223372036854775808.0)
        return std::nullopt;
    // Qt keeps integral JSON numbers exact up to 2^63.
    return value.toInteger(static_cast<qint64>(number));
}

bool envelopeAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

} // namespace

std::optional<LinkClientApp> LinkClientApp::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto platform = envelopeText(o, "platform");
    auto version = envelopeText(o, "version");
    auto name = envelopeText(o, "deviceName");
    const OptionalText os = envelopeOptionalText(o, "osVersion");
    if (!platform || !version || !name || !os.ok)
        return std::nullopt;
    return LinkClientApp{*platform, *version, *name, os.value};
}

QJsonObject LinkClientApp::toJson() const
{
    QJsonObject o{{QStringLiteral("platform"), platform}, {QStringLiteral("version"), version},
                  {QStringLiteral("deviceName"), deviceName}};
    if (osVersion)
        o.insert(QStringLiteral("osVersion"), *osVersion);
    return o;
}

std::optional<LinkCredential> LinkCredential::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto id = envelopeText(o, "deviceID");
    auto secret = envelopeText(o, "secret");
    if (!id || !secret)
        return std::nullopt;
    return LinkCredential{*id, *secret};
}

QJsonObject LinkCredential::toJson() const
{
    return {{QStringLiteral("deviceID"), deviceID}, {QStringLiteral("secret"), secret}};
}

std::optional<LinkHello> LinkHello::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    LinkHello hello;
    auto type = envelopeText(o, "type");
    auto protocol = envelopeInteger(o.value(QStringLiteral("protocolVersion")));
    auto minimum = envelopeInteger(o.value(QStringLiteral("minimumVersion")));
    auto app = LinkClientApp::fromJson(o.value(QStringLiteral("app")));
    if (!type || !protocol || !minimum || !app)
        return std::nullopt;
    hello.type = *type;
    hello.protocolVersion = *protocol;
    hello.minimumVersion = *minimum;
    hello.app = *app;
    const QJsonValue pairing = o.value(QStringLiteral("pairing"));
    if (!envelopeAbsent(pairing)) {
        if (!pairing.isObject())
            return std::nullopt;
        auto token = envelopeText(pairing.toObject(), "token");
        if (!token)
            return std::nullopt;
        hello.pairing = Pairing{*token};
    }
    const QJsonValue credential = o.value(QStringLiteral("credential"));
    if (!envelopeAbsent(credential)) {
        auto read = LinkCredential::fromJson(credential);
        if (!read)
            return std::nullopt;
        hello.credential = *read;
    }
    return hello;
}

QJsonObject LinkHello::toJson() const
{
    QJsonObject o{{QStringLiteral("type"), type},
                  {QStringLiteral("protocolVersion"), protocolVersion},
                  {QStringLiteral("minimumVersion"), minimumVersion},
                  {QStringLiteral("app"), app.toJson()}};
    if (pairing)
        o.insert(QStringLiteral("pairing"), QJsonObject{{QStringLiteral("token"), pairing->token}});
    if (credential)
        o.insert(QStringLiteral("credential"), credential->toJson());
    return o;
}

std::optional<LinkDesktop> LinkDesktop::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto id = envelopeText(o, "id");
    auto name = envelopeText(o, "name");
    auto version = envelopeText(o, "version");
    auto language = envelopeText(o, "language");
    if (!id || !name || !version || !language)
        return std::nullopt;
    return LinkDesktop{*id, *name, *version, *language};
}

QJsonObject LinkDesktop::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("version"), version},
            {QStringLiteral("language"), language}};
}

std::optional<PhoneAppDTO> PhoneAppDTO::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto version = envelopeText(o, "version");
    auto build = envelopeInteger(o.value(QStringLiteral("build")));
    auto url = envelopeText(o, "url");
    if (!version || !build || !url)
        return std::nullopt;
    return PhoneAppDTO{*version, *build, *url};
}

QJsonObject PhoneAppDTO::toJson() const
{
    return {{QStringLiteral("version"), version}, {QStringLiteral("build"), build}, {QStringLiteral("url"), url}};
}

std::optional<PhoneAppsDTO> PhoneAppsDTO::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    PhoneAppsDTO apps;
    for (const auto& [key, field] : {std::pair{"android", &PhoneAppsDTO::android}, std::pair{"ios", &PhoneAppsDTO::ios}}) {
        const QJsonValue member = o.value(QLatin1StringView(key));
        if (envelopeAbsent(member))
            continue;
        auto app = PhoneAppDTO::fromJson(member);
        if (!app)
            return std::nullopt;
        apps.*field = *app;
    }
    return apps;
}

QJsonObject PhoneAppsDTO::toJson() const
{
    QJsonObject o;
    if (android)
        o.insert(QStringLiteral("android"), android->toJson());
    if (ios)
        o.insert(QStringLiteral("ios"), ios->toJson());
    return o;
}

std::optional<LinkWelcome> LinkWelcome::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    LinkWelcome welcome;
    auto type = envelopeText(o, "type");
    auto protocol = envelopeInteger(o.value(QStringLiteral("protocolVersion")));
    auto desktop = LinkDesktop::fromJson(o.value(QStringLiteral("desktop")));
    auto device = envelopeText(o, "deviceID");
    const QJsonValue capabilities = o.value(QStringLiteral("capabilities"));
    if (!type || !protocol || !desktop || !device || !capabilities.isArray())
        return std::nullopt;
    welcome.type = *type;
    welcome.protocolVersion = *protocol;
    welcome.desktop = *desktop;
    welcome.deviceID = *device;
    for (const QJsonValue& name : capabilities.toArray()) {
        if (!name.isString())
            return std::nullopt;
        welcome.capabilities.append(name.toString());
    }
    const QJsonValue credential = o.value(QStringLiteral("credential"));
    if (!envelopeAbsent(credential)) {
        auto read = LinkCredential::fromJson(credential);
        if (!read)
            return std::nullopt;
        welcome.credential = *read;
    }
    return welcome;
}

QJsonObject LinkWelcome::toJson() const
{
    QJsonObject o{{QStringLiteral("type"), type},
                  {QStringLiteral("protocolVersion"), protocolVersion},
                  {QStringLiteral("desktop"), desktop.toJson()},
                  {QStringLiteral("capabilities"), QJsonArray::fromStringList(capabilities)},
                  {QStringLiteral("deviceID"), deviceID}};
    if (credential)
        o.insert(QStringLiteral("credential"), credential->toJson());
    return o;
}

std::optional<LinkRefusal> LinkRefusal::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    LinkRefusal refusal;
    auto type = envelopeText(o, "type");
    auto code = envelopeText(o, "code");
    auto message = envelopeText(o, "message");
    const OptionalText version = envelopeOptionalText(o, "desktopVersion");
    if (!type || !code || !message || !version.ok)
        return std::nullopt;
    refusal.type = *type;
    refusal.code = *code;
    refusal.message = *message;
    refusal.desktopVersion = version.value;
    const QJsonValue protocol = o.value(QStringLiteral("protocolVersion"));
    if (!envelopeAbsent(protocol)) {
        refusal.protocolVersion = envelopeInteger(protocol);
        if (!refusal.protocolVersion)
            return std::nullopt;
    }
    const QJsonValue apps = o.value(QStringLiteral("phoneApps"));
    if (!envelopeAbsent(apps)) {
        refusal.phoneApps = PhoneAppsDTO::fromJson(apps);
        if (!refusal.phoneApps)
            return std::nullopt;
    }
    return refusal;
}

QJsonObject LinkRefusal::toJson() const
{
    QJsonObject o{{QStringLiteral("type"), type}, {QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    if (desktopVersion)
        o.insert(QStringLiteral("desktopVersion"), *desktopVersion);
    if (protocolVersion)
        o.insert(QStringLiteral("protocolVersion"), *protocolVersion);
    if (phoneApps)
        o.insert(QStringLiteral("phoneApps"), phoneApps->toJson());
    return o;
}

std::optional<LinkRequest> LinkRequest::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto type = envelopeText(o, "type");
    auto id = envelopeText(o, "id");
    auto op = envelopeText(o, "op");
    if (!type || !id || !op)
        return std::nullopt;
    LinkRequest request{*type, *id, *op, std::nullopt};
    const QJsonValue args = o.value(QStringLiteral("args"));
    if (!envelopeAbsent(args))
        request.args = LinkJSON(args);
    return request;
}

const QStringList& LinkEnvelope::capabilities()
{
    static const QStringList names{
        QStringLiteral("home"),           QStringLiteral("chat.read"),          QStringLiteral("chat.history"),
        QStringLiteral("chat.send"),      QStringLiteral("chat.create"),        QStringLiteral("chat.rename"),
        QStringLiteral("chat.archive"),   QStringLiteral("chat.pin"),           QStringLiteral("chat.stop"),
        QStringLiteral("entry.retry"),    QStringLiteral("entry.takeBack"),     QStringLiteral("actions"),
        QStringLiteral("questions"),      QStringLiteral("attachments.upload"), QStringLiteral("files"),
        QStringLiteral("reports"),        QStringLiteral("settings.models"),    QStringLiteral("attention"),
        QStringLiteral("products.manage"), QStringLiteral("commands"),          QStringLiteral("context"),
        QStringLiteral("skills"),         QStringLiteral("push"),               QStringLiteral("finished"),
        QStringLiteral("liveActivity"),   QStringLiteral("audio.transcribe"),   QStringLiteral("files.open"),
        QStringLiteral("reports.decide"), QStringLiteral("products.addFolder")};
    return names;
}

QByteArray LinkEnvelope::encode(const QJsonObject& record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> LinkEnvelope::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QJsonObject LinkEnvelope::errorJson(const LinkError& error)
{
    return {{QStringLiteral("code"), error.code}, {QStringLiteral("message"), error.message}};
}

QJsonObject LinkEnvelope::response(const QString& id, const QJsonValue& result)
{
    return {{QStringLiteral("type"), QStringLiteral("response")},
            {QStringLiteral("id"), id},
            {QStringLiteral("ok"), true},
            {QStringLiteral("result"), result}};
}

QJsonObject LinkEnvelope::failure(const QString& id, const LinkError& error)
{
    return {{QStringLiteral("type"), QStringLiteral("response")},
            {QStringLiteral("id"), id},
            {QStringLiteral("ok"), false},
            {QStringLiteral("error"), errorJson(error)}};
}

QJsonObject LinkEnvelope::event(const QString& name, const QJsonValue& data)
{
    return {{QStringLiteral("type"), QStringLiteral("event")}, {QStringLiteral("event"), name}, {QStringLiteral("data"), data}};
}

} // namespace orvane
