#pragma once

#include "phone/LinkError.h"
#include "phonelink/LinkJSON.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The records a phone-link message is: each is one JSON object whose keys are the field
// names; an optional field without a value is left out, never null, and reading treats null
// as absent; a missing or mistyped required field fails the whole record; unknown keys are
// ignored. No decoder looks at "type": the receiver compares it.

struct LinkClientApp {
    QString platform;
    QString version;
    QString deviceName;
    std::optional<QString> osVersion;

    [[nodiscard]] static std::optional<LinkClientApp> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LinkClientApp&) const = default;
};

struct LinkCredential {
    QString deviceID;
    QString secret;

    [[nodiscard]] static std::optional<LinkCredential> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LinkCredential&) const = default;
};

struct LinkHello {
    struct Pairing {
        QString token;
        bool operator==(const Pairing&) const = default;
    };

    QString type;
    qint64 protocolVersion = 0;
    qint64 minimumVersion = 0;
    LinkClientApp app;
    std::optional<Pairing> pairing;
    std::optional<LinkCredential> credential;

    [[nodiscard]] static std::optional<LinkHello> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LinkHello&) const = default;
};

struct LinkDesktop {
    QString id;
    QString name;
    QString version;
    QString language;

    [[nodiscard]] static std::optional<LinkDesktop> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LinkDesktop&) const = default;
};

struct PhoneAppDTO {
    QString version;
    qint64 build = 0;
    QString url;

    [[nodiscard]] static std::optional<PhoneAppDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PhoneAppDTO&) const = default;
};

struct PhoneAppsDTO {
    std::optional<PhoneAppDTO> android;
    std::optional<PhoneAppDTO> ios;

    [[nodiscard]] static std::optional<PhoneAppsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PhoneAppsDTO&) const = default;
};

struct LinkWelcome {
    QString type = QStringLiteral("welcome");
    qint64 protocolVersion = 1;
    LinkDesktop desktop;
    QStringList capabilities;
    QString deviceID;
    std::optional<LinkCredential> credential;

    [[nodiscard]] static std::optional<LinkWelcome> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LinkWelcome&) const = default;
};

struct LinkRefusal {
    QString type = QStringLiteral("refused");
    QString code;
    QString message;
    std::optional<QString> desktopVersion;
    std::optional<qint64> protocolVersion;
    std::optional<PhoneAppsDTO> phoneApps;

    [[nodiscard]] static std::optional<LinkRefusal> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LinkRefusal&) const = default;
};

struct LinkRequest {
    QString type;
    QString id;
    QString op;
    std::optional<LinkJSON> args;

    [[nodiscard]] static std::optional<LinkRequest> fromJson(const QJsonValue& value);
    bool operator==(const LinkRequest&) const = default;
};

// The envelope's fixed words and the writers of the records sent without a type of their own.
class LinkEnvelope final {
public:
    static constexpr qint64 kProtocolVersion = 1;

    // The welcome's capabilities, always whole and in this order.
    [[nodiscard]] static const QStringList& capabilities();
    // One message's bytes: compact, keys sorted, "/" as it is.
    [[nodiscard]] static QByteArray encode(const QJsonObject& record);
    // A message's bytes as one JSON object; nothing for anything else. Qt's parser refuses
    // deep nesting, so hostile input cannot exhaust the stack.
    [[nodiscard]] static std::optional<QJsonObject> decode(const QByteArray& bytes);
    [[nodiscard]] static QJsonObject response(const QString& id, const QJsonValue& result);
    [[nodiscard]] static QJsonObject failure(const QString& id, const LinkError& error);
    [[nodiscard]] static QJsonObject event(const QString& name, const QJsonValue& data);
    [[nodiscard]] static QJsonObject errorJson(const LinkError& error);
    // The record of operations with nothing to give back: {}.
    [[nodiscard]] static QJsonObject empty() { return {}; }
};

} // namespace orvane
