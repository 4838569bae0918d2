#pragma once

#include <QString>
#include <QStringList>

namespace orvane::kit {

// What the toolkit reads from disk only when it first needs it: the cursor theme's files when a
// widget under the pointer first takes a shape, and a font's file when text of that weight is
// first drawn. On a busy disk such a first read (and the access time it writes) holds the main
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
    // Reads each file there whole (bounded); how many were read.
    // Draws a line in each weight and slant of the kit's fonts and in the fixed font, off screen.
    static int readCursorFiles(const QStringList& files);
    static void drawKitFonts();
};

} // namespace orvane::kit
