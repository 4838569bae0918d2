#include "model/work/ForemanRounds.h"

namespace orvane {

qint64 ForemanRounds::bump(const QUuid& key)
{
    qint64& stored = current[key];
    ++stored;
    return stored;
}

} // namespace orvane
