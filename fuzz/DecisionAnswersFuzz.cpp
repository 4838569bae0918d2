// The arguments a phone sends with its answers to a report's decisions: any bytes must give
// a request or a clear refusal, never a crash, and a request always names what it answers.
#include "phonelink/ReportDTO.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto request = LinkDecisionRequest::fromArguments(document.object());
    if (!request) {
        if (request.error().code != QLatin1StringView("bad_request") || request.error().message.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (request->ref.isEmpty() || request->submissionID.isNull())
        __builtin_trap();
    return 0;
}
