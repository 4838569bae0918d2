#include "care/reports/IncidentRedaction.h"

#include "base/SecretRedaction.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace orvane;
using orvane::test::u;

namespace {

const IncidentRedaction::Account kAccount{.home = QStringLiteral("/home/ada"),
                                          .userName = QStringLiteral("ada"),
                                          .fullName = QStringLiteral("Ada Lovelace"),
                                          .hostName = QStringLiteral("analytical")};

QString scrubbed(const QString& text, const QStringList& names = {})
{
    return IncidentRedaction::scrub(text, names, kAccount);
}

} // namespace

TEST(IncidentRedaction, NamesGoLongestFirstAndShortOnesStay)
{
    struct Case {
        const char* text;
        QStringList names;
        const char* expected;
    };
    const Case cases[] = {
        {"Product ab failed", {"ab"}, "Product ab failed"},
        {"ABC broke, abc too", {"abc"}, "<name> broke, <name> too"},
        {"  Shop  broke", {"  shop \n"}, "<name> broke"},
        // The project folder inside the home folder goes first; the rest of the file's path is
        // a second path mark, and the two merge.
        {"cannot open /home/ada/work/shop/src/main.cpp now", {"/home/ada/work/shop"}, "cannot open <path> now"},
        // A product whose name holds the user's name is hidden whole, not around it.
        {"shop-ada-tools stopped", {"shop-ada-tools"}, "<name> stopped"},
        {"Ada Lovelace on analytical", {}, "<name> on <name>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrubbed(u(c.text), c.names), u(c.expected)) << c.text;
}

TEST(IncidentRedaction, PatternsMaskSecretsAddressesPathsQuotesAndNumbers)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"token: abc123XYZ", "token=<secret>"},
        {"Password = hunter22 rejected", "Password=<secret> rejected"},
        {"API_KEY:xyz", "API_KEY=<secret>"},
        {"Bearer=abc.def", "Bearer=<secret>"},
        {"key ghp_ABCDEFGH12345678 leaked", "key <secret> leaked"},
        {"sk-proj-abcdefgh and xoxb-12345678-abc", "<secret> and <secret>"},
        {"AKIAIOSFODNN7EXAMPLE glpat-abcdefghij AIzaSyA1234567", "<secret> <secret> <secret>"},
        {"skeleton sketches", "skeleton sketches"},
        {"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig", "jwt <secret>"},
        {"git@github.com:me/repo.git failed", "<url> failed"},
        {"see https://example.com/x?y=1 now", "see <url> now"},
        {"mail bob.smith@example.org", "mail <email>"},
        {"open ~bob/notes/today.md", "open <path>"},
        // The pattern wants a name after "~", so a bare "~/" keeps its tilde.
        {"open ~/notes/today.md", "open ~<path>"},
        {"open /tmp/My Folder/file.txt now", "open <path> now"},
        {"a /single component stays", "a /single component stays"},
        {"the file “draft” and «чернетка» and \"x y\"", "the file “…” and «…» and \"…\""},
        {"can't open 'notes.txt'", "can't open '…'"},
        {"run 0F5E6A1C-2B3D-4E5F-8A9B-0C1D2E3F4A5B ended", "run <id> ended"},
        {"commit 3f2a9c1d0b4e5f67", "commit <hash>"},
        {"blob QWxhZGRpbjpvcGVuIHNlc2FtZQQWxhZGRpbjpvcGVu==", "blob <secret>"},
        {"exit 127 after 42 tries", "exit <n> after 42 tries"},
        {"a \t  b\n\n", "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrubbed(u(c.text)), u(c.expected)) << c.text;
}

// A name that ends in or holds a secret word hides its value whatever comes before it, an
// option named so hides the next word, and a base64 key is never cut by the path rule.
TEST(IncidentRedaction, SecretsNamedOrShapedLikeKeysGoWhole)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "AWS_SECRET_ACCESS_KEY=<secret>"},
        {"key wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY rejected", "key <secret> rejected"},
        {"PGPASSWORD=hunter2 psql failed", "PGPASSWORD=<secret> psql failed"},
        {"DB_PASSWORD=hunter2 and GITHUB_TOKEN: abc", "DB_PASSWORD=<secret> and GITHUB_TOKEN=<secret>"},
        {"psql --password hunter2 --host db", "psql --password <secret> --host db"},
        {"pass=hunter2", "pass=<secret>"},
        {"mysql -u root -phunter2 shop", "mysql -u root -p<secret> shop"},
        {"3 passed, compass north, ssh -p 22 host", "3 passed, compass north, ssh -p 22 host"},
        {"cannot read /srv/Shop2/Components/Checkout/PaymentForm", "cannot read <path>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrubbed(u(c.text)), u(c.expected)) << c.text;
}

TEST(IncidentRedaction, ALongMessageIsCutAtFourHundredCharactersAReaderSees)
{
    QString base;
    for (int i = 0; i < 80; ++i)
        base += QStringLiteral("abcd ");
    base.chop(1); // 399 characters
    const QString accented = QStringLiteral("e\u0301"); // one character, two code units
    EXPECT_EQ(scrubbed(base + accented), base + accented);
    EXPECT_EQ(scrubbed(base + accented + QStringLiteral("x")), base + accented + u("…"));
}

TEST(IncidentRedaction, FingerprintIgnoresCaseDigitsAndPunctuationButNotTheCode)
{
    const QString code = QStringLiteral("engine.install_failed");
    const QString fp = IncidentRedaction::fingerprint(code, QStringLiteral("Engine failed: code 12"));
    EXPECT_EQ(fp, QStringLiteral("67d34c5aee7f6e30"));
    EXPECT_EQ(IncidentRedaction::fingerprint(code, QStringLiteral("engine FAILED code 99!")), fp);
    EXPECT_NE(IncidentRedaction::fingerprint(QStringLiteral("chat.undelivered"), QStringLiteral("Engine failed: code 12")),
              fp);
    EXPECT_NE(IncidentRedaction::fingerprint(code, u("Движок зупинився")),
              IncidentRedaction::fingerprint(code, u("Движок запустився")));
    // The digest of the code and "|" alone.
    EXPECT_EQ(IncidentRedaction::fingerprint(code, QString()), QStringLiteral("2655d9e092f497ca"));
    // A leading placeholder leaves a space: the text is not trimmed.
    EXPECT_EQ(IncidentRedaction::fingerprint(QStringLiteral("c"), QStringLiteral("<path> missing")),
              QStringLiteral("f544961a329fd625"));
}

// One table through every form of the redaction: a secret in any of these shapes is gone from
// each, while ordinary prose, the shell's working folder and a commit stay where they stayed.
TEST(IncidentRedaction, EveryFormHidesPasswordsInEveryShape)
{
    enum Form { Log = 1, KeepingNames = 2, Model = 4, Display = 8, Incident = 16, Every = 31, Secret = 15 };
    const std::vector<std::pair<Form, std::function<QString(const QString&)>>> forms{
        {Log, &SecretRedaction::redactForLog},
        {KeepingNames, &SecretRedaction::redactKeepingNames},
        {Model, &SecretRedaction::redact},
        {Display, &SecretRedaction::redactForDisplay},
        {Incident, [](const QString& text) { return scrubbed(text); }},
    };
    struct Row {
        const char* text;
        // Gone from every form's output; none for a row kept whole.
        const char* hidden;
        // Still there in every form's output.
        const char* kept;
        // The forms that keep a row without a secret unchanged.
        int unchangedIn = 0;
    };
    const Row rows[] = {
        {"export MYSQL_PWD=hunter2 && mysql shop", "hunter2", "MYSQL_PWD="},
        {"Server=db;Uid=sa;Pwd=hunter2;", "hunter2", "Pwd="},
        {"Driver=x;UID=sa;PWD=hunter2;Database=shop", "hunter2", "PWD="},
        {"curl -u admin:hunter2 -s", "hunter2", "curl -u admin:"},
        {"curl -s -uadmin:hunter2 -o out", "hunter2", "-uadmin:"},
        {"curl --user 'admin:hunter 2' -s", "hunter", "curl --user"},
        {"curl --proxy-user=admin:hunter2 -s", "hunter2", "--proxy-user="},
        {"Authorization: Basic YWRtaW46aHVudGVyMg==", "YWRtaW46aHVudGVyMg", "Authorization"},
        {"proxy-authorization: basic YWRtaW46aHVudGVyMg== sent", "YWRtaW46aHVudGVyMg", " sent"},
        {"the password is hunter2.", "hunter2", "the password is"},
        {"Password is hunter2, try it", "hunter2", ", try it"},
        {"her passphrase was 'correct horse'", "horse", "passphrase was"},
        {"key wJalrXUtnFEMI0K7MDENG2bPxRfiCYEXAMPLEKEY in the notes", "wJalrXUtnFEMI0K7MDENG2bPxRfiCYEXAMPLEKEY",
         " in the notes"},
        // Prose, options and folders that only look like a password stay.
        {"the password field is empty", nullptr, "the password field is empty", Every},
        {"the password is wrong; password is required", nullptr, "the password is wrong", Every},
        {"curl -u admin -s", nullptr, "curl -u admin -s", Every},
        {"Author: Ann PWD=/home/ann", nullptr, "PWD=", Secret},
        {"commit 3f2a9c1e5b7d4f6a8c0e2b4d6f8a0c2e4b6d8f0a Fix the login", nullptr, "Fix the login", Log | KeepingNames},
        {"see src/foreman/actions/ReviewFinalisation2Controller.cpp", nullptr, "see", Log | KeepingNames | Display},
    };
    for (const Row& row : rows) {
        const QString text = u(row.text);
        for (const auto& [form, redact] : forms) {
            const QString out = redact(text);
            if (row.hidden)
                EXPECT_FALSE(out.contains(u(row.hidden))) << "form " << form << ": " << row.text << " -> " << out.toStdString();
            EXPECT_TRUE(out.contains(u(row.kept))) << "form " << form << ": " << row.text << " -> " << out.toStdString();
            if (row.unchangedIn & form)
                EXPECT_EQ(out, text) << "form " << form;
        }
    }
}
