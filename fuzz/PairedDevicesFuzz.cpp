// "devices.json" as a damaged disk or another program may leave it: the reader must keep
// what it can read, set the rest apart and never crash.
#include "phonelink/LinkDevices.h"

#include <QByteArray>

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parsed = LinkDevices::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!parsed)
        return 0;
    // What was read writes back as itself.
    for (const PairedDevice& device : parsed->devices) {
        if (PairedDevice::fromJson(device.toJson()) != device)
            __builtin_trap();
    }
    return 0;
}
