#include "kit/ToolkitWarmup.h"

#include "kit/StatusMarks.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

namespace orvane::kit {

namespace {

// One font of the kit's a turn from `next` on, so no turn holds the window for long.
void prepareFontsFrom(qsizetype next);

constexpr qint64 kMostCursorBytes = 4 * 1024 * 1024;
constexpr int kMostThemes = 8;

// The names the toolkit asks the cursor theme for, shape by shape, for the shapes the kit and
// its widgets take: the arrow, the pointing hand, the text beam, the splitters' and the
// window edges' arrows, and the waits.
const QStringList& cursorNames()
{
    static const QStringList names{
        QStringLiteral("left_ptr"), QStringLiteral("default"), QStringLiteral("top_left_arrow"), QStringLiteral("left_arrow"),
        QStringLiteral("pointing_hand"), QStringLiteral("pointer"), QStringLiteral("hand1"), QStringLiteral("hand2"),
        QStringLiteral("ibeam"), QStringLiteral("text"), QStringLiteral("xterm"),
        QStringLiteral("split_h"), QStringLiteral("col-resize"), QStringLiteral("sb_h_double_arrow"),
        QStringLiteral("split_v"), QStringLiteral("row-resize"), QStringLiteral("sb_v_double_arrow"),
        QStringLiteral("size_hor"), QStringLiteral("ew-resize"), QStringLiteral("h_double_arrow"),
        QStringLiteral("size_ver"), QStringLiteral("ns-resize"), QStringLiteral("v_double_arrow"),
        QStringLiteral("wait"), QStringLiteral("watch"), QStringLiteral("left_ptr_watch"), QStringLiteral("progress"),
        QStringLiteral("forbidden"), QStringLiteral("not-allowed"),
        QStringLiteral("openhand"), QStringLiteral("grab"), QStringLiteral("closedhand"), QStringLiteral("grabbing")};
    return names;
}

// "Inherits=" of a theme's index.theme in that folder, if any.
QStringList inheritedThemes(const QString& themeFolder)
{
    const QString index = themeFolder + QStringLiteral("/index.theme");
    if (!QFileInfo(index).isFile())
        return {};
    QFile file(index);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostCursorBytes)
        return {};
    QStringList inherits;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith("Inherits"))
            continue;
        const qsizetype equals = trimmed.indexOf('=');
        if (equals < 0)
            continue;
        for (const QByteArray& name : trimmed.mid(equals + 1).split(',')) {
            for (const QByteArray& part : name.split(';')) {
                const QString theme = QString::fromUtf8(part.trimmed());
                if (!theme.isEmpty() && !theme.contains(u'/'))
                    inherits.append(theme);
            }
        }
    }
    return inherits;
}

class WarmupTask final : public QRunnable {
public:
    // The icon loader's folders and theme, asked on the main thread: the loader is not shared.
    WarmupTask(QStringList iconSearchPaths, QString iconTheme)
        : m_iconSearchPaths(std::move(iconSearchPaths))
        , m_iconTheme(std::move(iconTheme))
    {
    }

    void run() override
    {
        QThread::currentThread()->setPriority(QThread::LowestPriority);
        ToolkitWarmup::readThemeFiles(QDir::homePath(), qEnvironmentVariable("XCURSOR_THEME"),
                                      qEnvironmentVariable("XCURSOR_PATH"), m_iconSearchPaths, m_iconTheme);
        ToolkitWarmup::drawKitFonts();
        QThread::currentThread()->setPriority(QThread::InheritPriority);
        // Made from the files just read, while they are sure to be in memory.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] {
                ToolkitWarmup::makeCursorShapes();
                prepareFontsFrom(0);
            }, Qt::QueuedConnection);
    }

private:
    QStringList m_iconSearchPaths;
    QString m_iconTheme;
};

// A theme's name as a folder name: none when it could lead out of its folder.
bool plainThemeName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".") && name != QStringLiteral("..");
}

} // namespace

QStringList ToolkitWarmup::cursorFiles(const QString& home, const QString& theme, const QString& searchPath)
{
    QStringList folders = searchPath.split(u':', Qt::SkipEmptyParts);
    if (folders.isEmpty()) {
        folders = {home + QStringLiteral("/.local/share/icons"), home + QStringLiteral("/.icons"),
                   QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/share/pixmaps")};
    }
    for (QString& folder : folders) {
        if (folder.startsWith(QStringLiteral("~/")))
            folder = home + folder.mid(1);
    }
    // The named theme, what it inherits, breadth first, and the default theme last.
    QStringList themes{theme.isEmpty() || theme.contains(u'/') ? QStringLiteral("default") : theme};
    for (qsizetype next = 0; next < themes.size() && themes.size() < kMostThemes; ++next) {
        for (const QString& folder : std::as_const(folders)) {
            for (const QString& inherited : inheritedThemes(folder + u'/' + themes[next])) {
                if (!themes.contains(inherited) && themes.size() < kMostThemes)
                    themes.append(inherited);
            }
        }
    }
    if (!themes.contains(QStringLiteral("default")))
        themes.append(QStringLiteral("default"));
    QStringList files;
    for (const QString& name : themes) {
        for (const QString& folder : std::as_const(folders)) {
            const QString cursors = folder + u'/' + name + QStringLiteral("/cursors/");
            if (!QFileInfo(cursors).isDir())
                continue;
            for (const QString& cursor : cursorNames()) {
                if (QFileInfo(cursors + cursor).isFile())
                    files.append(cursors + cursor);
            }
        }
    }
    return files;
}

int ToolkitWarmup::readFiles(const QStringList& files)
{
    int read = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMostCursorBytes)
            continue;
        (void)file.readAll();
        ++read;
    }
    return read;
}

QStringList ToolkitWarmup::iconThemeFiles(const QStringList& searchPaths, const QString& theme)
{
    QStringList themes;
    if (plainThemeName(theme))
        themes.append(theme);
    for (qsizetype next = 0; next < themes.size() && themes.size() < kMostThemes; ++next) {
        for (const QString& folder : searchPaths) {
            for (const QString& inherited : inheritedThemes(folder + u'/' + themes[next])) {
                if (plainThemeName(inherited) && !themes.contains(inherited) && themes.size() < kMostThemes)
                    themes.append(inherited);
            }
        }
    }
    if (!themes.contains(QStringLiteral("hicolor")))
        themes.append(QStringLiteral("hicolor"));
    QStringList files;
    for (const QString& name : std::as_const(themes)) {
        for (const QString& folder : searchPaths) {
            const QString index = folder + u'/' + name + QStringLiteral("/index.theme");
            if (QFileInfo(index).isFile())
                files.append(index);
        }
    }
    return files;
}

int ToolkitWarmup::readThemeFiles(const QString& home, const QString& cursorTheme, const QString& cursorPath,
                                  const QStringList& iconSearchPaths, const QString& iconTheme)
{
    return readFiles(cursorFiles(home, cursorTheme, cursorPath)) + readFiles(iconThemeFiles(iconSearchPaths, iconTheme));
}

void ToolkitWarmup::drawKitFonts()
{
    // Text drawn into an image of its own on this thread opens each face as the window's
    // drawing will: its engines stay with this thread, the file's pages and fontconfig's
    // answers are the process's and the system's.
    QImage image(64, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QFont base = QApplication::font();
    const QFont::Weight weights[] = {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold};
    for (const QFont::Weight weight : weights) {
        for (const bool italic : {false, true}) {
            QFont font = base;
            font.setWeight(weight);
            font.setItalic(italic);
            painter.setFont(font);
            painter.drawText(0, 12, QStringLiteral("Ag"));
        }
    }
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    painter.drawText(0, 12, QStringLiteral("Ag"));
}

void ToolkitWarmup::makeCursorShapes()
{
    // The shapes of the names the pool thread reads.
    static constexpr Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,   Qt::PointingHandCursor, Qt::IBeamCursor, Qt::SplitHCursor,    Qt::SplitVCursor,
        Qt::SizeHorCursor, Qt::SizeVerCursor,      Qt::WaitCursor,  Qt::BusyCursor,      Qt::ForbiddenCursor,
        Qt::OpenHandCursor, Qt::ClosedHandCursor};
    QWindow window;
    window.create();
    for (const Qt::CursorShape shape : shapes)
        window.setCursor(shape);
}

QList<QFont> ToolkitWarmup::kitFonts()
{
    return {QApplication::font(),  fonts::screenTitle(), fonts::displayTitle(), fonts::wordmark(),
            fonts::editorTitle(),   fonts::cardTitle(),   fonts::readingText(),  fonts::bodyText(),
            fonts::rowTitle(),      fonts::smallText(),   fonts::chipLabel(),    fonts::label(),
            fonts::captionText(),   fonts::metaText(),    fonts::badge(),        fonts::eyebrow(),
            fonts::microText(),     fonts::tag(),
            // The monograms of the grid's cards and of the palette's and the tray's rows.
            fonts::themeFont(32 * ProductMonogram::kInitialsScale, QFont::Bold),
            fonts::themeFont(21 * ProductMonogram::kInitialsScale, QFont::Bold)};
}

QString ToolkitWarmup::sampleText()
{
    // The letters of the English and the Cyrillic interfaces, the digits and the marks between.
    QString sample;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        sample.append(QChar(c));
    for (char16_t c = 0x410; c < 0x450; ++c)
        sample.append(QChar(c));
    sample.append(QStringLiteral("ЄІЇҐєіїґ·—–…’“”«»×"));
    return sample;
}

void ToolkitWarmup::prepareFont(const QFont& font)
{
    const QString sample = sampleText();
    const QFontMetrics metrics(font);
    // The glyph cache is the raster engine's, a window's and an image's alike.
    QImage image(metrics.horizontalAdvance(sample) + 8, metrics.height() + 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(4, 2 + metrics.ascent()), sample);
}

namespace {

void prepareFontsFrom(qsizetype next)
{
    const QList<QFont> fonts = ToolkitWarmup::kitFonts();
    if (next >= fonts.size())
        return;
    ToolkitWarmup::prepareFont(fonts[next]);
    QTimer::singleShot(0, QCoreApplication::instance(), [next] { prepareFontsFrom(next + 1); });
}

} // namespace

void ToolkitWarmup::start()
{
    QThreadPool::globalInstance()->start(new WarmupTask(QIcon::themeSearchPaths(), QIcon::themeName()));
}

} // namespace orvane::kit
