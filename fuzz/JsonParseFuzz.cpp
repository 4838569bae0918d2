// The one reader under every store, engine answer and document: any bytes give a value or an
// error, never an abort, and what it reads writes back as text that reads as the same value.
#include "model/common/Json.h"

#include <QByteArray>

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)json::parseObject(text);
    const auto value = json::parse(text);
    if (!value)
        return 0;
    const auto written = json::write(*value);
    if (!written)
        __builtin_trap();
    const auto again = json::parse(*written);
    if (!again || *again != *value)
        __builtin_trap();
    return 0;
}
