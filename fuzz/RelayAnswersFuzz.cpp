// The push relay's features answer, as a relay or anyone on its path may send it: decoding
// never crashes, and what decodes has exactly the two keys' values.
#include "phonelink/push/PushRelay.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<RelayFeatures> features = RelayFeatures::fromJson(body);
    if (!features)
        return 0;
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    if (object.value(QLatin1String("sealed")).toBool() != features->sealed
        || object.value(QLatin1String("kinds")).toArray().size() != features->kinds.size())
        __builtin_trap();
    return 0;
}
