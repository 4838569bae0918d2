#include "uncommitted/GatesTestSupport.h"

#include "persistence/CanonicalPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

// The gates over a configuration writer the test controls: which folders it writes and
// whether writing works at all.
struct StartGatesFixture : GatesFixture, StartGateNeighbours {
    QStringList written;
    QStringList refused;
    bool onboardingWritable = true;
    int onboardingWrites = 0;
    int readinessRuns = 0;
    std::unique_ptr<StartGates> gates;

    explicit StartGatesFixture(const QString& name)
        : GatesFixture(name)
    {
        gates = std::make_unique<StartGates>(*model, *holds, *resend, *this);
        model->setReadinessCheckedAt(kNow);
    }

    bool markTrusted(const QString& folder) override
    {
        if (refused.contains(folder))
            return false;
        written.append(folder);
        return true;
    }
    bool markOnboarded() override
    {
        ++onboardingWrites;
        return onboardingWritable;
    }
    void refreshReadiness() override { ++readinessRuns; }
};

TEST(StartGates, TrustAnswerToastsByWhatWasWritten)
{
    struct Case {
        QStringList folders;
        QStringList refused;
        QString toast;
        ToastMessage::Kind kind;
    };
    const QString failed = QStringLiteral("Could not write the trust setting. Open a terminal in the folder and run `claude` once.");
    const std::vector<Case> cases{
        {{QStringLiteral("/w/shop")}, {}, QStringLiteral("Claude Code can now work in “shop”."), ToastMessage::Kind::Success},
        {{QStringLiteral("/w/shop"), QStringLiteral("/w/blog")},
         {QStringLiteral("/w/blog")},
         QStringLiteral("Claude Code can now work in “shop”."),
         ToastMessage::Kind::Success},
        {{QStringLiteral("/w/shop"), QStringLiteral("/w/blog")},
         {},
         QStringLiteral("Claude Code can now work in the folders it asked about."),
         ToastMessage::Kind::Success},
        {{}, {}, failed, ToastMessage::Kind::Error},
        {{QStringLiteral("/w/shop")}, {QStringLiteral("/w/shop")}, failed, ToastMessage::Kind::Error},
    };
    for (const Case& c : cases) {
        StartGatesFixture f(QStringLiteral("trust-toasts"));
        f.refused = c.refused;
        f.gates->answerTrustGate(c.folders);
        ASSERT_FALSE(f.model->toasts().isEmpty());
        EXPECT_EQ(f.model->toasts().last().text, c.toast) << c.folders.join(u',').toStdString();
        EXPECT_EQ(f.model->toasts().last().kind, c.kind);
        // Readiness is checked again whatever happened, the old stamp no longer counts.
        EXPECT_EQ(f.readinessRuns, 1);
        EXPECT_FALSE(f.model->readinessCheckedAt().has_value());
        EXPECT_TRUE(f.s.record->turns.isEmpty());
    }
}

// The phone may only answer for the folder the chat's gate recorded, in any spelling of it;
// the answer clears the chat's trust, git and hand-off gates and sends the message again.
TEST(StartGates, PhoneTrustActsOnlyOnTheRecordedFolder)
{
    StartGatesFixture f(QStringLiteral("trust-phone"));
    const QString folder = makeTempDir(QStringLiteral("trust-phone-folder"));
    const QString link = makeTempDir(QStringLiteral("trust-phone-links")) + QStringLiteral("/shop");
    ASSERT_TRUE(QFile::link(folder, link));
    const QUuid entry = f.heldMessage(QStringLiteral("build it"));
    const QUuid other = QUuid::createUuid();
    f.holds->setTrustBlocked(f.chat.id, folder);
    f.holds->setTrustBlocked(other, QStringLiteral("/elsewhere"));
    f.holds->setGitConsentBlocked(f.chat.id, folder);
    f.holds->setHandoffBlocked(f.chat.id, PendingHandoff{});
    f.model->editChatErrors([&](QHash<QUuid, QString>& e) { e.insert(f.chat.id, QStringLiteral("held")); });

    // Refused: a folder no gate of this chat recorded, the home folder, no folder at all.
    for (const QString& asked : {QStringLiteral("/elsewhere"), QDir::homePath(), QString()})
        f.gates->answerTrustFromPhone(asked, entry, f.chat.id);
    // Without a chat: only a folder some chat's gate recorded.
    f.gates->answerTrustFromPhone(QStringLiteral("/"), std::nullopt, std::nullopt);
    EXPECT_TRUE(f.written.isEmpty());
    EXPECT_TRUE(f.holds->trustBlocked().contains(f.chat.id));

    f.gates->answerTrustFromPhone(link + QLatin1Char('/'), entry, f.chat.id);
    EXPECT_EQ(f.written, QStringList{folder});
    for (const bool held : {f.holds->trustBlocked().contains(f.chat.id), f.holds->gitConsentBlocked().contains(f.chat.id),
                            f.holds->handoffBlocked().contains(f.chat.id), f.model->chatErrors().contains(f.chat.id)})
        EXPECT_FALSE(held);
    EXPECT_TRUE(f.holds->trustBlocked().contains(other));
    EXPECT_TRUE(waitFor("the resent message", [&] { return f.s.record->turns.size() == 2; }));
    EXPECT_EQ(f.s.record->turns.last().entryID, entry);
    EXPECT_EQ(f.lastToast(), QStringLiteral("Claude Code can now work in “%1”.").arg(QFileInfo(folder).fileName()));
    f.endTurn(entry);

    // Without a chat id, a folder another chat's gate holds is trusted, and nothing is sent.
    f.gates->answerTrustFromPhone(QStringLiteral("/elsewhere"), entry, std::nullopt);
    EXPECT_EQ(f.written.last(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(f.readinessRuns, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.s.record->turns.size(), 2);
}

TEST(StartGates, FailedWritesLeaveTheGatesAndSendNothing)
{
    StartGatesFixture f(QStringLiteral("gates-fail"));
    const QUuid entry = f.heldMessage(QStringLiteral("go"));
    f.holds->setTrustBlocked(f.chat.id, QStringLiteral("/w/shop"));
    f.holds->setSetupBlocked(f.chat.id);
    f.refused = {QStringLiteral("/w/shop")};
    f.onboardingWritable = false;

    f.gates->answerTrustFromPhone(QStringLiteral("/w/shop"), entry, f.chat.id);
    EXPECT_EQ(f.lastToast(),
              QStringLiteral("Could not write the trust setting. Open a terminal in the folder and run `claude` once."));
    f.gates->answerSetupGate(entry, f.chat.id);
    EXPECT_EQ(f.lastToast(),
              QStringLiteral("Could not write Claude Code's settings. Open Terminal, run `claude` once and pick a theme."));
    EXPECT_TRUE(f.holds->trustBlocked().contains(f.chat.id));
    EXPECT_TRUE(f.holds->setupBlocked().contains(f.chat.id));
    EXPECT_EQ(f.readinessRuns, 0);
    EXPECT_EQ(f.mark(entry), Delivery::Failed);

    f.onboardingWritable = true;
    f.gates->answerSetupGate(entry, f.chat.id);
    EXPECT_EQ(f.lastToast(), QStringLiteral("Claude Code is ready for work."));
    EXPECT_FALSE(f.holds->setupBlocked().contains(f.chat.id));
    EXPECT_TRUE(waitFor("the resent message", [&] { return f.s.record->turns.size() == 2; }));
    f.endTurn(entry);
}

// Git consent runs the engine's command only for the folder the chat waits for; a failure
// puts the gate back and shows the command's first line.
TEST(StartGates, GitConsentRunsOnlyForTheRecordedFolder)
{
    struct Case {
        QByteArray stdout;
        QByteArray stderr;
        int status;
        QString toast;
        bool resent;
    };
    const std::vector<Case> cases{
        {"", "", 0, QStringLiteral("Git will be created in “shop” when work starts there."), true},
        {"\n  \n", "\n", 3, QStringLiteral("Could not record the answer."), false},
        {"\n  first problem\nsecond\n", "", 1, QStringLiteral("first problem"), false},
    };
    for (const Case& c : cases) {
        StartGatesFixture f(QStringLiteral("git-consent"));
        const QString folder = makeTempDir(QStringLiteral("git-consent")) + QStringLiteral("/shop");
        QDir().mkpath(folder);
        const QUuid entry = f.heldMessage(QStringLiteral("start"));
        f.holds->setGitConsentBlocked(f.chat.id, folder);
        f.engine.answer(QStringLiteral("corvathane.sh"), c.stdout, c.stderr, c.status);

        f.gates->answerGitConsentFromPhone(QStringLiteral("/tmp"), f.chat.id, entry);
        f.gates->answerGitConsentFromPhone(folder, QUuid::createUuid(), entry);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
        EXPECT_TRUE(f.holds->gitConsentBlocked().contains(f.chat.id));

        f.gates->answerGitConsentFromPhone(folder, f.chat.id, entry);
        ASSERT_TRUE(waitFor("the consent command", [&] { return !f.model->toasts().isEmpty(); }));
        EXPECT_EQ(f.engine.lastArguments(QStringLiteral("corvathane.sh")), (QStringList{QStringLiteral("allow-git"), folder}));
        EXPECT_EQ(f.lastToast(), c.toast);
        EXPECT_EQ(f.holds->gitConsentBlocked().value(f.chat.id), c.resent ? QString() : folder);
        if (c.resent) {
            EXPECT_TRUE(waitFor("the resent message", [&] { return f.s.record->turns.size() == 2; }));
            f.endTurn(entry);
        } else {
            EXPECT_EQ(f.s.record->turns.size(), 1);
        }
    }
}

} // namespace
} // namespace orvane::test
