#pragma once

#include "base/HeldFolder.h"
#include "capture/DesktopSession.h"

#include <QByteArray>
#include <QJsonObject>
#include <QRectF>
#include <QStringList>

#include <expected>
#include <optional>

namespace orvane {

// One screenshot for an agent: the first display, a rectangle of it or a process's largest
// window, twice as many pixels per side as the area has points (the agents' tool reads its
// pictures so), written as a PNG where the request says, within the folders allowed. Pure
// over its desktop; runs on any one thread at a time.
class ScreenCapture final {
public:
    enum class CaptureError { NoWindow, NoDisplay, EncodingFailed, NotPermitted };

    struct Request {
        QString out;
        std::optional<QString> region;
        // "window_pid" as the request holds it: any JSON number.
        std::optional<double> windowPid;
        bool operator==(const Request&) const = default;
    };

    // Nothing when the bytes are not a JSON object with a non-empty string "out".
    [[nodiscard]] static std::optional<Request> readRequest(const QByteArray& bytes);
    // The rectangle of "x,y,w,h"; nothing for an absent, unusable or non-finite one.
    [[nodiscard]] static std::optional<QRectF> parseRegion(const std::optional<QString>& text);
    [[nodiscard]] static QString errorText(CaptureError error, qint64 pid = 0);
    // The picture: the window of `windowPid` when given (the region is then ignored), else
    // the region of the first display, else all of it.
    [[nodiscard]] static std::expected<QImage, QString> capture(DesktopSession& desktop, const std::optional<QString>& region,
                                                                std::optional<qint64> windowPid);
    // The folder of "out", opened once and checked on its descriptor: refuses an "out" that is
    // not an absolute path to a ".png" file in a folder inside one of `roots`, or that names a
    // link or anything but a regular file. Agents write these folders: everything after the
    // check is done relative to the folder held, so one swapped for a link meanwhile is not
    // followed.
    [[nodiscard]] static std::expected<HeldFolder, QString> checkOut(const QString& out, const QStringList& roots);
    // The bytes made aside in the held folder, then renamed over the name of "out".
    [[nodiscard]] static std::expected<void, QString> writePicture(const HeldFolder& folder, const QString& out,
                                                                   const QByteArray& png);
    // One request carried out: the reply record.
    [[nodiscard]] static QJsonObject handle(DesktopSession& desktop, const Request& request, const QStringList& roots);

    static constexpr const char* kNotReadable = "request is not readable";
};

} // namespace orvane
