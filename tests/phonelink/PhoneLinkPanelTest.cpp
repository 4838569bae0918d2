/*
 * Checks the phone link panel, its button and the pairing QR image. The panel's text helpers are
 * called as static functions with fixed times, while the life and look tests build widgets over a
 * real MobileLink stored in a temporary folder. That link is the shared state: a test changes it
 * or opens and closes a widget, then reads the result back from the link, the clipboard or child
 * widgets found by object name. Widgets hold a reference to their link, so each link is declared
 * first and outlives them. The picture tests at the end save images and run only on request.
 */
#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/views/PairingQrCode.h"
#include "phonelink/views/PhoneLinkButton.h"
#include "phonelink/views/PhoneLinkPanel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTranslator>

using namespace orvane;
using orvane::test::u;

namespace {

// The name labels the temporary directory, so each caller passes its own. An omitted clock reaches
// the link as an empty function.
std::unique_ptr<MobileLink> panelLink(const char* name, Clock clock = {})
{
    MobileLinkOptions options;
    options.computerName = u("Test box");
    options.clock = std::move(clock);
    auto link = std::make_unique<MobileLink>(QDir(test::makeTempDir(u(name))).filePath(u("mobile-link")), std::move(options));
    // Port 0 asks for no particular port, so links in tests running side by side do not compete
    // for one.
    link->setPreferredPort(0);
    link->setModelReady(true);
    return link;
}

// Relies on the phone's name being the first QLabel in its row. A row without labels would give a
// null pointer here, so a change of row layout has to keep that order.
QStringList rowNames(const PhoneLinkPanel& panel)
{
    QStringList names;
    // A removed row can remain a child of the panel for a while, so hidden rows are left out.
    // isHidden() looks at the row's own state and also works while the panel itself is not shown.
    for (const QWidget* row : panel.findChildren<QWidget*>(u("pairedPhone"))) {
        if (!row->isHidden())
            names.append(row->findChildren<QLabel*>().value(0)->text());
    }
    return names;
}

// The translators of the panel's texts for one language, installed while it lives.
struct PanelLanguage {
    explicit PanelLanguage(const char* code)
    {
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // setDefault replaces it.
        previous = QLocale();
        QLocale::setDefault(QLocale(QLatin1String(code)));
        for (const char* table : {"phonelink_views", "phonelink", "kit"}) {
            auto translator = std::make_unique<QTranslator>();
            // A table that does not load is skipped silently and its texts stay in the source
            // language.
            if (translator->load(u(":/i18n/%1_%2.qm").arg(QLatin1String(table), QLatin1String(code)))) {
                // Qt does not take ownership of an installed translator; the vector keeps it alive
                // until the destructor.
                QCoreApplication::installTranslator(translator.get());
                translators.push_back(std::move(translator));
            }
        }
    }
    // The body runs before the members are destroyed, so each translator is withdrawn while it
    // still exists.
    ~PanelLanguage()
    {
        for (const auto& translator : translators)
            QCoreApplication::removeTranslator(translator.get());
        QLocale::setDefault(previous);
    }
    std::vector<std::unique_ptr<QTranslator>> translators;
    QLocale previous;
};

} // namespace

TEST(PhoneLinkPanelText, StatusLines)
{
    using S = MobileLink::Status;
    // The fields are the kind, the connected names, the failure text and whether a phone is
    // paired. The last one alone separates the two idle lines below.
    EXPECT_EQ(PhoneLinkPanel::statusLine({S::Kind::Connected, {u("A"), u("B")}, {}, false}), u("Connected: A, B"));
    EXPECT_EQ(PhoneLinkPanel::statusLine({S::Kind::Failed, {}, u("no port"), false}), u("The phone link is not working: no port"));
    EXPECT_EQ(PhoneLinkPanel::statusLine({S::Kind::Idle, {}, {}, true}), u("Paired · no phone connected right now"));
    EXPECT_EQ(PhoneLinkPanel::statusLine({S::Kind::Idle, {}, {}, false}), u("No phone paired yet"));
}

// 61900 ms is 61 whole seconds and reads 1:01, where rounding would give 1:02. 900 ms is zero
// whole seconds, which counts as expired: there is no text at all, just as for a time already
// past.
TEST(PhoneLinkPanelText, CountdownIsCutToWholeSeconds)
{
    const struct {
        qint64 leftMs;
        const char* shown;
    } cases[] = {{300000, "Works once, for 5:00"}, {61900, "Works once, for 1:01"}, {59000, "Works once, for 0:59"},
                 {1000, "Works once, for 0:01"},   {900, nullptr},                  {-5000, nullptr}};
    for (const auto& c : cases) {
        const auto shown = PhoneLinkPanel::countdown(test::kNow.addMSecs(c.leftMs), test::kNow);
        EXPECT_EQ(shown, c.shown ? std::optional(u(c.shown)) : std::nullopt) << c.leftMs;
    }
}

TEST(PhoneLinkPanelText, DetailLines)
{
    PairedDevice device;
    device.platform = u("ios");
    EXPECT_EQ(PhoneLinkPanel::deviceDetail(device, false, test::kNow), u("iPhone"));
    // 59 seconds is the last whole second that reads as just now; 60 is the first that does not.
    device.lastSeenAt = test::kNow.addSecs(-59);
    EXPECT_EQ(PhoneLinkPanel::deviceDetail(device, false, test::kNow), u("iPhone · Last seen just now"));
    device.lastSeenAt = test::kNow.addSecs(-60);
    const QString relative = PhoneLinkPanel::deviceDetail(device, false, test::kNow);
    // Only the prefix is compared, so the test does not depend on how the relative time is worded.
    EXPECT_TRUE(relative.startsWith(u("iPhone · Last seen "))) << relative.toStdString();
    EXPECT_NE(relative, u("iPhone · Last seen just now"));
    // The device still has its last seen time here: being connected takes precedence over it.
    EXPECT_EQ(PhoneLinkPanel::deviceDetail(device, true, test::kNow), u("iPhone · Connected"));
    // A platform without a label of its own is shown as it was given.
    for (const auto& [platform, label] : {std::pair{"android", "Android"}, std::pair{"ios", "iPhone"}, std::pair{"Pixel OS", "Pixel OS"}})
        EXPECT_EQ(PhoneLinkPanel::platformLabel(u(platform)), u(label));
    // Ukrainian has its own path segment, while Russian gets the page without one.
    EXPECT_EQ(PhoneLinkPanel::downloadPage(u("https://orvane.app"), u("uk")), u("https://orvane.app/uk/mobile/"));
    EXPECT_EQ(PhoneLinkPanel::downloadPage(u("https://orvane.app"), u("ru")), u("https://orvane.app/mobile/"));
}

// Opening offers a code, closing withdraws it unless the link was copied.
TEST(PhoneLinkPanelLife, OpeningOffersAndClosingWithdrawsUnlessCopied)
{
    auto link = panelLink("panel-life");
    QList<ToastMessage> toasts;
    PhoneLinkPanel panel(*link, [&](ToastMessage t) { toasts.append(t); });
    panel.show();
    // The code must exist as soon as show() returns, since no events are processed in between. The
    // assertion also guards the dereference that follows.
    ASSERT_TRUE(link->pairingPayload());
    const QString first = link->pairingPayload()->url;
    EXPECT_FALSE(panel.findChild<QLabel*>(u("pairingCode"))->pixmap().isNull());
    EXPECT_TRUE(panel.findChild<QLabel*>(u("pairingCountdown"))->text().startsWith(u("Works once, for ")));
    panel.hide();
    EXPECT_FALSE(link->pairingPayload());

    panel.show();
    ASSERT_TRUE(link->pairingPayload());
    const QString second = link->pairingPayload()->url;
    EXPECT_NE(second, first);
    // Once copied, the link may be pasted after the panel is gone, so closing must leave it valid
    // and reopening must offer the same one, not a third.
    panel.copyPairingLink();
    EXPECT_EQ(QApplication::clipboard()->text(), second);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u("Pairing link copied"));
    EXPECT_EQ(toasts[0].kind, ToastMessage::Kind::Success);
    panel.hide();
    panel.show();
    ASSERT_TRUE(link->pairingPayload());
    EXPECT_EQ(link->pairingPayload()->url, second);
}

// A key made anew because the old one was damaged breaks every pin: the panel says so.
TEST(PhoneLinkPanelLife, AReplacedKeyIsToldWithThePairedPhonesToPairAgain)
{
    for (const bool damaged : {false, true}) {
        // The undamaged case starts with an empty folder: making a first key is not a replacement
        // and must show no notice.
        const QString folder = QDir(test::makeTempDir(damaged ? u("panel-key-damaged") : u("panel-key-fine"))).filePath(u("mobile-link"));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (damaged) {
            // The damaged file has to be in place before the link is constructed. It is valid
            // JSON, but its key is a number.
            QFile file(folder + u("/identity.json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{\"privateKey\":1}");
        }
        MobileLinkOptions options;
        options.computerName = u("Test box");
        MobileLink link(folder, options);
        link.setPreferredPort(0);
        PhoneLinkPanel panel(link, {});
        panel.show();
        const auto* notice = panel.findChild<QLabel*>(u("identityReplaced"));
        ASSERT_TRUE(notice);
        // The label exists in both cases and only its visibility differs. isVisible() needs the
        // panel to be shown as well.
        EXPECT_EQ(notice->isVisible(), damaged) << damaged;
        EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    }
}

TEST(PhoneLinkPanelLife, RemovingAPhoneAsksFirstAndDropsItsRow)
{
    auto link = panelLink("panel-remove");
    link->devices().pair(u("Ann's phone"), u("ios"), u("1"), QDateTime::currentDateTimeUtc());
    const QString second = link->devices().pair(u("Bo"), u("android"), u("1"), QDateTime::currentDateTimeUtc()).deviceID;
    PhoneLinkPanel panel(*link, {});
    panel.show();
    EXPECT_EQ(rowNames(panel), (QStringList{u("Ann's phone"), u("Bo")}));
    EXPECT_EQ(panel.findChild<QLabel*>(u("phoneLinkStatus"))->text(), u("Paired · no phone connected right now"));

    // The call returns with the dialog still open, which lets the test read it and press its
    // buttons.
    panel.confirmRemoval(second);
    QMessageBox* dialog = panel.removalDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), u("Remove this phone?"));
    EXPECT_EQ(dialog->informativeText(), u("“Bo” will be disconnected and will need a new code to pair again."));
    // The button is found by its role, so its wording can change without breaking the test.
    for (QAbstractButton* button : dialog->buttons()) {
        if (dialog->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    EXPECT_EQ(link->devices().devices().size(), 1u);
    // The device list has shrunk by the time the click returns, but the row may go later, so this
    // waits for it.
    ASSERT_TRUE(test::waitFor("the row to go", [&] { return rowNames(panel) == QStringList{u("Ann's phone")}; }));
    EXPECT_FALSE(QFile(link->devices().url()).readAll().contains("Bo"));
}

TEST(PhoneLinkButtonLook, TheGlyphFollowsTheStatus)
{
    auto link = panelLink("button");
    PhoneLinkButton button(*link, {});
    EXPECT_EQ(button.button()->glyph(), kit::Symbol::Iphone);
    EXPECT_EQ(button.button()->toolTip(), u("No phone paired yet"));
    // The tooltip has to change within this call, as no events run before it is read. The name
    // carries markup, and the idle text includes none of it.
    link->devices().pair(u("<b>P</b>"), u("ios"), u("1"), test::kNow);
    EXPECT_EQ(button.button()->toolTip(), u("Paired · no phone connected right now"));
}

// The button sits at the window's right edge: its panel opens whole on the screen.
TEST(PhoneLinkButtonLook, ThePanelOpensWholeOnTheScreenAtItsEdge)
{
    auto link = panelLink("edge");
    QWidget window;
    const QRect screen = window.screen()->availableGeometry();
    // On a screen whose right() is 1919 the window starts at x 1719 and the button at 1887, so a
    // panel opened rightwards from the button would leave the screen.
    window.setGeometry(screen.right() - 200, screen.top() + 20, 200, 60);
    auto* button = new PhoneLinkButton(*link, {}, &window);
    button->move(window.width() - 32, 8);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button->setOpen(true);
    ASSERT_TRUE(test::waitFor("the panel to show", [&] { return button->isOpen(); }));
    // The top-level window's geometry is in screen coordinates and can be compared with the
    // screen's rectangle.
    const QWidget* popup = button->findChild<PhoneLinkPanel*>()->window();
    EXPECT_TRUE(screen.contains(popup->geometry())) << "panel at " << popup->geometry().x() << "," << popup->geometry().y()
                                                    << " width " << popup->width() << " on a screen "
                                                    << screen.width() << " wide";
}

// A window narrower than the screen with the button at its right edge: the panel opens over
// the window, whole inside it, not past its edge.
TEST(PhoneLinkButtonLook, ThePanelOpensInsideItsWindowAtTheWindowsEdge)
{
    auto link = panelLink("inside");
    QWidget window;
    const QRect screen = window.screen()->availableGeometry();
    auto* button = new PhoneLinkButton(*link, {}, &window);
    // This first opening only measures the panel, so that the window can be sized from it. The
    // popup pointer is used again later and relies on the panel surviving being closed.
    button->setOpen(true);
    ASSERT_TRUE(test::waitFor("the panel to show", [&] { return button->isOpen(); }));
    const QWidget* popup = button->findChild<PhoneLinkPanel*>()->window();
    const int panelWidth = popup->width();
    button->setOpen(false);
    // Room for the panel, with the window's right edge well inside the screen.
    window.setGeometry(screen.left() + 10, screen.top() + 10, panelWidth + 120, popup->height() + 80);
    // Half a panel width must be free beyond the window. With a 320 pixel panel, one centred near
    // the window's edge would then still fit the screen, so keeping to the screen alone would not
    // pass this test.
    ASSERT_LT(window.geometry().right() + panelWidth / 2, screen.right());
    button->move(window.width() - 32, 8);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button->setOpen(true);
    ASSERT_TRUE(test::waitFor("the panel to show", [&] { return button->isOpen(); }));
    EXPECT_TRUE(window.geometry().contains(popup->geometry()))
        << "panel from " << popup->geometry().left() << " to " << popup->geometry().right() << " in a window from "
        << window.geometry().left() << " to " << window.geometry().right();
    EXPECT_TRUE(screen.contains(popup->geometry()));
}

TEST(PairingQr, TheCodeHasEightPixelModules)
{
    const auto image = pairingQrImage(u("https://orvane.app/pair#abc"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width() % 8, 0);
    // The smallest QR code is 21 modules wide, so at 8 pixels each the image is at least 168
    // pixels.
    EXPECT_GE(image->width(), 21 * 8);
    // A black first pixel also means that the image has no light margin of its own.
    EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::black)) << "the finder pattern's corner";
}

// The panel as it looks, for a person to look at. One language per process: the wording of
// relative times is made once.
namespace {

void takePictures(const char* language)
{
    const QString folder = qEnvironmentVariable("ORVANE_PHONE_PICTURES");
    EXPECT_TRUE(QDir().mkpath(folder));
    {
        // Installed before any panel is built, so that texts set during construction are already
        // translated.
        PanelLanguage tables(language);
        QDateTime now = QDateTime::currentDateTimeUtc();
        // The link and the panels read the same variable by reference, so moving it forward moves
        // time for both.
        auto link = panelLink(language, [&now] { return now; });
        {
            PhoneLinkPanel panel(*link, {});
            panel.setClock([&now] { return now; });
            // The panel is refreshed and grabbed without being shown, so opening has not yet
            // offered a code.
            panel.refresh();
            panel.adjustSize();
            EXPECT_TRUE(panel.grab().save(folder + u("/no-phone-%1.png").arg(QLatin1String(language))));
            panel.show();
            // Time passes after show() has offered the code, so the picture has a countdown
            // already under way.
            now = now.addSecs(13);
            panel.refresh();
            panel.adjustSize();
            EXPECT_TRUE(panel.grab().save(folder + u("/pairing-%1.png").arg(QLatin1String(language))));
            panel.hide();
        }
        // The pairing times lie two hours and 20 seconds before the panel's clock, giving the two
        // rows different ages.
        link->devices().pair(u("Ann's iPhone"), u("ios"), u("1.0"), now.addSecs(-7200));
        link->devices().pair(u("Pixel 8"), u("android"), u("1.0"), now.addSecs(-20));
        PhoneLinkPanel panel(*link, {});
        panel.setClock([&now] { return now; });
        panel.show();
        panel.refresh();
        panel.adjustSize();
        EXPECT_TRUE(panel.grab().save(folder + u("/two-phones-%1.png").arg(QLatin1String(language))));
        // Tables that fail to load are skipped without an error, so this comparison is what shows
        // that the Ukrainian ones were really used.
        if (QLatin1String(language) == QLatin1String("uk"))
            EXPECT_EQ(panel.findChild<QLabel*>(u("phoneLinkStatus"))->text(), u("Телефон додано · зараз жоден не на зв’язку"));
    }
}

} // namespace

// ORVANE_PHONE_PICTURES=$PWD/build/e2e/phonelink ctest -R PhoneLinkPanelPictures
TEST(PhoneLinkPanelPictures, InEnglish)
{
    // Without the variable the folder would be empty and the picture paths would start at the root
    // directory. GTEST_SKIP leaves the test at once.
    if (qEnvironmentVariable("ORVANE_PHONE_PICTURES").isEmpty())
        GTEST_SKIP() << "ORVANE_PHONE_PICTURES is not set";
    takePictures("en");
}

TEST(PhoneLinkPanelPictures, InUkrainian)
{
    if (qEnvironmentVariable("ORVANE_PHONE_PICTURES").isEmpty())
        GTEST_SKIP() << "ORVANE_PHONE_PICTURES is not set";
    takePictures("uk");
}
