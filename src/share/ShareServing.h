#pragma once

#include "share/ShareLink.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The share server as the share center drives it. The server lives in the share area, above
// the core; the application's wiring owns it and hands it to the center. Main thread only.
class ShareServing {
public:
    struct State {
        enum class Kind { Starting, Listening, Failed, Stopped };
        Kind kind = Kind::Stopped;
        quint16 port = 0;
        QString message;
        bool operator==(const State&) const = default;
    };

    static constexpr quint16 kPreferredPort = 47292;

    virtual ~ShareServing() = default;

    [[nodiscard]] virtual State state() const = 0;
    // Nothing happens while a listener exists.
    virtual void start(quint16 port) = 0;
    virtual void stop() = 0;
    // What the network thread serves from now on.
    virtual void replaceLinks(const QList<ShareLink>& links) = 0;
    // The computer's ".local" name, only when something on this network can resolve it.
    [[nodiscard]] virtual std::optional<QString> phoneHostName() const = 0;
    // The Ethernet and Wi-Fi addresses a phone reaches this computer by, IPv4 first.
    [[nodiscard]] virtual QStringList phoneAddresses() const = 0;
};

} // namespace orvane
