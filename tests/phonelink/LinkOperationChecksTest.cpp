// How the phone's registrations and product requests are read before they reach a store:
// tokens, seals and kinds of a push registration, and the folders and names a phone may add.
#include "phonelink/endpoint/LinkDeviceTokens.h"
#include "phonelink/endpoint/LinkProductChecks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

using namespace orvane;
using orvane::test::u;

namespace {

// Both kinds need at least 64 digits. A push token may have up to 200 and an activity token up to
// 400, both limits included. An odd count is accepted, as the row with 201 digits shows, so the
// text isn't required to form whole bytes.
TEST(LinkDeviceTokens, TokensAreLowerCaseHexOfBoundedLength)
{
    struct Case {
        const char* what;
        QString text;
        std::optional<QString> push;
        std::optional<QString> activity;
    };
    // Sixteen digits four times over give 64, the shortest length accepted, and use every
    // hexadecimal digit.
    const QString hex64 = QString(u("0123456789abcdef")).repeated(4);
    const Case cases[] = {
        {"64 digits", hex64, hex64, hex64},
        {"upper case is lowered", hex64.toUpper(), hex64, hex64},
        {"63 digits", hex64.left(63), std::nullopt, std::nullopt},
        {"200 digits", QString(200, u'a'), QString(200, u'a'), QString(200, u'a')},
        {"201 digits: too long to push, an activity's", QString(201, u'a'), std::nullopt, QString(201, u'a')},
        {"400 digits", QString(400, u'b'), std::nullopt, QString(400, u'b')},
        {"401 digits", QString(401, u'b'), std::nullopt, std::nullopt},
        {"a letter past f", hex64.left(63) + u("g"), std::nullopt, std::nullopt},
        {"a space", hex64.left(63) + u(" "), std::nullopt, std::nullopt},
        {"empty", QString(), std::nullopt, std::nullopt},
        // A dotless capital I lowers to a letter outside the digits.
        {"a Turkish capital", hex64.left(63) + QChar(0x130), std::nullopt, std::nullopt},
    };
    // Each text goes through both readers. They disagree only for 201 and 400 digits, so a change
    // to one limit shows up in those rows.
    for (const Case& c : cases) {
        EXPECT_EQ(LinkDeviceTokens::pushToken(c.text), c.push) << c.what;
        EXPECT_EQ(LinkDeviceTokens::activityToken(c.text), c.activity) << c.what;
    }
}

// Only the exact word development selects that environment. Another case, a trailing space or no
// value at all falls back to production and is not an error.
TEST(LinkDeviceTokens, EnvironmentSealAndKinds)
{
    EXPECT_EQ(LinkDeviceTokens::environment(u("development")), u("development"));
    for (const std::optional<QString>& other :
         {std::optional<QString>(u("Development")), std::optional<QString>(u("production")),
          std::optional<QString>(u("development ")), std::optional<QString>()})
        EXPECT_EQ(LinkDeviceTokens::environment(other), u("production")) << other.value_or(u("(none)")).toStdString();

    // This byte repeated encodes as "+/v7" over and over, so the text holds both characters that
    // differ in the URL-safe alphabet, where it reads "-_v7". With a key lacking them, the
    // URL-safe row below would be the same text as the standard one.
    const QByteArray key(32, '\xfb');
    const QString standard = QString::fromLatin1(key.toBase64());
    EXPECT_EQ(LinkDeviceTokens::seal(standard), standard);
    struct Bad {
        const char* what;
        QString text;
    };
    // Keys of 31, 32 and 33 bytes all encode to 44 characters, so the length of the text can't
    // tell them apart and the decoded size has to be checked. In the last row 9 stands for 61,
    // binary 111101. The final digit of a 32-byte key has two spare low bits that must be zero,
    // and here they are 01, which a lenient decoder would overlook.
    const Bad bad[] = {
        {"URL-safe letters", QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding))},
        {"31 bytes", QString::fromLatin1(QByteArray(31, 'k').toBase64())},
        {"33 bytes", QString::fromLatin1(QByteArray(33, 'k').toBase64())},
        {"no padding", QString::fromLatin1(key.toBase64(QByteArray::OmitTrailingEquals))},
        {"not Base64", QString(43, u'*') + u("=")},
        {"padding bits set", standard.left(42) + u("9=")},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(LinkDeviceTokens::seal(b.text), std::nullopt) << b.what;

    // Unknown kinds and repeats are dropped, and the rest keep the order of their first
    // appearance. Matching is exact, so "Done" is dropped while "done" stays.
    EXPECT_EQ(LinkDeviceTokens::pushKinds({u("finished"), u("nope"), u("attention"), u("finished"), u("Done"), u("done")}),
              QStringList({u("finished"), u("attention"), u("done")}));
}

// A fake home: folders, a file, a hidden folder, a private folder, and links in and out.
struct PhoneFakeHome {
    // Has to be declared before home and outside, because members are initialised in order of
    // declaration and both are built from it.
    QString root = test::makeTempDir(u("phone-home"));
    QString home = root + u("/home");
    QString outside = root + u("/elsewhere");

    PhoneFakeHome()
    {
        // mkpath also creates the folders in between, so the file and the links below find the
        // home in place.
        for (const char* folder : {"/home/work/app", "/home/.config/secret", "/home/private/state", "/elsewhere/x"})
            QDir().mkpath(root + QString::fromLatin1(folder));
        test::writeFile(home + u("/notes.txt"), "x");
        // The first argument is the target and the second is the link: out, inside the home, leads
        // to the folder outside it.
        QFile::link(outside, home + u("/out"));
        QFile::link(home + u("/work/app"), home + u("/app-link"));
    }
};

// An accepted folder comes back as its real path, so "/work/./app/" and the link app-link both
// give the path of app. The rows that lead out end at a folder that does exist, elsewhere/x, so
// they are refused for where they lead and not because nothing is there.
TEST(LinkProductChecks, OnlyExistingFoldersInsideTheHomeThatAreNotPrivate)
{
    const PhoneFakeHome h;
    const QStringList privateFolders{h.home + u("/private")};
    struct Case {
        const char* what;
        QString path;
        std::optional<QString> resolved;
    };
    const QString app = h.home + u("/work/app");
    const Case cases[] = {
        {"a folder", app, app},
        {"written another way", h.home + u("/work/./app/"), app},
        {"a link inside the home", h.home + u("/app-link"), app},
        {"the home itself", h.home, std::nullopt},
        {"the home with a slash", h.home + u("/"), std::nullopt},
        {"a file", h.home + u("/notes.txt"), std::nullopt},
        {"missing", h.home + u("/nothing"), std::nullopt},
        {"a link leading out", h.home + u("/out/x"), std::nullopt},
        {"dots leading out", h.home + u("/work/../../elsewhere/x"), std::nullopt},
        {"outside", h.outside + u("/x"), std::nullopt},
        {"relative", u("work/app"), std::nullopt},
        {"a hidden folder", h.home + u("/.config/secret"), std::nullopt},
        {"a private folder", h.home + u("/private"), std::nullopt},
        {"inside a private folder", h.home + u("/private/state"), std::nullopt},
        {"a neighbour named like the home", h.root + u("/home-other"), std::nullopt},
    };
    // The neighbour has to exist, or it would be refused as missing. Its path begins with the same
    // text as the home's, so a plain prefix comparison without the separator would let it in.
    QDir().mkpath(h.root + u("/home-other"));
    for (const Case& c : cases)
        EXPECT_EQ(LinkProductChecks::homeFolderPath(c.path, h.home, privateFolders), c.resolved) << c.what;
    // Through a home that is itself reached by a link.
    QFile::link(h.home, h.root + u("/home-link"));
    // The home has to be resolved as well as the folder. The real path of app doesn't begin with
    // "/home-link", so a comparison with the home as given would place it outside.
    EXPECT_EQ(LinkProductChecks::homeFolderPath(h.root + u("/home-link/work/app"), h.root + u("/home-link")), app);
}

// White space is cut from both ends, and a name with nothing left is refused. The limit is
// included: kNameLimit letters pass unchanged and one more is refused, not shortened.
TEST(LinkProductChecks, NamesAreTrimmedBoundedAndMatchedWithoutCaseOrMarks)
{
    EXPECT_EQ(LinkProductChecks::name(u("  App \n")), u("App"));
    EXPECT_EQ(LinkProductChecks::name(u(" \n\t ")), std::nullopt);
    EXPECT_EQ(LinkProductChecks::name(QString(LinkProductChecks::kNameLimit, u'n')),
              QString(LinkProductChecks::kNameLimit, u'n'));
    EXPECT_EQ(LinkProductChecks::name(QString(LinkProductChecks::kNameLimit + 1, u'n')), std::nullopt);

    EXPECT_TRUE(LinkProductChecks::sameName(u("App"), u("app")));
    EXPECT_TRUE(LinkProductChecks::sameName(u("Äpp"), u("app")));
    // Composed and decomposed forms of one letter.
    EXPECT_TRUE(LinkProductChecks::sameName(QString(QChar(0xE9)), u("e") + QChar(0x301)));
    // Ignoring case and marks doesn't make the match loose: an extra letter or an inner space
    // still makes two different names.
    EXPECT_FALSE(LinkProductChecks::sameName(u("App"), u("Apps")));
    EXPECT_FALSE(LinkProductChecks::sameName(u("App"), u("A pp")));
}

} // namespace
