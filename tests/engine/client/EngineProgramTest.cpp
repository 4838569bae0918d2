#include "EngineTestSupport.h"
#include "engine/client/EngineProgram.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(EngineProgramTest, LocatesProgramsOfTheEngineFolderOnly)
{
    const EngineProgram send = EngineProgram::of(EngineProgramId::WorkerSend);
    EXPECT_EQ(send.locate(std::nullopt).error(), QStringLiteral("engine not found"));
    EXPECT_EQ(send.locate(QStringLiteral("/no/such/engine")).error(), QStringLiteral("engine not found"));

    const QString engine = test::makeTempDir(QStringLiteral("engine-programs"));
    QDir(engine).mkpath(QStringLiteral("bin/worker-send.sh")); // a folder is not a program
    EXPECT_EQ(send.locate(engine).error(), QStringLiteral("worker-send.sh missing"));

    test::writeFile(engine + QStringLiteral("/bin/verify.sh"), "echo hi\n");
    EXPECT_EQ(EngineProgram::of(EngineProgramId::Verify).locate(engine).value(), engine + QStringLiteral("/bin/verify.sh"));
}

TEST(EngineProgramTest, LongCallsAreIsolatedAndOutlastTheEnginesOwnBound)
{
    for (const EngineProgramId id : {EngineProgramId::WorkerSend, EngineProgramId::Verify, EngineProgramId::SkillResolver,
                                     EngineProgramId::PipelineShare, EngineProgramId::Corvathane}) {
        EXPECT_EQ(EngineProgram::of(id).processTree, ProcessTree::Isolated) << EngineProgram::of(id).name.toStdString();
    }
    // The verifier ends its whole run within 900 s; the runner waits 1000 s for it.
    EXPECT_EQ(EngineProgram::of(EngineProgramId::Verify).timeout, 1000);
    // The queue script leaves its runner behind: isolation would end it.
    EXPECT_EQ(EngineProgram::of(EngineProgramId::Queue).processTree, ProcessTree::Shared);
}

TEST(EngineProgramTest, ValuesArriveIntactAsPositionalParameters)
{
    const QString engine = test::makeTempDir(QStringLiteral("engine-echo"));
    test::writeFile(engine + QStringLiteral("/bin/skill-resolver.sh"), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    const EngineProgram program = EngineProgram::of(EngineProgramId::SkillResolver);
    const QStringList values{QStringLiteral("-x"), QStringLiteral("a \"b\" $HOME `id`"), QString(), QStringLiteral("два")};
    const CommandResult result = test::runOffMain(program.request(program.locate(engine).value(), values, {}, 20));
    EXPECT_EQ(result.exitCode, 0) << result.stderr.toStdString();
    EXPECT_EQ(result.stdout, QStringLiteral("[-x]\n[a \"b\" $HOME `id`]\n[]\n[два]"));
}

} // namespace
} // namespace orvane
