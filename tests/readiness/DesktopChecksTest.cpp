#include "readiness/DesktopChecks.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(DesktopChecksTest, TheKeyringIsReadyWithAWalletOrWithLibsecretAndTheSecretService)
{
    using K = DesktopFacts::Keyring;
    struct Case {
        K keyring;
        PreflightCheck::Status status;
        QStringList packages;
    };
    const std::vector<Case> cases{
        {K{.library = true, .secretService = true, .wallet = false}, PreflightCheck::Status::Ready, {}},
        {K{.library = false, .secretService = false, .wallet = true}, PreflightCheck::Status::Ready, {}},
        // Away from KDE, a libsecret that loads is the keychain's one way: a wallet beside it is
        // never asked.
        {K{.library = true, .secretService = false, .wallet = true}, PreflightCheck::Status::Missing, {"gnome-keyring"}},
        {K{.library = true, .secretService = false, .wallet = true, .kdeSession = true}, PreflightCheck::Status::Ready, {}},
        // The keychain reaches the Secret Service only through libsecret.
        {K{.library = false, .secretService = true, .wallet = false}, PreflightCheck::Status::Missing, {"libsecret-1-0"}},
        {K{.library = true, .secretService = false, .wallet = false}, PreflightCheck::Status::Missing, {"gnome-keyring"}},
        {K{}, PreflightCheck::Status::Missing, {"gnome-keyring", "libsecret-1-0"}},
    };
    for (const Case& c : cases) {
        const PreflightCheck check = DesktopChecks::keyringCheck(c.keyring);
        SCOPED_TRACE(c.packages.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(check.id, QStringLiteral("keyring"));
        EXPECT_EQ(check.status, c.status);
        // A missing keyring holds no work back: only what is signed waits for it.
        EXPECT_EQ(check.gate, PreflightCheck::Gate::Convenience);
        if (c.status == PreflightCheck::Status::Ready) {
            EXPECT_EQ(check.titleKey, QStringLiteral("Orvane can sign its answers"));
            EXPECT_FALSE(check.fix.has_value());
        } else {
            EXPECT_EQ(check.titleKey, QStringLiteral("No keyring keeps Orvane's signing key"));
            EXPECT_TRUE(check.detailKey.contains(QStringLiteral("Install a keyring, then check again.")));
            EXPECT_EQ(check.fix, PreflightFix::withItems(PreflightFix::Kind::InstallPackages, c.packages));
        }
    }
}

} // namespace
