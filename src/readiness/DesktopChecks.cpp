/*
 * Turns facts already gathered from the desktop into readiness checks, one function per check,
 * with no state between them. Each fills in an id, texts and a status under the Convenience gate.
 * Only the keyring check can carry a fix, and it has to repeat the keychain's own choice of
 * keyring to judge whether a key can be kept.
 */
#include "readiness/DesktopChecks.h"

namespace orvane {

PreflightCheck DesktopChecks::screenCheck(DesktopFacts::Session session)
{
    PreflightCheck check;
    check.id = QStringLiteral("screen");
    check.gate = PreflightCheck::Gate::Convenience;
    check.titleKey = textKey("Orvane can watch its own workers");
    check.detailKey = textKey("Screen Recording lets Orvane read a worker's output to tell you what it is doing.");
    // Wayland and an unrecognised session both give Unknown, never Missing, since neither proves
    // that reading the screen is refused. The texts stay the same in every case.
    check.status = session == DesktopFacts::Session::X11 ? PreflightCheck::Status::Ready : PreflightCheck::Status::Unknown;
    return check;
}

PreflightCheck DesktopChecks::notifyCheck(bool available)
{
    PreflightCheck check;
    check.id = QStringLiteral("notify");
    check.gate = PreflightCheck::Gate::Convenience;
    check.titleKey = available ? textKey("Orvane can reach you") : textKey("Orvane cannot notify you yet");
    check.detailKey = textKey("How you hear about a finished report or a question while you are away.");
    // Missing comes without a fix here, so the texts are all the user gets.
    check.status = available ? PreflightCheck::Status::Ready : PreflightCheck::Status::Missing;
    return check;
}

PreflightCheck DesktopChecks::keyringCheck(const DesktopFacts::Keyring& keyring)
{
    PreflightCheck check;
    check.id = QStringLiteral("keyring");
    // Only what is signed waits for it; every other piece of work goes on.
    check.gate = PreflightCheck::Gate::Convenience;
    // The keychain picks one keyring once: on a KDE desktop the wallet when it answers, else,
    // wherever libsecret loads, the Secret Service through it alone; the wallet only without it.
    const bool reached = keyring.kdeSession && keyring.wallet ? true
                         : keyring.library                   ? keyring.secretService
                                                             : keyring.wallet;
    // Outside KDE with libsecret loaded, a wallet that answers does not help: library true,
    // secretService false and wallet true give false. Without the library, the same wallet gives
    // true.
    if (reached) {
        check.titleKey = textKey("Orvane can sign its answers");
        check.detailKey = textKey("The desktop's keyring keeps the key Orvane signs its answers to the engine with.");
        check.status = PreflightCheck::Status::Ready;
        return check;
    }
    check.titleKey = textKey("No keyring keeps Orvane's signing key");
    check.detailKey = textKey("Orvane keeps the key it signs with in the desktop's keyring (the Secret Service). Without "
                              "one it signs nothing: its answers to Codex's decisions cannot be sent, and Codex review "
                              "cannot be switched off for a project. Install a keyring, then check again.");
    check.status = PreflightCheck::Status::Missing;
    // The list cannot be empty here: with the library loaded, failure means the Secret Service is
    // absent, and without it libsecret-1-0 is added. With both absent, both packages are listed.
    QStringList packages;
    if (!keyring.secretService)
        packages.append(QStringLiteral("gnome-keyring"));
    if (!keyring.library)
        packages.append(QStringLiteral("libsecret-1-0"));
    check.fix = PreflightFix::withItems(PreflightFix::Kind::InstallPackages, packages);
    return check;
}

PreflightCheck DesktopChecks::micCheck(bool input)
{
    PreflightCheck check;
    check.id = QStringLiteral("mic");
    check.gate = PreflightCheck::Gate::Convenience;
    check.titleKey = input ? textKey("Dictation works") : textKey("Dictation needs the microphone");
    check.detailKey = textKey("Only needed if you want to speak your requests instead of typing.");
    // The input flag alone decides this; no recording is tried.
    check.status = input ? PreflightCheck::Status::Ready : PreflightCheck::Status::Missing;
    return check;
}

} // namespace orvane
