// "Show in folder" through a file manager of the test's own on a private session bus.
#include "PrivateBus.h"

#include "platform/FolderReveal.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace orvane;
using test::u;

namespace {

// org.freedesktop.FileManager1 writes down every call; it answers, fails, or holds the
// answer until told.
class FakeFileManager final : public QDBusVirtualObject {
public:
    enum class Answer { Shown, Fails, Later };
    struct Call {
        QString interface;
        QString member;
        QVariantList arguments;
    };
    Answer answer = Answer::Shown;
    QList<Call> calls;
    QList<QDBusMessage> held;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        calls.append({message.interface(), message.member(), message.arguments()});
        switch (answer) {
        case Answer::Shown:
            return connection.send(message.createReply());
        case Answer::Fails:
            return connection.send(message.createErrorReply(u("org.freedesktop.DBus.Error.Failed"), u("no window")));
        case Answer::Later:
            held.append(message);
            return true;
        }
        return false;
    }
};

class FolderRevealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.running()) << "dbus-daemon did not start";
        m_client = m_bus.connect(u("client"));
        ASSERT_TRUE(m_client.isConnected());
    }

    void serve()
    {
        m_service = m_bus.connect(u("service"));
        ASSERT_TRUE(m_service.registerVirtualObject(u("/org/freedesktop/FileManager1"), &m_manager));
        ASSERT_TRUE(m_service.registerService(u("org.freedesktop.FileManager1")));
    }

    // Reveals `path` and waits for the answer.
    std::optional<bool> reveal(const QString& path)
    {
        std::optional<bool> shown;
        QObject context;
        platform::FolderReveal::reveal(path, &context, [&](bool s) { shown = s; }, m_client);
        EXPECT_TRUE(test::waitFor("the reveal's answer", [&] { return shown.has_value(); }));
        return shown;
    }

    test::PrivateBus m_bus{u("reveal")};
    QDBusConnection m_client{u("unset")};
    QDBusConnection m_service{u("unset")};
    FakeFileManager m_manager;
};

TEST_F(FolderRevealTest, AFileManagerIsAskedToShowTheFileSelected)
{
    serve();
    // Spaces, "#", "%" and non-ASCII letters travel percent-encoded, never as a fragment.
    EXPECT_EQ(reveal(u("/tmp/reveal/my report #1 100% ä.pdf")), true);
    ASSERT_EQ(m_manager.calls.size(), 1);
    const FakeFileManager::Call& call = m_manager.calls.front();
    EXPECT_EQ(call.interface, u("org.freedesktop.FileManager1"));
    EXPECT_EQ(call.member, u("ShowItems"));
    ASSERT_EQ(call.arguments.size(), 2);
    EXPECT_EQ(call.arguments[0].toStringList(),
              QStringList{u("file:///tmp/reveal/my%20report%20%231%20100%25%20%C3%A4.pdf")});
    EXPECT_EQ(call.arguments[1].toString(), QString()) << "no startup id";
}

TEST_F(FolderRevealTest, WithoutAnAnsweringFileManagerTheCallerOpensTheFolder)
{
    // No service on the bus.
    EXPECT_EQ(reveal(u("/tmp/reveal/a.txt")), false);

    // A file manager that refuses.
    serve();
    m_manager.answer = FakeFileManager::Answer::Fails;
    EXPECT_EQ(reveal(u("/tmp/reveal/a.txt")), false);
    EXPECT_EQ(m_manager.calls.size(), 1);

    // No session bus at all: still answered, and not from inside the call.
    std::optional<bool> shown;
    QObject context;
    platform::FolderReveal::reveal(u("/tmp/reveal/a.txt"), &context, [&](bool s) { shown = s; },
                                   QDBusConnection(u("not-connected")));
    EXPECT_FALSE(shown.has_value());
    ASSERT_TRUE(test::waitFor("the answer without a bus", [&] { return shown.has_value(); }));
    EXPECT_FALSE(*shown);
}

TEST_F(FolderRevealTest, AnAnswerAfterItsContextWentIsDropped)
{
    serve();
    m_manager.answer = FakeFileManager::Answer::Later;
    bool called = false;
    auto context = std::make_unique<QObject>();
    platform::FolderReveal::reveal(u("/tmp/reveal/gone.txt"), context.get(), [&](bool) { called = true; }, m_client);
    ASSERT_TRUE(test::waitFor("the file manager to be asked", [&] { return m_manager.held.size() == 1; }));
    context.reset();
    m_service.send(m_manager.held.takeFirst().createReply());

    // Replies come back in order: once the next one is in, the first has been delivered.
    m_manager.answer = FakeFileManager::Answer::Shown;
    EXPECT_EQ(reveal(u("/tmp/reveal/next.txt")), true);
    EXPECT_FALSE(called);
}

} // namespace
