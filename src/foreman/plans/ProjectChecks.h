#pragma once

#include <QString>

namespace orvane {

// Whether a project folder can verify work done in it, judged from its top-level names and a
// few small files (makefiles, package.json, pyproject.toml); nothing is run and no folder is
// walked below the top. Pure functions of the file system; safe from any thread.
class ProjectChecks final {
public:
    // The folder shows a test or build set-up: a project bundle, a makefile with a test or
    // check rule, a test script, a Go, Cargo or pytest project, or a tests folder.
    [[nodiscard]] static bool hasTestSetup(const QString& folder);
    // The command's tool finds what it needs in the folder (its makefile target, its package
    // file, its script). An empty command fits nowhere.
    [[nodiscard]] static bool commandFits(const QString& command, const QString& folder);
    // A makefile of the folder (Makefile, makefile, GNUmakefile) starts a line with
    // `target` and a colon.
    [[nodiscard]] static bool makefileHasTarget(const QString& target, const QString& folder);
};

} // namespace orvane
