/*
 * Drives the account browser's settings screen and its section as real widgets, against an
 * AccountBrowser service that keeps its data in temporary folders. The tests act on the widgets or
 * on the service and check that the other side follows. Where a run is needed, a browser.json
 * holding its token's digest is written first, then the instances are set and refreshRuns is
 * called; after that either a BrokerRunClient connects with the same token or a request is handed
 * straight to the service. A sign-in that a test starts is ended through the rig before the test
 * goes on. The picture tests save grabs of the screen in its main states and run only when their
 * folder is named in the environment.
 */
#include "browser/BrokerRules.h"
#include "browser/views/BrowserScreen.h"

#include "BrokerRig.h"
#include "browser/views/AccountBrowserSection.h"
#include "browser/AccountBrowser.h"
#include "kit/Buttons.h"
#include "kit/Switch.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QSysInfo>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// The path hangs on ORVANE_SOURCE_DIR. Unset, the variable reads as empty and the path would begin
// at /tests, so whatever runs these tests has to set it.
QString screenStandIn()
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/sign-in-chrome"_s;
}

// The browser service behind the screen, over temporary folders, with the sign-in stand-in
// as its Chrome (or none), and the setting the switch writes.
struct ScreenRig {
    // Declared before the service, so it is destroyed after it: the folder is still there while
    // the service shuts down.
    QTemporaryDir home;
    // Tests also assign this directly, to play a change made somewhere other than the switch. Such
    // a change leaves the write count alone.
    bool setting = true;
    // Counts calls of the setter from bound(), which tells a click on the switch from a change
    // made elsewhere.
    int writes = 0;
    std::unique_ptr<AccountBrowser> service;

    // By default Chrome is found but its transport is null. A test that needs runs to hold the
    // browser passes a factory of its own.
    explicit ScreenRig(bool chromeFound = true, BrowserBroker::TransportFactory chrome = {},
                       const std::function<void(AccountBrowser::Options&)>& adjust = {})
    {
        AccountBrowser::Options options;
        // Captured by value, because the service may call this after the constructor's parameter
        // is gone.
        options.locate = [chromeFound] {
            return chromeFound ? std::optional<QString>(screenStandIn()) : std::nullopt;
        };
        options.makeTransport = chrome ? chrome : [] { return std::shared_ptr<CDPTransport>(); };
        options.makeQuietTransport = options.makeTransport;
        options.preferredPort = 0;
        options.pollMilliseconds = 0;
        options.quickExitMilliseconds = 0;
        // Does nothing and never calls its VisitDone, so no page is opened and a visit, once
        // begun, never reports an end.
        options.visit = [](const QUrl&, double, AccountBrowser::VisitDone) {};
        // Runs after the defaults are set and before the service is built, so a test can override
        // any option above. An empty function is skipped.
        if (adjust)
            adjust(options);
        // Tests rely on these two folders: the Chrome lock goes in browser/profile, and a run's
        // file in engine/instances/<id>/browser.json.
        service = std::make_unique<AccountBrowser>(home.filePath(u"browser"_s), options);
        service->applyEnabled(true);
        service->start(home.filePath(u"engine"_s));
    }
    // Both functions hold a pointer to this rig, so the rig must outlive the screen. Each test
    // declares the rig first for that reason.
    BrowserScreen::Setting bound()
    {
        return {[this] { return setting; },
                [this](bool on) {
                    ++writes;
                    setting = on;
                    service->applyEnabled(on);
                }};
    }
    void endSigningIn()
    {
        // The mode is polled after the call instead of being taken as changed on return, so the
        // caller does not go on in the middle of a sign-in.
        service->finishSignIn();
        waitFor("signing in to end", [&] { return service->mode() != AccountBrowser::Mode::SigningIn; });
    }
};

TEST(BrowserScreen, TheSwitchIsTheSettingAndTheSectionFollowsIt)
{
    ScreenRig rig;
    BrowserScreen screen(*rig.service, rig.bound());
    screen.resize(1400, 700);
    screen.show();
    ASSERT_TRUE(screen.toggle()->isChecked());
    ASSERT_NE(screen.section(), nullptr);
    // A marker: if the section were only hidden and shown again, this text would still be there
    // when the switch comes back on.
    screen.section()->field()->setText(u"half typed"_s);

    // Off from the switch: the setting is written, the service goes off and the section goes.
    QTest::mouseClick(screen.toggle(), Qt::LeftButton);
    EXPECT_EQ(rig.writes, 1);
    EXPECT_FALSE(rig.setting);
    EXPECT_FALSE(rig.service->enabled());
    EXPECT_EQ(screen.section(), nullptr);

    // On again from elsewhere: the switch moves and a section with empty state is shown.
    rig.setting = true;
    rig.service->applyEnabled(true);
    // The rig's setting was changed behind the screen's back, so the screen has to be told to read
    // it again.
    screen.settingChanged();
    EXPECT_TRUE(screen.toggle()->isChecked());
    ASSERT_NE(screen.section(), nullptr);
    EXPECT_TRUE(screen.section()->field()->text().isEmpty());
    // Still one write, the click's: moving the switch to match the setting must not go back
    // through the setter.
    EXPECT_EQ(rig.writes, 1);

    // The column keeps to the leading edge and never grows past its width in a wide window.
    const QWidget* column = screen.findChild<QWidget*>(u"browserColumn"_s);
    ASSERT_NE(column, nullptr);
    EXPECT_LE(column->width(), BrowserScreen::kColumnWidth);
    // Mapped to the screen because a widget's own x is relative to its parent, and the column may
    // sit inside other widgets.
    EXPECT_LT(column->mapTo(&screen, QPoint(0, 0)).x(), 40);
    EXPECT_TRUE(screen.findChild<QLabel*>(u"browserExplanation"_s)->wordWrap());
}

TEST(BrowserScreen, TheSectionIsShownWithoutChromeAndSaysSo)
{
    ScreenRig rig(false);
    BrowserScreen screen(*rig.service, rig.bound());
    ASSERT_NE(screen.section(), nullptr);
    EXPECT_EQ(screen.section()->findChild<QLabel*>(u"browserStatus"_s)->text(),
              u"Google Chrome is not installed. Runs keep the browser they had until it is."_s);
    // The screen is never shown here, so isVisible would be false whatever the section did.
    // isVisibleTo asks whether the field would appear if the section did.
    EXPECT_FALSE(screen.section()->field()->isVisibleTo(screen.section()));
}

// Chrome's own lock on the screen's profile, held by a live process of this host (another
// copy of Orvane's Chrome).
void holdProfile(const QString& profile)
{
    // A fatal assertion in a helper returns from the helper only; the calling test carries on.
    ASSERT_TRUE(QDir().mkpath(profile));
    // The link's target is text, not a real file: on host "box" with process 4321 it reads
    // "box-4321". Using this test's own process id keeps the holder alive for the whole test.
    const QByteArray target = QSysInfo::machineHostName().toLocal8Bit() + '-' + QByteArray::number(qint64(::getpid()));
    // symlink fails if the name is already taken, so this can be called once for a given profile.
    ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(profile + u"/SingletonLock"_s).constData()), 0);
}

TEST(AccountBrowserSection, ABrowserThatCannotStartIsNeverShownReady)
{
    ScreenRig rig;
    AccountBrowserSection section(*rig.service);
    auto* status = section.findChild<QLabel*>(u"browserStatus"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith(u"Ready."_s));
    holdProfile(rig.home.filePath(u"browser/profile"_s));
    // The service is already on. Applying the setting again makes it notice the lock, which was
    // put there after it started. The label found earlier must be the one that changes.
    rig.service->applyEnabled(true);
    EXPECT_EQ(status->text(), u"Orvane's browser cannot start: Another Chrome has Orvane's browser profile open, "
                              u"perhaps another copy of Orvane."_s);
}

TEST(AccountBrowserSection, RootsChromeWithoutItsSandboxIsSaidOnTheScreen)
{
    for (const bool root : {false, true}) {
        SCOPED_TRACE(root ? "root" : "another user");
        // The answer is supplied by the test, so both cases run the same whichever user runs the
        // tests.
        ScreenRig rig(true, {}, [root](AccountBrowser::Options& options) { options.withoutSandbox = [root] { return root; }; });
        AccountBrowserSection section(*rig.service);
        // Needed for the checks below: a child of a window that is not shown never counts as
        // visible.
        section.show();
        EXPECT_EQ(section.sandboxNote()->isVisible(), root);
        rig.service->applyEnabled(false);
        // With the browser off the note is gone even for root, the case where it was showing a
        // moment before.
        EXPECT_FALSE(section.sandboxNote()->isVisible());
    }
}

TEST(AccountBrowserSection, TheSiteFieldHasANameOfItsOwn)
{
    ScreenRig rig;
    AccountBrowserSection section(*rig.service);
    section.show();
    // What Qt's bridge hands to AT-SPI as the field's name.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(section.field());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), u"A site to sign in to"_s);
    // It stays the field's name once it holds text.
    section.field()->setText(u"mail.example.org"_s);
    EXPECT_EQ(field->text(QAccessible::Name), u"A site to sign in to"_s);
}

TEST(AccountBrowserSection, TypedAddressesAreKeptOrRefusedWithALine)
{
    ScreenRig rig;
    AccountBrowserSection section(*rig.service);
    section.show();
    QLineEdit* field = section.field();
    EXPECT_FALSE(section.addButton()->isEnabled());

    struct Case {
        QString typed;
        // The host kept, or none for a refusal.
        std::optional<QString> host;
    };
    // The order matters: the last case types a host that the case before it has already added.
    const std::vector<Case> cases{
        {u""_s, {}},
        {u"ftp://files.example.org"_s, {}},
        {u"mail example.org"_s, {}},
        {u"localhost"_s, {}},
        {u"WWW.Mail.Example.org/inbox"_s, u"mail.example.org"_s},
        // The same host again: the kept site is signed in to, no second row.
        {u"mail.example.org"_s, u"mail.example.org"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        field->setText(c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        if (!c.host) {
            EXPECT_FALSE(section.problemLine()->isHidden());
            EXPECT_EQ(section.problemLine()->text(), u"That is not a site's address."_s);
            // A refusal leaves the text in place to be corrected, while a kept address clears the
            // field.
            EXPECT_EQ(field->text(), c.typed);
            continue;
        }
        EXPECT_TRUE(section.problemLine()->isHidden());
        EXPECT_TRUE(field->text().isEmpty());
        ASSERT_EQ(rig.service->sites().size(), 1u);
        EXPECT_EQ(rig.service->sites()[0].host, *c.host);
        // No run holds the browser: the sign-in starts at once.
        EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::SigningIn);
        EXPECT_EQ(section.findChild<QLabel*>(u"browserStatus"_s)->text(),
                  u"Signing in. Sign in to the site in the window that opened, then press “Done signing in” or quit "
                  "that Chrome."_s);
        // Ended within each case, or the next case's check of the mode would pass on this sign-in.
        rig.endSigningIn();
    }
    EXPECT_EQ(rig.service->sites()[0].url, u"https://WWW.Mail.Example.org/inbox"_s);
}

TEST(AccountBrowserSection, ARunsRequestIsShownAndItsSignInNeedsNoQuestion)
{
    ScreenRig rig;
    // Only the digest of the token goes into the file. The run built below carries the same
    // digest, which ties the request to this instance.
    writeFile(rig.home.filePath(u"engine/instances/one/browser.json"_s),
              QJsonDocument(QJsonObject{{u"tokenSha256"_s, BrokerRules::tokenDigest(u"t"_s.repeated(40))}}).toJson());
    rig.service->setInstances([] {
        return std::vector<AccountBrowser::Instance>{{u"one"_s, u"/work/one"_s, true, false, u"<b>Chat</b>"_s, true}};
    });
    rig.service->refreshRuns();
    const BrowserBroker::Run run{BrokerRules::tokenDigest(u"t"_s.repeated(40)), u"one"_s, u"<b>Chat</b>"_s, false};
    AccountBrowserSection section(*rig.service);
    // No client has connected, so no run holds the browser. That is why the button can lead
    // straight to signing in.
    rig.service->requestSignIn(QUrl(u"https://mail.google.com/mail"_s), run, false);
    const QWidget* row = section.findChild<QWidget*>(u"signInRequestRow"_s);
    ASSERT_NE(row, nullptr);
    QStringList texts;
    for (const QLabel* label : row->findChildren<QLabel*>()) {
        // The run's title contains tags on purpose. With Qt's default format a label would render
        // them as markup instead of showing them as typed.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(u"mail.google.com needs you to sign in"_s));
    EXPECT_TRUE(texts.contains(AccountBrowser::signInHint(true)));

    for (auto* button : row->findChildren<kit::OrvaneButton*>())
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::SigningIn);
    EXPECT_EQ(section.takingQuestion(), nullptr);
    EXPECT_EQ(section.findChild<QWidget*>(u"signInRequestRow"_s), nullptr);
    rig.endSigningIn();
}

TEST(AccountBrowserSection, WhileRunsHoldTheBrowserASiteSignInAsksFirst)
{
    // Unlike the default rig, this one has a transport behind it, so a run can really take a
    // lease.
    ScreenRig rig(true, [] { return std::make_shared<SimulatedChrome>(); });
    writeFile(rig.home.filePath(u"engine/instances/one/browser.json"_s),
              QJsonDocument(QJsonObject{{u"tokenSha256"_s, BrokerRules::tokenDigest(u"t"_s.repeated(40))}}).toJson());
    rig.service->setInstances([] {
        return std::vector<AccountBrowser::Instance>{{u"one"_s, u"/work/one"_s, true, false, u"Fix the invoices"_s, true}};
    });
    rig.service->refreshRuns();
    // Connects with the token itself, whose digest was written above. The file and refreshRuns
    // come first so that the service knows the run by then.
    BrokerRunClient client(rig.service->port(), u"t"_s.repeated(40));
    // The lease comes through the event loop. Everything below depends on it, so the test stops
    // here if it never arrives.
    ASSERT_TRUE(waitFor("the run's lease", [&] { return rig.service->leases().size() == 1; }));
    ASSERT_EQ(rig.service->mode(), AccountBrowser::Mode::Working);
    AccountBrowserSection section(*rig.service);
    EXPECT_EQ(section.findChild<QLabel*>(u"browserStatus"_s)->text(),
              u"In use now: “Fix the invoices”. Each run works in its own tabs, at the same time."_s);
    const std::optional<BrowserSite> site = rig.service->addSite(u"mail.example.org"_s);

    section.signIn(site, false);
    ASSERT_NE(section.takingQuestion(), nullptr);
    EXPECT_EQ(section.takingQuestion()->informativeText(),
              u"Using it right now: “Fix the invoices”. Signing in stops their work in the browser; they can ask again "
              "afterwards."_s);
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::Working);
    // "Wait" changes nothing.
    QAbstractButton* wait = nullptr;
    QAbstractButton* anyway = nullptr;
    for (QAbstractButton* button : section.takingQuestion()->buttons())
        (section.takingQuestion()->buttonRole(button) == QMessageBox::RejectRole ? wait : anyway) = button;
    ASSERT_TRUE(wait && anyway);
    wait->click();
    // The question is not taken to be gone as soon as the click returns, so the section is polled
    // until it has let go of it.
    ASSERT_TRUE(waitFor("the question to close", [&] { return section.takingQuestion() == nullptr; }));
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::Working);

    section.signIn(site, false);
    ASSERT_NE(section.takingQuestion(), nullptr);
    for (QAbstractButton* button : section.takingQuestion()->buttons()) {
        if (section.takingQuestion()->buttonRole(button) != QMessageBox::RejectRole)
            button->click();
    }
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::SigningIn);
    // The service changes mode at the click, but the client learns that it was dropped only
    // through its connection, hence the wait.
    ASSERT_TRUE(waitFor("the run to be sent away", [&] { return client.closed; }));
    rig.endSigningIn();
}

// The translators of the screen's texts for one language, installed while it lives.
struct ScreenLanguage {
    explicit ScreenLanguage(const char* code)
    {
        // A default-constructed QLocale is the current default, so it has to be read before the
        // next line replaces it.
        previous = QLocale();
        QLocale::setDefault(QLocale(QLatin1String(code)));
        for (const char* table : {"browser_views", "core", "kit"}) {
            auto translator = std::make_unique<QTranslator>();
            // For "core" and "uk" this loads ":/i18n/core_uk.qm". A table that does not load is
            // dropped, and its texts stay as written in the source.
            if (translator->load(u":/i18n/%1_%2.qm"_s.arg(QLatin1String(table), QLatin1String(code)))) {
                QCoreApplication::installTranslator(translator.get());
                translators.push_back(std::move(translator));
            }
        }
    }
    // The body runs before the members are destroyed, so each translator is taken out of the
    // application while it still exists.
    ~ScreenLanguage()
    {
        for (const auto& translator : translators)
            QCoreApplication::removeTranslator(translator.get());
        QLocale::setDefault(previous);
    }
    // Held by pointer because the application keeps each translator's address, which must not move
    // as the vector grows.
    std::vector<std::unique_ptr<QTranslator>> translators;
    QLocale previous;
};

void takeScreenPictures(const char* language)
{
    const QString folder = qEnvironmentVariable("ORVANE_BROWSER_PICTURES");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Made before any widget, so that texts set during construction are already translated.
    ScreenLanguage tables(language);
    // Keeps the languages apart in one folder: "uk" gives "browser-off-uk.png".
    const QString suffix = u"-%1.png"_s.arg(QLatin1String(language));
    ScreenRig rig;
    // The setting and the service are switched off together before the screen is built, so the
    // first picture shows the off state.
    rig.setting = false;
    rig.service->applyEnabled(false);
    BrowserScreen screen(*rig.service, rig.bound());
    screen.resize(900, 640);
    screen.show();
    EXPECT_TRUE(screen.grab().save(folder + u"/browser-off"_s + suffix));

    rig.setting = true;
    rig.service->applyEnabled(true);
    screen.settingChanged();
    const QUuid mail = rig.service->addSite(u"mail.example.org"_s)->id;
    // The sites are given different states for one picture: signed in two days ago and allowed
    // without the user, signed in nine days ago, and never marked as signed in.
    rig.service->markSignedIn(mail, QDateTime::currentDateTimeUtc().addDays(-2));
    rig.service->setWithoutMe(mail, true);
    const QUuid docs = rig.service->addSite(u"docs.example.org"_s)->id;
    rig.service->markSignedIn(docs, QDateTime::currentDateTimeUtc().addDays(-9));
    rig.service->addSite(u"console.cloud.google.com"_s);
    writeFile(rig.home.filePath(u"engine/instances/one/browser.json"_s),
              QJsonDocument(QJsonObject{{u"tokenSha256"_s, BrokerRules::tokenDigest(u"t"_s.repeated(40))}}).toJson());
    rig.service->setInstances([] {
        return std::vector<AccountBrowser::Instance>{{u"one"_s, u"/work/one"_s, true, false, u"Fix the invoices"_s, true}};
    });
    rig.service->refreshRuns();
    rig.service->requestSignIn(QUrl(u"https://billing.example.net/login"_s),
                               BrowserBroker::Run{BrokerRules::tokenDigest(u"t"_s.repeated(40)), u"one"_s, u"Fix the invoices"_s, false}, false);
    // Lets pending events run, so the grab shows the state just set up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.grab().save(folder + u"/browser-on"_s + suffix));

    rig.service->beginSignIn(rig.service->sites()[1], std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.grab().save(folder + u"/browser-signing-in"_s + suffix));
    rig.endSigningIn();

    // A run holding the browser.
    ScreenRig used(true, [] { return std::make_shared<SimulatedChrome>(); });
    writeFile(used.home.filePath(u"engine/instances/two/browser.json"_s),
              QJsonDocument(QJsonObject{{u"tokenSha256"_s, BrokerRules::tokenDigest(u"u"_s.repeated(40))}}).toJson());
    used.service->setInstances([] {
        return std::vector<AccountBrowser::Instance>{{u"two"_s, u"/work/two"_s, true, false, u"Check the release notes"_s, true}};
    });
    used.service->refreshRuns();
    BrowserScreen usedScreen(*used.service, used.bound());
    usedScreen.resize(900, 640);
    usedScreen.show();
    BrokerRunClient holder(used.service->port(), u"u"_s.repeated(40));
    // The client connects after the screen is shown, so the picture has to wait until the lease
    // exists.
    ASSERT_TRUE(waitFor("the run to hold the browser", [&] { return used.service->leases().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(usedScreen.grab().save(folder + u"/browser-in-use"_s + suffix));

    // As root, with the profile held by another copy's Chrome.
    ScreenRig held(true, {}, [](AccountBrowser::Options& options) { options.withoutSandbox = [] { return true; }; });
    // Locked after the rig has started its service, so the setting is applied again on the next
    // line to bring up the "cannot start" state.
    holdProfile(held.home.filePath(u"browser/profile"_s));
    held.service->applyEnabled(true);
    BrowserScreen heldScreen(*held.service, held.bound());
    heldScreen.resize(900, 640);
    heldScreen.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(heldScreen.grab().save(folder + u"/browser-cannot-start"_s + suffix));
}

// ORVANE_BROWSER_PICTURES=$PWD/build/e2e/browser ctest -R BrowserScreenPictures
TEST(BrowserScreenPictures, InEnglish)
{
    // Skipped, not failed, in an ordinary run. With an empty folder name the pictures would be
    // aimed at the root, as "/browser-off-en.png".
    if (qEnvironmentVariable("ORVANE_BROWSER_PICTURES").isEmpty())
        GTEST_SKIP() << "ORVANE_BROWSER_PICTURES is not set";
    takeScreenPictures("en");
}

TEST(BrowserScreenPictures, InUkrainian)
{
    if (qEnvironmentVariable("ORVANE_BROWSER_PICTURES").isEmpty())
        GTEST_SKIP() << "ORVANE_BROWSER_PICTURES is not set";
    takeScreenPictures("uk");
}

} // namespace
} // namespace orvane::test
