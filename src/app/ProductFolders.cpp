/*
 * Shows a folder or file in the file manager, or opens it in an editor, falling back step by step
 * when something does not answer. reveal asks the platform's FolderReveal first and hands the
 * folder to the desktop's opener if that fails; revealTelling adds a toast when both fail.
 * openInEditor looks up an editor through a script, starts it detached, and otherwise uses the
 * opener for a folder or reveal for a file. The outcomes arrive later through callbacks, so what
 * these need is captured by value and longer-lived objects are checked before use.
 */
#include "app/ProductFolders.h"

#include "base/FilePaths.h"
#include "core/ChatModel.h"
#include "core/ToastMessage.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/UiText.h"
#include "platform/FolderReveal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>

Q_LOGGING_CATEGORY(lcFolders, "app.orvane.folders")

namespace orvane::app {

namespace {

// Started in a session of its own, so the file manager it starts outlives the command's
// time-out, which ends only the command's own process group; waited for, so an opener that
// gives up at once (no method for a folder) tells so by its status. One still running when
// the time is up has started something.
const QString kOpenerScript = QStringLiteral("setsid -w xdg-open \"$1\" </dev/null >/dev/null 2>&1");
// Seconds. An opener that keeps running holds back the answer for this long, and is then counted
// as a success.
constexpr double kOpenerSeconds = 10;

// The warning leaves the path itself out of the log.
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
    // A path that does not exist is not a directory, so it is treated like a file:
    // /work/app/notes.md gives /work/app, and a missing /work/app gives /work.
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void openFolder(const QString& folder, QObject* context, const std::map<QString, QString>& environment,
                std::function<void(bool opened)> done = {})
{
    ProcessRunner::run({.script = kOpenerScript, .args = {folder}, .extraEnv = environment, .timeout = kOpenerSeconds}, context,
                       [done = std::move(done)](const CommandResult& result) {
                           // Reaching a time limit counts as opened; an exit counts only with
                           // status 0. So status 0 after a second is a success, while a non-zero
                           // status or a script that never launched is a failure.
                           const bool opened = result.endedBy.isHitCeiling() || result.endedBy.isWentQuiet()
                                               || (result.launched && result.endedBy.isExited() && result.exitCode == 0);
                           if (!opened)
                               qCInfo(lcFolders) << "the desktop's opener showed nothing";
                           if (done)
                               done(opened);
                       });
}

// The editor runs on its own (a session of its own, no shared output), so it outlives us.
bool startEditor(const QString& program, const QString& path)
{
    // A local object is enough, because startDetached does not tie the new process to it. The
    // result tells only whether the program started, not whether it opened the path.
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
    // command -v can also print a bare name, for a function or a builtin, so only output starting
    // with a slash is taken. The script exits with 0 even when it finds nothing: a missing editor
    // shows as empty output, not as a failure.
    return QStringLiteral("for e in cursor code; do "
                          "p=\"$(command -v \"$e\" 2>/dev/null)\" || continue; "
                          "case \"$p\" in /*) printf '%s\\n' \"$p\"; exit 0 ;; esac; "
                          "done; exit 0");
}

void ProductFolders::reveal(const QString& path, QObject* context, QDBusConnection bus,
                            std::map<QString, QString> environment, std::function<void(Shown)> done)
{
    if (!usable(path))
        return;
    platform::FolderReveal::reveal(
        path, context,
        [path, context, environment = std::move(environment), done = std::move(done)](bool shown) {
            if (shown) {
                if (done)
                    done(Shown::InFileManager);
                return;
            }
            // The environment is used by this fallback alone; FolderReveal gets only the path, the
            // context and the bus.
            openFolder(openerFolder(path), context, environment, [done](bool opened) {
                if (done)
                    done(opened ? Shown::WithOpener : Shown::Nothing);
            });
        },
        std::move(bus));
}

ToastMessage ProductFolders::nothingShowedNotice(const QString& folder)
{
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Error;
    toast.text = uiText("Nothing could show the folder “%@”: no file manager answered.",
                        {FilePaths::tildePath(folder, QDir::homePath())});
    ToastAction copy;
    copy.title = uiText("Copy the path");
    copy.primary = true;
    // The folder is captured by value since the toast outlives this call. The text shows the short
    // tilde form, but the full path is what gets copied.
    copy.perform = [folder] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(folder);
    };
    toast.actions.append(std::move(copy));
    return toast;
}

void ProductFolders::revealTelling(const QString& path, ChatModel& model, QObject* context, QDBusConnection bus,
                                   std::map<QString, QString> environment)
{
    // The answer may come after the model is gone, so the pointer is tested before the toast is
    // posted.
    ChatModelPointer guarded(&model);
    const QString folder = openerFolder(path);
    reveal(path, context, std::move(bus), std::move(environment), [guarded, folder](Shown shown) {
        if (shown == Shown::Nothing && guarded)
            guarded->postToast(nothingShowedNotice(folder));
    });
}

void ProductFolders::openInEditor(const QString& path, QObject* context, std::map<QString, QString> environment,
                                  std::function<void(Opened)> done, QDBusConnection bus)
{
    if (!usable(path))
        return;
    // The lookup takes time and the context may be destroyed meanwhile; then nothing is opened and
    // done is not called.
    QPointer<QObject> guard(context);
    ProcessRunner::run({.script = editorLookupScript(), .extraEnv = environment, .timeout = 10}, context,
                       [path, guard, environment, done = std::move(done), bus = std::move(bus)](const CommandResult& r) {
                           if (!guard)
                               return;
                           // Empty output gives an empty program name, which is not absolute, so
                           // the code goes on to the fallbacks. An editor that fails to start ends
                           // up there too.
                           const QString program = r.stdout.section(u'\n', 0, 0).trimmed();
                           if (QDir::isAbsolutePath(program) && startEditor(program, path)) {
                               if (done)
                                   done(Opened::InEditor);
                               return;
                           }
                           if (QFileInfo(path).isDir()) {
                               // WithOpener is reported as soon as the folder is handed over,
                               // without waiting for the opener's own result.
                               openFolder(path, guard, environment);
                               if (done)
                                   done(Opened::WithOpener);
                               return;
                           }
                           // Revealed is reported whichever Shown value comes back.
                           reveal(path, guard, bus, environment, [done](Shown) {
                               if (done)
                                   done(Opened::Revealed);
                           });
                       });
}

} // namespace orvane::app
