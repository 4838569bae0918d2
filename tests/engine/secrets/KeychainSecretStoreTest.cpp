#include "engine/secrets/KeychainSecretStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;

// Without a reachable Secret Service a read is "unavailable", never "not found": the signing
// key must not be replaced because the keychain could not be asked.
TEST(KeychainSecretStoreTest, NoSecretServiceIsUnavailableNotMissing)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + test::tempRoot() + "/no-bus").toUtf8());
    KeychainSecretStore store(std::chrono::seconds(20));
    const auto read = store.read(QStringLiteral("app.orvane.decisions.test"), QStringLiteral("account"));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), SecretStore::Failure::Unavailable);
    EXPECT_FALSE(store.write(QStringLiteral("app.orvane.decisions.test"), QStringLiteral("account"), "x"));
}
