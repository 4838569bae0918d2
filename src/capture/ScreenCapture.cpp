#include "capture/ScreenCapture.h"

#include "base/FilePaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <sys/stat.h>

namespace orvane {

namespace {

QJsonObject captureReply(bool ok, const QString& text)
{
    if (ok)
        return {{QStringLiteral("ok"), true}, {QStringLiteral("path"), text}};
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), text}};
}

// Twice the extent, fraction dropped; the picture as it came when that cannot be held.
QImage captureDoubled(const QImage& picture, double width, double height)
{
    const double w = std::trunc(2 * width);
    const double h = std::trunc(2 * height);
    if (!(w >= 1 && h >= 1 && w <= 65536 && h <= 65536))
        return picture;
    return picture.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

std::optional<ScreenCapture::Request> ScreenCapture::readRequest(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue out = object.value(QLatin1String("out"));
    if (!out.isString() || out.toString().isEmpty())
        return std::nullopt;
    Request request{out.toString(), std::nullopt, std::nullopt};
    if (const QJsonValue region = object.value(QLatin1String("region")); region.isString())
        request.region = region.toString();
    if (const QJsonValue pid = object.value(QLatin1String("window_pid")); pid.isDouble())
        request.windowPid = pid.toDouble();
    return request;
}

std::optional<QRectF> ScreenCapture::parseRegion(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    double numbers[4] = {};
    int count = 0;
    for (const QString& piece : text->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString trimmed = piece;
        while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
            trimmed.remove(0, 1);
        while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
            trimmed.chop(1);
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        // A number that is no finite number makes no rectangle to capture.
        if (!ok || !std::isfinite(value) || count == 4)
            return std::nullopt;
        numbers[count++] = value;
    }
    if (count != 4 || !(numbers[2] > 0) || !(numbers[3] > 0))
        return std::nullopt;
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString ScreenCapture::errorText(CaptureError error, qint64 pid)
{
    switch (error) {
    case CaptureError::NoWindow:
        return QStringLiteral("no window found for pid %1").arg(pid);
    case CaptureError::NoDisplay:
        return QStringLiteral("no display to capture");
    case CaptureError::EncodingFailed:
        return QStringLiteral("the frame could not be encoded as PNG");
    case CaptureError::NotPermitted:
        return QStringLiteral("Orvane is not allowed to record the screen");
    }
    return {};
}

std::expected<QImage, QString> ScreenCapture::capture(DesktopSession& desktop, const std::optional<QString>& region,
                                                      std::optional<qint64> windowPid)
{
    if (const auto why = desktop.unavailable())
        return std::unexpected(*why);
    if (windowPid) {
        std::vector<DesktopWindow> candidates;
        for (const DesktopWindow& window : desktop.windows()) {
            if (window.pid == *windowPid && window.frame.width() > 200)
                candidates.push_back(window);
        }
        // Largest first; windows of one size keep the desktop's order.
        std::stable_sort(candidates.begin(), candidates.end(), [](const DesktopWindow& a, const DesktopWindow& b) {
            return qint64(a.frame.width()) * a.frame.height() > qint64(b.frame.width()) * b.frame.height();
        });
        if (candidates.empty())
            return std::unexpected(errorText(CaptureError::NoWindow, *windowPid));
        const DesktopWindow& chosen = candidates.front();
        auto picture = desktop.grabWindow(chosen.id);
        if (!picture)
            return std::unexpected(picture.error());
        return captureDoubled(*picture, chosen.frame.width(), chosen.frame.height());
    }
    const QRect display = desktop.displayGeometry();
    if (display.isEmpty())
        return std::unexpected(errorText(CaptureError::NoDisplay));
    if (const auto rectangle = parseRegion(region)) {
        // The region is measured from the first display's corner, wherever that display lies on
        // the screen; only what lies on it can be taken, so a rectangle beyond it is cut to it.
        const QRectF onDisplay = rectangle->translated(QPointF(display.topLeft())).intersected(QRectF(display));
        if (onDisplay.isEmpty())
            return std::unexpected(QStringLiteral("the region lies outside the display"));
        const QRect area = onDisplay.toAlignedRect().intersected(display);
        auto picture = desktop.grab(area);
        if (!picture)
            return std::unexpected(picture.error());
        return captureDoubled(*picture, onDisplay.width(), onDisplay.height());
    }
    auto picture = desktop.grab(display);
    if (!picture)
        return std::unexpected(picture.error());
    return captureDoubled(*picture, display.width(), display.height());
}

std::expected<HeldFolder, QString> ScreenCapture::checkOut(const QString& out, const QStringList& roots)
{
    if (!QDir::isAbsolutePath(out) || out.startsWith(QLatin1Char('~')))
        return std::unexpected(QStringLiteral("out must be an absolute path: %1").arg(out));
    if (!out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || FilePaths::lastComponent(out).size() <= 4)
        return std::unexpected(QStringLiteral("out must name a .png file: %1").arg(out));
    const QFileInfo info(QDir::cleanPath(out));
    const QString named = QFileInfo(info.absolutePath()).canonicalFilePath();
    auto folder = named.isEmpty() ? std::nullopt : HeldFolder::open(named);
    if (!folder)
        return std::unexpected(QStringLiteral("could not write %1: %2").arg(out, QString::fromLocal8Bit(std::strerror(ENOENT))));
    // The folder actually held is the one checked, not the name it was found by.
    const QString held = folder->realPath();
    const bool allowed = !held.isEmpty() && std::any_of(roots.begin(), roots.end(), [&held](const QString& root) {
        const QString canonical = QFileInfo(root).canonicalFilePath();
        return !canonical.isEmpty() && FilePaths::isInside(held, canonical, FilePaths::FolderItself::Inside);
    });
    if (!allowed)
        return std::unexpected(QStringLiteral("out must lie inside the state folder, a work copy or a project's folder: %1").arg(out));
    const HeldFolder::Kind kind = folder->kind(info.fileName());
    if (kind != HeldFolder::Kind::Missing && kind != HeldFolder::Kind::File)
        return std::unexpected(QStringLiteral("out must not be a link or anything but a file: %1").arg(out));
    return std::move(*folder);
}

std::expected<void, QString> ScreenCapture::writePicture(const HeldFolder& folder, const QString& out, const QByteArray& png)
{
    // Made aside under a name no reader takes for the picture, then renamed over it: the
    // rename replaces a name, it never follows a link planted there.
    if (const auto failure = folder.write(QFileInfo(QDir::cleanPath(out)).fileName(), png, 0600, HeldFolder::Sync::No))
        return std::unexpected(QStringLiteral("could not write %1: %2").arg(out, *failure));
    return {};
}

QJsonObject ScreenCapture::handle(DesktopSession& desktop, const Request& request, const QStringList& roots)
{
    std::optional<qint64> pid;
    if (request.windowPid) {
        const double value = std::trunc(*request.windowPid);
        if (!std::isfinite(value) || value < double(std::numeric_limits<qint32>::min()) || value > double(std::numeric_limits<qint32>::max()))
            return captureReply(false, QStringLiteral("window_pid is not a process id"));
        pid = qint64(value);
    }
    const auto folder = checkOut(request.out, roots);
    if (!folder)
        return captureReply(false, folder.error());
    const auto picture = capture(desktop, request.region, pid);
    if (!picture)
        return captureReply(false, picture.error());
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(*picture))
            png.clear();
    }
    if (png.isEmpty())
        return captureReply(false, errorText(CaptureError::EncodingFailed));
    if (const auto written = writePicture(*folder, request.out, png); !written)
        return captureReply(false, written.error());
    return captureReply(true, request.out);
}

} // namespace orvane
