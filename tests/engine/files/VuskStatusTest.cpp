/*
 * Checks how JSON answers about status and key tests are decoded, and how the calls that run
 * vusk.sh turn its output and exit status into results. In the fixture, answer() writes a small
 * script, await() starts a call and waits for its callback, and args() and input() then show what
 * the script was given. The last case runs the script from the engine resources instead, to check
 * that it answers in the forms the decoders accept.
 */
#include "SourceTree.h"
#include "engine/files/VuskStatus.h"
#include "engine/files/VuskTestResult.h"
#include "support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::makeTempDir;
using test::readFile;
using test::writeFile;

TEST(VuskStatusDecode, EveryKeyRequired)
{
    // Unknown keys such as "extra" are ignored; the four known ones must be present with the right
    // type.
    EXPECT_EQ(VuskStatus::decode(QStringLiteral(R"({"mode":"shadow","key":true,"model":"m","decisions":12,"extra":1})")),
              (VuskStatus{QStringLiteral("shadow"), true, QStringLiteral("m"), 12}));
    // In order: a missing key, a string for a boolean, a fraction for a whole number, an array,
    // empty text, no JSON, and a string holding U+FFFD, the character decoders put in place of
    // broken bytes.
    for (const char* bad : {R"({"mode":"on","key":true,"model":"m"})", R"({"mode":"on","key":"yes","model":"m","decisions":1})",
                            R"({"mode":"on","key":true,"model":"m","decisions":1.5})", "[]", "", "not json",
                            "{\"mode\":\"on\uFFFD\",\"key\":true,\"model\":\"m\",\"decisions\":1}"})
        EXPECT_EQ(VuskStatus::decode(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(VuskStatusDecode, TestResults)
{
    // Only "ok" is required here, and null counts as absent. A present value of the wrong type,
    // like "fast" for seconds, still rejects the whole answer.
    EXPECT_EQ(VuskTestResult::decode(QStringLiteral(R"({"ok":false,"error":"no key","input_tokens":null})")),
              (VuskTestResult{.ok = false, .error = QStringLiteral("no key")}));
    EXPECT_EQ(VuskTestResult::decode(QStringLiteral(R"({"ok":true,"model":"m","seconds":1.25,"input_tokens":310,"verdict":"continue","x":[]})")),
              (VuskTestResult{.ok = true, .model = QStringLiteral("m"), .seconds = 1.25, .inputTokens = 310, .verdict = QStringLiteral("continue")}));
    EXPECT_EQ(VuskTestResult::decode(QStringLiteral(R"({"model":"m"})")), std::nullopt);
    EXPECT_EQ(VuskTestResult::decode(QStringLiteral(R"({"ok":true,"seconds":"fast"})")), std::nullopt);
}

// A vusk.sh that records its arguments and standard input, then answers as told.
class VuskScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = makeTempDir(QStringLiteral("vusk"));
        m_script = m_folder + QStringLiteral("/vusk.sh");
    }
    void answer(const QByteArray& body)
    {
        // Arguments and input are recorded before the body runs, so a body that exits at once
        // still leaves both files. Since cat reads to the end of input, the caller has to close
        // the script's standard input or the script never finishes.
        writeFile(m_script, "printf '%s\\n' \"$*\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/stdin\"\n" + body);
    }
    QByteArray args() const { return readFile(m_folder + QStringLiteral("/args")).trimmed(); }
    // Not trimmed, unlike args(), so that a line break added to the key would show up.
    QByteArray input() const { return readFile(m_folder + QStringLiteral("/stdin")); }

    // Starts a call, waits for its callback and returns the value. T may itself be optional: the
    // outer optional says whether the callback came, the inner one is the answer. If it never
    // comes, the failed expectation is recorded and an empty T is returned.
    template <class T, class Call>
    T await(Call call)
    {
        std::optional<T> got;
        call([&](const T& v) { got = v; });
        EXPECT_TRUE(test::waitFor([&] { return got.has_value(); }));
        return got.value_or(T{});
    }

    QObject m_context;
    QString m_folder;
    QString m_script;
};

TEST_F(VuskScriptTest, FetchAndMode)
{
    answer(R"(echo '{"mode":"on","key":false,"model":"m","decisions":0}')");
    const auto status = await<std::optional<VuskStatus>>([&](auto done) { VuskStatus::fetch(m_script, &m_context, done); });
    EXPECT_EQ(status, (VuskStatus{QStringLiteral("on"), false, QStringLiteral("m"), 0}));
    EXPECT_EQ(args(), "status --json");

    // The output is the same valid JSON as before; the exit status alone has to make it count as
    // no answer.
    answer(R"(echo '{"mode":"on","key":false,"model":"m","decisions":0}'; exit 1)");
    EXPECT_EQ(await<std::optional<VuskStatus>>([&](auto done) { VuskStatus::fetch(m_script, &m_context, done); }), std::nullopt)
        << "printed by a failing command";

    // The script prints nothing, so the result of setMode can only come from its exit status.
    answer("exit 0");
    EXPECT_TRUE(await<bool>([&](auto done) { VuskStatus::setMode(true, m_script, &m_context, done); }));
    EXPECT_EQ(args(), "mode on");
    answer("exit 3");
    EXPECT_FALSE(await<bool>([&](auto done) { VuskStatus::setMode(false, m_script, &m_context, done); }));
    EXPECT_EQ(args(), "mode off");
}

TEST_F(VuskScriptTest, SettingTheKey)
{
    using Answer = std::optional<QString>;
    // For setKey, std::nullopt means the key was taken; otherwise the answer is a sentence saying
    // what went wrong.
    answer("exit 0");
    EXPECT_EQ(await<Answer>([&](auto done) { VuskStatus::setKey(QStringLiteral(" sk key with spaces\n"), m_script, &m_context, done); }),
              std::nullopt);
    // The key travels by standard input and must not appear among the arguments, which other
    // processes can often read.
    EXPECT_EQ(args(), "key set --stdin");
    EXPECT_EQ(input(), "sk key with spaces") << "trimmed at both ends, no line break added";

    // The file left by the previous run has to go, or the check below would find it and prove
    // nothing.
    QFile::remove(m_folder + QStringLiteral("/args"));
    EXPECT_EQ(await<Answer>([&](auto done) { VuskStatus::setKey(QStringLiteral(" \n\t"), m_script, &m_context, done); }),
              QStringLiteral("Paste the key first."));
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/args"))) << "nothing was run";
    // The key is empty as well, so this also shows that the missing script is reported ahead of
    // the missing key.
    EXPECT_EQ(await<Answer>([&](auto done) { VuskStatus::setKey(QString(), std::nullopt, &m_context, done); }),
              QStringLiteral("This engine has no Vusk yet."));

    // The script's own error text is not handed on. This failure and the next each lead to a fixed
    // sentence of their own.
    answer("echo 'error: this does not look like an API key' >&2; exit 1");
    EXPECT_EQ(await<Answer>([&](auto done) { VuskStatus::setKey(QStringLiteral("x"), m_script, &m_context, done); }),
              QStringLiteral("That does not look like a TypeSafe API key."));
    answer("echo 'dbus: no service' >&2; exit 3");
    EXPECT_EQ(await<Answer>([&](auto done) { VuskStatus::setKey(QStringLiteral("x"), m_script, &m_context, done); }),
              QStringLiteral("The system keyring did not take the key."));
}

TEST_F(VuskScriptTest, TestCheckAndRemoval)
{
    using Result = std::optional<VuskTestResult>;
    // Unlike the status above, a test result is read even when the command fails, because the JSON
    // itself carries the reason.
    answer(R"(echo '{"ok":false,"error":"quota","input_tokens":null}'; exit 2)");
    EXPECT_EQ(await<Result>([&](auto done) { VuskTestResult::run(m_script, &m_context, done); }),
              (VuskTestResult{.ok = false, .error = QStringLiteral("quota")}));
    EXPECT_EQ(args(), "test --json");
    answer("echo garbage");
    EXPECT_EQ(await<Result>([&](auto done) { VuskTestResult::run(m_script, &m_context, done); }), std::nullopt);
    EXPECT_EQ(await<Result>([&](auto done) { VuskTestResult::run(std::nullopt, &m_context, done); }), std::nullopt);

    // The callback of removeKey takes no value, so it is called even after exit status 9 and says
    // nothing about success. That is also why a flag is used here and not await().
    answer("exit 9");
    bool removed = false;
    VuskStatus::removeKey(m_script, &m_context, [&] { removed = true; });
    ASSERT_TRUE(test::waitFor([&] { return removed; }));
    EXPECT_EQ(args(), "key remove");
}

TEST_F(VuskScriptTest, TheStandInAnswersInTheseShapes)
{
    const QString script = test::engineResource() + QStringLiteral("/bin/vusk.sh");
    const auto status = await<std::optional<VuskStatus>>([&](auto done) { VuskStatus::fetch(script, &m_context, done); });
    ASSERT_TRUE(status);
    EXPECT_EQ(status->mode, QStringLiteral("off"));
    const auto check = await<std::optional<VuskTestResult>>([&](auto done) { VuskTestResult::run(script, &m_context, done); });
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->ok);
    // Only the presence of an error is checked, so the script's wording may change freely.
    EXPECT_TRUE(check->error.has_value());
    EXPECT_EQ(await<std::optional<QString>>([&](auto done) { VuskStatus::setKey(QStringLiteral("no!"), script, &m_context, done); }),
              QStringLiteral("That does not look like a TypeSafe API key."));
}

} // namespace
} // namespace orvane
