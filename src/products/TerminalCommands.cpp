#include "products/TerminalCommands.h"

#include "core/AppModel.h"
#include "model/common/UiText.h"
#include "platform/TerminalLauncher.h"

#include <QPointer>

namespace orvane::TerminalCommands {

using platform::TerminalLauncher;

ToastMessage clipboardToast(const QString& commandLine)
{
    ToastMessage toast;
    toast.text = uiText("Orvane could not open Terminal. The command is on your clipboard: %@", {commandLine});
    toast.kind = ToastMessage::Kind::Error;
    return toast;
}

void run(AppModel& model, const QStringList& argv)
{
    if (argv.isEmpty() || argv.front().isEmpty())
        return;
    const QString line = TerminalLauncher::commandLine(argv);
    // A terminal that opens and fails at once (it cannot show a window, or cannot run the
    // command) would otherwise leave the user with nothing.
    QPointer<AppModel> weak(&model);
    const bool started = TerminalLauncher::runOrCopy(argv, &model, [weak, line] {
        if (weak)
            weak->postToast(clipboardToast(line));
    });
    if (!started)
        model.postToast(clipboardToast(line));
}

void installPackages(AppModel& model, const QStringList& packages)
{
    const std::optional<QStringList> command = TerminalLauncher::installCommand(packages);
    if (!command) {
        ToastMessage toast;
        toast.text = uiText("Nothing was installed: “%@” is not a package name.", {packages.join(u' ')});
        toast.kind = ToastMessage::Kind::Error;
        model.postToast(std::move(toast));
        return;
    }
    run(model, *command);
}

} // namespace orvane::TerminalCommands
