/*
 * Runs a command line in the user's terminal and, when that fails, shows a toast with the command
 * in it. installPackages builds its command from package names and hands it to run; both report
 * through a Notices, a context object paired with a function that shows the toast.
 */
#include "products/TerminalCommands.h"

#include "core/ChatModel.h"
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

Notices modelNotices(ChatModel& model)
{
    ChatModelPointer held(&model);
    return {&model.modelObject(), [held](ToastMessage toast) {
                if (held)
                    held->postToast(std::move(toast));
            }};
}

void run(const Notices& notices, const QStringList& argv)
{
    if (argv.isEmpty() || argv.front().isEmpty())
        return;
    const QString line = TerminalLauncher::commandLine(argv);
    // A terminal that opens and fails at once (it cannot show a window, or cannot run the
    // command) would otherwise leave the user with nothing.
    if (!notices.context)
        return;
    // The callback may come after this call has returned, so it holds its own copy and not the
    // caller's reference.
    const Notices held = notices;
    const bool started = TerminalLauncher::runOrCopy(argv, notices.context, [held, line] {
        if (held.context && held.tell)
            held.tell(clipboardToast(line));
    });
    // Covers a terminal that did not start at all; the callback above covers a failure after the
    // start.
    if (!started && notices.tell)
        notices.tell(clipboardToast(line));
}

void installPackages(const Notices& notices, const QStringList& packages)
{
    const std::optional<QStringList> command = TerminalLauncher::installCommand(packages);
    // One refused name drops the whole request, and the message quotes all the names together.
    if (!command) {
        ToastMessage toast;
        toast.text = uiText("Nothing was installed: “%@” is not a package name.", {packages.join(u' ')});
        toast.kind = ToastMessage::Kind::Error;
        if (notices.tell)
            notices.tell(std::move(toast));
        return;
    }
    run(notices, *command);
}

} // namespace orvane::TerminalCommands
