#include "app/ProductFolders.h"

#include "engine/process/ProcessRunner.h"
#include "platform/FolderReveal.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>

Q_LOGGING_CATEGORY(lcFolders, "app.orvane.folders")

namespace orvane::app {

namespace {

// Started in a session of its own and left running: the file manager must outlive the
// command's time-out, which would end everything in the command's process group.
const QString kOpenerScript = QStringLiteral("setsid -f xdg-open \"$1\" </dev/null >/dev/null 2>&1");

bool usable(const QString& path)
{
    if (QDir::isAbsolutePath(path))
        return true;
    qCWarning(lcFolders) << "not opened: a path must be absolute";
    return false;
}

// What the desktop's opener may be given for `path`: the folder itself, else the folder the
// file lies in.
QString openerFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void openFolder(const QString& folder, QObject* context, const std::map<QString, QString>& environment)
{
    ProcessRunner::run({.script = kOpenerScript, .args = {folder}, .extraEnv = environment, .timeout = 10}, context,
                       [](const CommandResult&) {});
}

// The editor runs on its own (a session of its own, no shared output), so it outlives us.
bool startEditor(const QString& program, const QString& path)
{
    QProcess editor;
    editor.setProgram(program);
    editor.setArguments({path});
    editor.setStandardInputFile(QProcess::nullDevice());
    editor.setStandardOutputFile(QProcess::nullDevice());
    editor.setStandardErrorFile(QProcess::nullDevice());
    return editor.startDetached();
}

} // namespace

QString ProductFolders::editorLookupScript()
{
    return QStringLiteral("for e in cursor code; do "
                          "p=\"$(command -v \"$e\" 2>/dev/null)\" || continue; "
                          "case \"$p\" in /*) printf '%s\\n' \"$p\"; exit 0 ;; esac; "
                          "done; exit 0");
}

void ProductFolders::reveal(const QString& path, QObject* context, QDBusConnection bus,
                            std::map<QString, QString> environment, std::function<void(bool)> done)
{
    if (!usable(path))
        return;
    platform::FolderReveal::reveal(
        path, context,
        [path, context, environment = std::move(environment), done = std::move(done)](bool shown) {
            if (!shown)
                openFolder(openerFolder(path), context, environment);
            if (done)
                done(shown);
        },
        std::move(bus));
}

void ProductFolders::openInEditor(const QString& path, QObject* context, std::map<QString, QString> environment,
                                  std::function<void(Opened)> done, QDBusConnection bus)
{
    if (!usable(path))
        return;
    QPointer<QObject> guard(context);
    ProcessRunner::run({.script = editorLookupScript(), .extraEnv = environment, .timeout = 10}, context,
                       [path, guard, environment, done = std::move(done), bus = std::move(bus)](const CommandResult& r) {
                           if (!guard)
                               return;
                           const QString program = r.stdout.section(u'\n', 0, 0).trimmed();
                           if (QDir::isAbsolutePath(program) && startEditor(program, path)) {
                               if (done)
                                   done(Opened::InEditor);
                               return;
                           }
                           if (QFileInfo(path).isDir()) {
                               openFolder(path, guard, environment);
                               if (done)
                                   done(Opened::WithOpener);
                               return;
                           }
                           reveal(path, guard, bus, environment, [done](bool) {
                               if (done)
                                   done(Opened::Revealed);
                           });
                       });
}

} // namespace orvane::app
