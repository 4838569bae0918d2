// Writes the desktop's icon files from the mark the application paints: one PNG per size
// named in the arguments, and a scalable SVG. Run at build time.
#include "platform/AppIcon.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSvgSize = 256;

bool writeSvg(const QString& path)
{
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(kSvgSize, kSvgSize));
    generator.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    generator.setTitle(QStringLiteral("Orvane"));
    {
        QPainter painter(&generator);
        orvane::platform::paintAppIcon(painter, kSvgSize);
    }
    // The mark draws no text: the font the generator writes on every group (a size of -1,
    // which is no size) is left out.
    QString text = QString::fromUtf8(svg.data());
    text.remove(QRegularExpression(QStringLiteral("\\s*font-family=\"[^\"]*\" font-size=\"[^\"]*\" font-weight=\"[^\"]*\" font-style=\"[^\"]*\"")));
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString dir = folder + QStringLiteral("/%1x%1/apps").arg(size);
        if (size <= 0 || !QDir().mkpath(dir) || !orvane::platform::appIconImage(size).save(dir + QStringLiteral("/orvane.png"))) {
            std::fprintf(stderr, "write-icons: cannot write the %s-pixel icon\n", argv[i]);
            return 1;
        }
    }
    const QString scalable = folder + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(scalable) || !writeSvg(scalable + QStringLiteral("/orvane.svg"))) {
        std::fprintf(stderr, "write-icons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
