#include "model/common/AppChannel.h"
#include "persistence/Persistence.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace orvane {
namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentOverride final {
public:
    void set(const char* name, const std::optional<QByteArray>& value)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentOverride()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

int fileModeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

QString channelFolder()
{
    return AppChannel::isDevChannel() ? QStringLiteral("Corvathane-Dev") : QStringLiteral("Corvathane");
}

TEST(StateFolder, FollowsTheEnvironment)
{
    const QString root = test::makeTempDir(QStringLiteral("state-env"));
    const QString home = QDir::homePath();
    struct Case {
        const char* name;
        std::optional<QByteArray> stateDir;
        std::optional<QByteArray> dataHome;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"override, created with intermediates", (root + QStringLiteral("/a/b/state")).toUtf8(), std::nullopt,
         root + QStringLiteral("/a/b/state")},
        {"override with a trailing slash", (root + QStringLiteral("/c/")).toUtf8(), std::nullopt, root + QStringLiteral("/c")},
        {"empty override is ignored", QByteArray(""), (root + QStringLiteral("/data")).toUtf8(),
         root + QStringLiteral("/data/") + channelFolder()},
        {"no override: the data home", std::nullopt, (root + QStringLiteral("/data2")).toUtf8(),
         root + QStringLiteral("/data2/") + channelFolder()},
        {"no data home: ~/.local/share", std::nullopt, std::nullopt,
         home + QStringLiteral("/.local/share/") + channelFolder()},
        {"relative data home is ignored", std::nullopt, QByteArray("relative/share"),
         home + QStringLiteral("/.local/share/") + channelFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentOverride env;
        env.set("ORVANE_STATE_DIR", c.stateDir);
        env.set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(Persistence::stateFolder(), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
        EXPECT_EQ(fileModeOf(c.expected), 0700);
    }
}

TEST(StateFolder, IsCreatedAgainAfterItWasDeleted)
{
    const QString state = test::makeTempDir(QStringLiteral("state-again")) + QStringLiteral("/state");
    EnvironmentOverride env;
    env.set("ORVANE_STATE_DIR", state.toUtf8());

    ASSERT_EQ(Persistence::stateFolder(), state);
    ASSERT_TRUE(orvane::test::removeTree(state));
    ASSERT_FALSE(QFileInfo::exists(state));

    EXPECT_EQ(Persistence::stateFolder(), state);
    EXPECT_TRUE(QFileInfo(state).isDir());
    EXPECT_EQ(fileModeOf(state), 0700);

    const QString attachments = Persistence::attachmentsFolder();
    EXPECT_EQ(attachments, state + QStringLiteral("/attachments"));
    EXPECT_TRUE(QFileInfo(attachments).isDir());
    EXPECT_EQ(fileModeOf(attachments), 0700);
}

TEST(StateFolder, AnExistingOpenFolderIsTightened)
{
    const QString state = test::makeTempDir(QStringLiteral("state-open")) + QStringLiteral("/state");
    ASSERT_TRUE(QDir().mkpath(state + QStringLiteral("/attachments")));
    for (const QString& folder : {state, state + QStringLiteral("/attachments")})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EnvironmentOverride env;
    env.set("ORVANE_STATE_DIR", state.toUtf8());

    EXPECT_EQ(Persistence::stateFolder(), state);
    EXPECT_EQ(fileModeOf(state), 0700);
    EXPECT_EQ(Persistence::attachmentsFolder(), state + QStringLiteral("/attachments"));
    EXPECT_EQ(fileModeOf(state + QStringLiteral("/attachments")), 0700);
}

TEST(StateFolder, FailureToCreateItIsSilent)
{
    const QString root = test::makeTempDir(QStringLiteral("state-blocked"));
    test::writeFile(root + QStringLiteral("/file"), "in the way");
    EnvironmentOverride env;
    env.set("ORVANE_STATE_DIR", (root + QStringLiteral("/file/state")).toUtf8());
    EXPECT_EQ(Persistence::stateFolder(), root + QStringLiteral("/file/state"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/file/state")));
}

} // namespace
} // namespace orvane
