#include "app/ProductFolders.h"

#include "engine/process/ProcessRunner.h"
#include "platform/FolderReveal.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFolders, "app.orvane.folders")

namespace orvane::app {

namespace {

const QString kOpenerScript = QStringLiteral("setsid -f xdg-open \"$1\" </dev/null >/dev/null 2>&1");

bool usable(const QString& folder)
{
    if (QDir::isAbsolutePath(folder))
        return true;
    qCWarning(lcFolders) << "not opened: a project folder must be an absolute path";
    return false;
}

} // namespace

QString ProductFolders::editorScript()
{
    return QStringLiteral(
        "for e in cursor code; do "
        "if command -v \"$e\" >/dev/null 2>&1; then setsid -f \"$e\" \"$1\" </dev/null >/dev/null 2>&1; exit 0; fi; "
        "done; ")
           + kOpenerScript;
}

void ProductFolders::reveal(const QString& folder, QObject* context, QDBusConnection bus,
                            std::map<QString, QString> environment, std::function<void(bool)> done)
{
    if (!usable(folder))
        return;
    platform::FolderReveal::reveal(
        folder, context,
        [folder, context, environment = std::move(environment), done = std::move(done)](bool shown) {
            if (!shown)
                ProcessRunner::run({.script = kOpenerScript, .args = {folder}, .extraEnv = environment, .timeout = 10},
                                   context, [](const CommandResult&) {});
            if (done)
                done(shown);
        },
        std::move(bus));
}

void ProductFolders::openInEditor(const QString& folder, QObject* context, std::map<QString, QString> environment,
                                  std::function<void(const CommandResult&)> done)
{
    if (!usable(folder))
        return;
    ProcessRunner::run({.script = editorScript(), .args = {folder}, .extraEnv = std::move(environment), .timeout = 10},
                       context, [done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(result);
                       });
}

} // namespace orvane::app
