#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// Path rules every area needs: naming, resolving and, above all, deciding whether a path
// lies inside a folder. Pure text except `resolvedExisting`; safe from any thread.
class FilePaths final {
public:
    // Whether a path equal to the folder counts as inside it.
    enum class FolderItself { Outside, Inside };

    // The one check that a path from outside stays inside a folder. Both must already be in
    // canonical form (absolute, links resolved, no "." or ".." components, no empty
    // components); this compares text only, so the caller canonicalises first. Anything else
    // is refused: an empty or relative path or folder, a "." or ".." component. Trailing
    // slashes are ignored, and the folder must be a whole-component prefix ("/a/bc" is not
    // inside "/a/b"). Every absolute path other than "/" lies inside "/".
    [[nodiscard]] static bool isInside(QStringView path, QStringView folder, FolderItself folderItself);

    // The last component as the file system names it: trailing slashes ignored, "/" stays
    // "/", an empty path gives "".
    [[nodiscard]] static QString lastComponent(QStringView path);

    // The path as shown to the user: "~" for the home folder itself and "~/..." inside it, at
    // a whole-component boundary; any other path, or an empty or "/" home, as it is.
    [[nodiscard]] static QString tildePath(QStringView path, QStringView home);

    // The path with its longest existing leading part canonicalised (links resolved) and
    // the missing rest appended as written; "." and ".." are removed first, as text. A
    // relative path is taken against the current folder; an empty one gives "".
    [[nodiscard]] static QString resolvedExisting(const QString& path);
};

} // namespace orvane
