#include "products/TerminalCommands.h"

#include "core/AppModel.h"
#include "model/common/UiText.h"
#include "platform/TerminalLauncher.h"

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
    if (!TerminalLauncher::runOrCopy(argv))
        model.postToast(clipboardToast(TerminalLauncher::commandLine(argv)));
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
