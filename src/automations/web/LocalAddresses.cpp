/*
 * Decides whether a host or address counts as local and, from that, whether a redirect may be
 * followed. Host text is first reduced to a plain form, then matched by name or read as an address
 * literal, and the addresses passed in are checked one by one. Nothing is resolved here; callers
 * bring the addresses.
 */
#include "automations/web/LocalAddresses.h"

namespace orvane {

namespace {

// Lower case, without the brackets of an IPv6 literal and the dot a fully qualified name may end in.
QString plainHost(const QString& host)
{
    QString plain = host.toLower();
    if (plain.startsWith(u'[') && plain.endsWith(u']'))
        plain = plain.mid(1, plain.size() - 2);
    while (plain.endsWith(u'.'))
        plain.chop(1);
    return plain;
}

} // namespace

bool LocalAddresses::isLocal(const QHostAddress& address)
{
    if (address.isNull())
        return false;
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (address.protocol() == QAbstractSocket::IPv6Protocol && mapped)
        return isLocal(QHostAddress(ipv4));
    return address.isLoopback() || address.isLinkLocal() || address == QHostAddress::AnyIPv4
           || address == QHostAddress::AnyIPv6;
}

bool LocalAddresses::namesLocal(const QString& host)
{
    const QString plain = plainHost(host);
    if (plain == u"localhost" || plain.endsWith(u".localhost"))
        return true;
    const QHostAddress literal(plain);
    return !literal.isNull() && isLocal(literal);
}

bool LocalAddresses::isLocal(const QString& host, const QList<QHostAddress>& addresses)
{
    if (namesLocal(host))
        return true;
    for (const QHostAddress& address : addresses) {
        if (isLocal(address))
            return true;
    }
    return false;
}

bool LocalAddresses::redirectAllowed(const QString& watchHost, const QList<QHostAddress>& watchAddresses,
                                     const QString& targetHost, const QList<QHostAddress>& targetAddresses)
{
    if (isLocal(watchHost, watchAddresses))
        return true;
    if (isLocal(targetHost, targetAddresses))
        return false;
    // A literal needs no lookup, so it passes with an empty list; an unresolved name does not.
    return !targetAddresses.isEmpty() || !QHostAddress(plainHost(targetHost)).isNull();
}

} // namespace orvane
