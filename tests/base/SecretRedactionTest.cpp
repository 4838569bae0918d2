#include "base/SecretRedaction.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(SecretRedaction, WhatLooksLikeASecretIsHidden)
{
    const QString token32 = QString(32, QLatin1Char('a'));
    const QString run31 = QString(31, QLatin1Char('b'));
    const QString bcrypt = u("$2y$abcdefghijklmnopqrstuvwxyzABCDEF0123456789");
    struct Case {
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {u("push to https://me:ghp_secret@github.com/o/r failed"), u("push to https://«сховано»@github.com/o/r failed")},
        {u("git@github.com:o/r.git and ssh://git@host/r"), u("git@github.com:o/r.git and ssh://git@host/r")},
        {u("ssh://git:hunter2@host/r"), u("ssh://git:«сховано»@host/r")},
        {u("token: abc123 next"), u("token=«сховано» next")},
        {u("Authorization = Bearer ") + token32, u("Authorization=«сховано»")},
        // A bearer value too short for a long run goes with its word.
        {u("Authorization: Bearer abc.def next"), u("Authorization=«сховано» next")},
        {u("GH_AUTH=xyz"), u("GH_AUTH=«сховано»")},
        {u("hash ") + bcrypt, u("hash «bcrypt-сховано»")},
        {u("id ") + run31, u("id ") + run31},
        {u("id ") + token32, u("id «сховано»")},
        {u("exit=0 launched=true started on corvathane/task-1"), u("exit=0 launched=true started on corvathane/task-1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecretRedaction::redact(c.in), c.out) << c.in.toStdString();
}

TEST(SecretRedaction, QuotedKeysKeyBlocksAndPrefixedTokensAreHiddenToo)
{
    struct Case {
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {u(R"({"password": "hunter 2", "user": "ann"})"), u(R"({"password"=«сховано», "user": "ann"})")},
        {u("api_key='a b c' rest"), u("api_key=«сховано» rest")},
        {u("key sk-proj-abc123XYZ here"), u("key «сховано» here")},
        {u("ghp_abcdefghij0123456789 and xoxb-1234-5678-abcd"), u("«сховано» and «сховано»")},
        {u("id AKIAABCDEFGHIJKLMNOP."), u("id «сховано».")},
        {u("before\n-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\nNzaC1\n-----END OPENSSH PRIVATE KEY-----\nafter"),
         u("before\n«ключ-сховано»\nafter")},
        {u("cut -----BEGIN RSA PRIVATE KEY-----\nMIIEow"), u("cut «ключ-сховано»")},
        // Words that only contain a prefix stay.
        {u("task-12345678 desk-organizer skip-the-step"), u("task-12345678 desk-organizer skip-the-step")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecretRedaction::redact(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(SecretRedaction::redactForLog(c.in), c.out) << c.in.toStdString();
    }
}

// What the foreman's prompts hide of the director's text: the same rules.
TEST(SecretRedaction, TextForAModelHidesKeysHashesCredentialsAndLongRuns)
{
    const QString token32 = QString(32, u'a');
    const std::vector<std::pair<QString, QString>> cases{
        {u("token: abc123 done"), u("token=«сховано» done")},
        {u("Authorization = Bearer ") + token32, u("Authorization=«сховано»")},
        {u("GITHUB_AUTH=xyz"), u("GITHUB_AUTH=«сховано»")},
        {u("my_auth:1"), u("my_auth=«сховано»")},
        {QString(31, u'b'), QString(31, u'b')},
        {QString(32, u'b'), u("«сховано»")},
        {u("hash $2b$12$R9h/cIPz0gi.URNNX3kh2OPST9/PgBkqquzi.Ss7KIUgO2t0jWMUW end"), u("hash «bcrypt-сховано» end")},
        {u("hash $2y$abcdefghijklmnopqrstuv."), u("hash «bcrypt-сховано»")},
        {u("note=") + token32, u("note=«сховано»")},
        {u("push to https://ann:ghp_short@github.com/ann/shop.git"), u("push to https://«сховано»@github.com/ann/shop.git")},
        {u("https://github.com/ann/shop and user@host"), u("https://github.com/ann/shop and user@host")},
        {u("зроби темну тему"), u("зроби темну тему")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SecretRedaction::redact(text), expected) << text.toStdString();
}

// Word boundaries and spaces are Unicode's: a no-break space ends a value as a space does,
// and a run of letters glued to a Cyrillic word is that one word, not a token of its own.
TEST(SecretRedaction, WordsAndSpacesAreReadInEveryScript)
{
    const QString token32 = QString(32, u'a');
    const QChar noBreak(0x00A0);
    const std::vector<std::pair<QString, QString>> cases{
        {u("token:") + noBreak + u("hunter2") + noBreak + u("and the rest"),
         u("token=«сховано»") + noBreak + u("and the rest")},
        {u("пароль ") + token32 + u(" готово"), u("пароль «сховано» готово")},
        {u("ключ") + token32, u("ключ") + token32},
        {u("ключ ") + token32 + u("ї"), u("ключ ") + token32 + u("ї")},
        {u("«") + token32 + u("»"), u("««сховано»»")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SecretRedaction::redact(text), expected) << text.toStdString();
}

// Git facts and plans keep their paths, branches and commits; their secrets still go.
TEST(SecretRedaction, NamesStayWhenOnlyTheirSecretsGo)
{
    const std::vector<std::pair<QString, QString>> cases{
        {u("src/foreman/actions/ReviewFinalisation.cpp and corvathane/task-1234-add-the-greeting-page"),
         u("src/foreman/actions/ReviewFinalisation.cpp and corvathane/task-1234-add-the-greeting-page")},
        {u("a1b2c3d 2024-05-01 Deploy with token: hunter2"), u("a1b2c3d 2024-05-01 Deploy with token=«сховано»")},
        {u("origin https://ann:pw@example.com/shop.git"), u("origin https://«сховано»@example.com/shop.git")},
        {u("key ghp_abcdefghij0123456789 hash $2b$12$R9h/cIPz0gi.URNNX3kh2OPST9/PgBkqquzi"),
         u("key «сховано» hash «bcrypt-сховано»")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SecretRedaction::redactKeepingNames(text), expected) << text.toStdString();
    // Every rule hides the long names too.
    EXPECT_EQ(SecretRedaction::redact(cases.front().first), u("«сховано».cpp and «сховано»"));
}

// A name that ends in or holds a secret word hides its value whatever comes before it, and
// so does an option named so; every variant of the redaction does it.
TEST(SecretRedaction, KeysAndOptionsNamedLikeSecretsHideTheirValues)
{
    const std::vector<std::pair<QString, QString>> cases{
        {u("export AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY done"),
         u("export AWS_SECRET_ACCESS_KEY=«сховано» done")},
        {u("PGPASSWORD=hunter2 psql"), u("PGPASSWORD=«сховано» psql")},
        {u("DB_PASSWORD: 'a b' next"), u("DB_PASSWORD=«сховано» next")},
        {u("pass=hunter2 SMTP_PASS=x"), u("pass=«сховано» SMTP_PASS=«сховано»")},
        {u("GITHUB_TOKEN=abc accessToken: abc csrftoken=abc"),
         u("GITHUB_TOKEN=«сховано» accessToken=«сховано» csrftoken=«сховано»")},
        {u("STRIPE_API_KEY=abc privateKey=abc x-api-key: abc"),
         u("STRIPE_API_KEY=«сховано» privateKey=«сховано» x-api-key=«сховано»")},
        {u("spring.datasource.password=abc client_secret=abc"), u("spring.datasource.password=«сховано» client_secret=«сховано»")},
        {u("https://x.example/cb?state=1&token=abc"), u("https://x.example/cb?state=1&token=«сховано»")},
        // After a name that is no secret the search goes on in its value.
        {u("note=token:abc"), u("note=token=«сховано»")},
        {u("app --password hunter2 --user ann"), u("app --password «сховано» --user ann")},
        {u("app --db-password=hunter2 --api-key 'a b' --token\tabc"),
         u("app --db-password=«сховано» --api-key «сховано» --token\t«сховано»")},
        {u("mysql -u root -phunter2 shop"), u("mysql -u root -p«сховано» shop")},
        {u("sshpass -p hunter2 ssh host"), u("sshpass -p «сховано» ssh host")},
        {u("docker login -u ann -p hunter2 registry"), u("docker login -u ann -p «сховано» registry")},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SecretRedaction::redactForLog(text), expected) << text.toStdString();
        EXPECT_EQ(SecretRedaction::redact(text), expected) << text.toStdString();
        QString shown = expected;
        EXPECT_EQ(SecretRedaction::redactForDisplay(text), shown.replace(u("«сховано»"), u("•••"))) << text.toStdString();
    }
}

// Words that only hold the letters of a secret word, ports and other "-p" options, and files
// named after one before their line number keep what follows them.
TEST(SecretRedaction, WordsFlagsAndFilesThatOnlyLookLikeSecretNamesStay)
{
    const QStringList kept{
        u("3 passed, 0 failed; passed=3 compass=north bypass: on"),
        u("max_tokens=4096 input_tokens: 12 tokenizer=bpe"),
        u("key=name sort key: id monkey=1 keyboard: us"),
        u("ssh -p 2222 host; docker run -p 8080:80 img; mkdir -p src/a; git add -p; claude -p hi"),
        u("mysql -u root -p"),
        u("mysql --port 3306 -P 3306"),
        u("internal/token.go:42: undefined: x; src/password_reset.py:12: error"),
        u("--passes 3 --tokens 5 --keyfile=/k"),
        u("Author: Ann PWD=/home/ann"),
    };
    for (const QString& text : kept) {
        EXPECT_EQ(SecretRedaction::redactForLog(text), text) << text.toStdString();
        EXPECT_EQ(SecretRedaction::redactForDisplay(text), text) << text.toStdString();
    }
}

// Shown text keeps its paths and versions, but a base64 key with slashes is no path.
TEST(SecretRedaction, TextShownHidesABase64KeyWithSlashesButNoPath)
{
    const std::vector<std::pair<QString, QString>> cases{
        {u("key wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY."), u("key •••.")},
        {u("(wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY==)"), u("(•••)")},
        {u("/home/Ann/Projects/Shop2/src/components/Button"), u("/home/Ann/Projects/Shop2/src/components/Button")},
        {u("src/Components/Checkout2/PaymentFormFields.tsx"), u("src/Components/Checkout2/PaymentFormFields.tsx")},
        {u("~/Projects/Shop2/src/components/CheckoutButton"), u("~/Projects/Shop2/src/components/CheckoutButton")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SecretRedaction::redactForDisplay(text), expected) << text.toStdString();
}

} // namespace
} // namespace orvane::test
