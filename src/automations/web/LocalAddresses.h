#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace orvane {

// This machine and its local link, as far as a look over the network is concerned: a page on
// the open network must not be able to send a watch on by a redirect to a loopback address
// (a web server on this machine), a link-local one (a cloud's metadata address) or the
// unspecified one. Private network ranges (a router at 192.168.0.1) are not among them. Pure;
// any thread.
class LocalAddresses final {
public:
    // A loopback or link-local address (an IPv4 one mapped into IPv6 too), or the unspecified
    // one, which reaches this machine.
    [[nodiscard]] static bool isLocal(const QHostAddress& address);
    // The host, as a URL gives it, names such an address: as a literal, or as "localhost" or
    // a name under it. Nothing is looked up.
    [[nodiscard]] static bool namesLocal(const QString& host);
    // A host is local when it names such an address or one of its addresses is one.
    [[nodiscard]] static bool isLocal(const QString& host, const QList<QHostAddress>& addresses);

    // Whether a look at `watchHost` (the host the watch itself names) may be sent on to
    // `targetHost`: always when the watch's own host is local; else only when the target is
    // not, and is an address or a name that resolved (the platform would look an unresolved
    // name up again, and may then be answered with a local address). The address lists are
    // what the names resolve to (empty when unknown).
    [[nodiscard]] static bool redirectAllowed(const QString& watchHost, const QList<QHostAddress>& watchAddresses,
                                              const QString& targetHost, const QList<QHostAddress>& targetAddresses);
};

} // namespace orvane
