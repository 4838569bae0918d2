#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::kit {

// What the toolkit reads from disk only when it first needs it: the cursor theme's files when a
// widget under the pointer first takes a shape, the icon theme's indexes when a themed icon is
// first looked up, and a font's file when text of that weight is first drawn. On a busy disk such a first read (and the access time it writes) holds the main
// thread mid-scroll; read once at the start on a pool thread of low priority, they come from
// memory later. Nothing is kept or changed: the files are read and dropped.
class ToolkitWarmup final {
public:
    // Starts the reads on the process's thread pool and returns at once.
    static void start();

    // The cursor files a shape the kit uses may be read from, in libXcursor's search order: the
    // theme named by XCURSOR_THEME (else "default") and the themes it inherits, in each folder
    // of XCURSOR_PATH (else the user's and the system's icon folders under `home`).
    [[nodiscard]] static QStringList cursorFiles(const QString& home, const QString& theme, const QString& searchPath);
    // The index files the toolkit's icon lookup reads, in its search order: "index.theme" of
    // the theme, of the themes it inherits and of "hicolor", the theme every lookup ends in, in
    // each folder of `searchPaths` (the toolkit's icon theme search paths).
    [[nodiscard]] static QStringList iconThemeFiles(const QStringList& searchPaths, const QString& theme);
    // Reads each file there whole (bounded); how many were read.
    static int readFiles(const QStringList& files);
    // What the pool thread reads: the cursor files (XCURSOR_THEME and XCURSOR_PATH as given)
    // and the icon theme's indexes; how many files were read.
    static int readThemeFiles(const QString& home, const QString& cursorTheme, const QString& cursorPath,
                              const QStringList& iconSearchPaths, const QString& iconTheme);
    // Draws a line in each weight and slant of the kit's fonts and in the fixed font, off screen.
    static void drawKitFonts();
    // Has the toolkit make each cursor shape the kit and its widgets take, on a window of its
    // own that is never shown. Main thread only. The toolkit keeps the shapes it made for the
    // life of the process: a card or a row that comes under the pointer later reads no cursor
    // file, whose pages a busy disk, or memory handed back to the system meanwhile, can keep
    // away for tens of milliseconds. start() has it done once the pool thread has read them.
    static void makeCursorShapes();
    // The fonts of the kit's type scale (and of its product monograms), each with the letters
    // the interface draws: the text of the window's first drawing of a screen finds its font
    // looked up, its shaping tables read and its glyphs drawn. The toolkit keeps all three per
    // thread, so this runs on the main thread, one font a turn of the event loop.
    [[nodiscard]] static QList<QFont> kitFonts();
    static QString sampleText();
    // Draws the sample in `font` off screen, on this thread.
    static void prepareFont(const QFont& font);
};

} // namespace orvane::kit
