#include "engine/client/ExplainContext.h"

namespace orvane {

QStringList ExplainContext::hexDigest(const QByteArray& digest)
{
    QStringList pieces;
    pieces.reserve(digest.size());
    for (const char byte : digest)
        pieces.append(QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')));
    return pieces;
}

} // namespace orvane
