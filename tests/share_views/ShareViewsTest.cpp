#include "share/ShareCenter.h"
#include "kit/Buttons.h"
#include "share/views/PhoneHandoff.h"
#include "share/views/PhoneHandoffButton.h"
#include "share/views/SharedLinksList.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Listening on 47292 with two addresses, or stopped.
class StandInServer final : public ShareServing {
public:
    // Public, so a test can read the state directly. Changing it signals nobody: after stop() the
    // test itself has to call noteServerStateChanged() on the center.
    State now{State::Kind::Listening, 47292, {}};
    // The last list handed over, replaced whole and not merged, so its size is what the server
    // would be serving now.
    QList<ShareLink> links;
    State state() const override { return now; }
    void start(quint16) override { now = State{State::Kind::Listening, 47292, {}}; }
    void stop() override { now = State{}; }
    void replaceLinks(const QList<ShareLink>& l) override { links = l; }
    // Together with the one address below, this makes two URLs for a link, the host name's first.
    std::optional<QString> phoneHostName() const override { return u"studio.local"_s; }
    QStringList phoneAddresses() const override { return {u"192.168.1.20"_s}; }
};

// The order matters: the first is the one the code and the copy button must use. The two differ in
// the host alone and are equally long, so a mix-up shows in the code's modules and not in the
// text's length.
const QList<QUrl> kTwoAddresses{QUrl(u"http://studio.local:47292/s/TokenTokenTokenToken01/index.html"_s),
                                QUrl(u"http://192.168.1.20:47292/s/TokenTokenTokenToken01/index.html"_s)};

// Both ways in are tried. A disabled button swallows the click by itself, but toggle() goes past
// the button and has to refuse on its own.
TEST(PhoneHandoffButton, WithoutAddressesNothingOpens)
{
    PhoneHandoffButton button({}, u"Site"_s);
    button.show();
    EXPECT_FALSE(button.button()->isEnabled());
    QTest::mouseClick(button.button(), Qt::LeftButton);
    button.toggle();
    EXPECT_FALSE(button.shown());
    EXPECT_EQ(button.content(), nullptr);
    EXPECT_EQ(button.button()->toolTip(), u"Open on the phone"_s);
}

// Follows one popover through its life: opened, copied from, closed, reopened, and closed again
// when its addresses go.
TEST(PhoneHandoffButton, CodeAndCopyUseTheFirstAddressOnly)
{
    // The ampersand and the tags must come out literally in the accessible name, neither taken for
    // a mnemonic nor read as rich text.
    PhoneHandoffButton button(kTwoAddresses, u"Site & <b>notes</b>"_s);
    button.show();
    ASSERT_TRUE(button.button()->isEnabled());
    QTest::mouseClick(button.button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor("the popover", [&] { return button.shown(); }));
    PhoneHandoff* content = button.content();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->code(), nullptr);
    EXPECT_EQ(content->code()->accessibleName(), u"A code with the link to Site & <b>notes</b>"_s);
    const QImage drawn = content->code()->grab().toImage();
    EXPECT_FALSE(drawn.isNull());
    // The expected codes come from the same encoder as the widget's, so this checks which address
    // is drawn, not whether the encoding is right.
    const auto first = PhoneHandoff::qrImage(kTwoAddresses[0].toString());
    const auto second = PhoneHandoff::qrImage(kTwoAddresses[1].toString());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->width() % 8, 0) << "each module is 8 by 8 pixels";
    // The code drawn is the first address's: its modules, read at their centres in the
    // 180-pixel square inside the 10-pixel white margin.
    const auto modules = [](const QImage& image, int count, qreal side, qreal offset) {
        // Darkness row by row. Centres are read because scaling blurs the edges between modules:
        // with 29 modules in 180 pixels each is about 6.2 wide, and the first centre falls at 10 +
        // 3.1, pixel 13.
        QList<bool> dark;
        for (int y = 0; y < count; ++y) {
            for (int x = 0; x < count; ++x)
                dark << (qGray(image.pixel(int(offset + (x + 0.5) * side / count), int(offset + (y + 0.5) * side / count))) < 128);
        }
        return dark;
    };
    // At 8 pixels a module, an image 232 pixels wide has 29 modules.
    const int count = first->width() / 8;
    const QList<bool> shown = modules(drawn, count, 180, 10);
    EXPECT_EQ(shown, modules(*first, count, first->width(), 0));
    // Guards the sampling too: if it read nothing but white, the check above would pass for either
    // address.
    EXPECT_NE(shown, modules(*second, second->width() / 8, second->width(), 0));
    EXPECT_EQ(qGray(drawn.pixel(3, drawn.height() / 2)), 255) << "a white margin around the code";
    // The second address is still offered as text, though the code and the copy button pass it
    // over.
    ASSERT_EQ(content->addressLines().size(), 2);
    EXPECT_EQ(content->addressLines()[1]->address(), kTwoAddresses[1].toString());

    // A known text first, so the check after the click cannot pass on something an earlier test
    // left in the clipboard.
    QGuiApplication::clipboard()->setText(u"before"_s);
    EXPECT_EQ(content->copyButton()->text(), u"Copy the link"_s);
    QTest::mouseClick(content->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kTwoAddresses[0].toString());
    EXPECT_EQ(content->copyButton()->text(), u"Copied"_s);
    EXPECT_TRUE(content->copied());

    // Closed and opened again: the label starts over.
    button.toggle();
    EXPECT_FALSE(button.shown());
    button.toggle();
    ASSERT_TRUE(button.shown());
    // Asked of the button again, not through the earlier pointer, since a reopened popover need
    // not hold the same content.
    EXPECT_EQ(button.content()->copyButton()->text(), u"Copy the link"_s);
    EXPECT_FALSE(button.content()->copied());

    // The server stops: the button is disabled and the popover goes.
    button.setUrls({});
    EXPECT_FALSE(button.shown());
    EXPECT_FALSE(button.button()->isEnabled());
}

// An address too long for two lines is cut in its middle: the first line is its beginning, and the
// end of the second is its end, where the page's name stands.
TEST(PhoneHandoffButton, LongAddressTakesTwoLinesAndCopiesWhole)
{
    const QString address = u"http://[fd12:3456:789a:1::abcd:ef01:2345]:47292/s/TokenTokenTokenToken01/"
                            "a%20rather%20long%20folder%20name/and%20a%20long%20page%20name%20too.html"_s;
    HandoffAddressLine line(address);
    line.resize(228, line.heightForWidth(228));
    line.show();
    const QStringList lines = line.shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(u'…'));
    EXPECT_TRUE(address.startsWith(lines[0]));
    // The text after the last ellipsis: a second line "abc…too.html" gives "too.html", which must
    // close the address.
    EXPECT_TRUE(address.endsWith(lines[1].section(u'…', -1)));
    QGuiApplication::clipboard()->clear();
    line.setFocus();
    // The copy has to give the whole address, not the shortened lines on the screen.
    QTest::keySequence(&line, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    // A short one stays on one line, whole.
    HandoffAddressLine shortLine(u"http://10.0.0.7:47292/s/T/a.html"_s);
    // Resized but not shown, so the lines have to be right without a paint.
    shortLine.resize(228, 40);
    EXPECT_EQ(shortLine.shownLines(), QStringList{u"http://10.0.0.7:47292/s/T/a.html"_s});
}

// A center with its own store file and project folder. The order of members counts: `project` is
// built from `base`, and `server` stands before `center`, so it outlives the center that points to
// it.
struct CenterRig {
    QString base = makeTempDir(u"share-views"_s);
    QString project = base + u"/project"_s;
    StandInServer server;
    std::unique_ptr<ShareCenter> center;

    CenterRig()
    {
        QDir().mkpath(project);
        center = std::make_unique<ShareCenter>(base + u"/share/links.json"_s);
        center->setServer(&server);
    }
    // Detaches the server while both objects are still whole; members are destroyed after this
    // body.
    ~CenterRig() { center->setServer(nullptr); }

    // Links made in order, one second apart, the last the newest; all made an hour ago.
    void fill(int count)
    {
        std::vector<ShareLink> links;
        // An hour back keeps the links well inside their lifetime and, even with a second added
        // for each, out of the future.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int i = 0; i < count; ++i) {
            ShareLink link;
            // The number is padded with zeros to 17 digits, so link 30 gets
            // "Token00000000000000030", 22 characters.
            link.token = u"Token%1"_s.arg(i, 17, 10, QLatin1Char('0'));
            link.root = project + u"/out"_s;
            link.entry = u"page-%1.html"_s.arg(i);
            link.scope = ShareLink::Scope::Site;
            link.title = u"Page %1"_s.arg(i);
            link.project = project;
            link.createdAt = start.addSecs(i);
            links.push_back(link);
        }
        // Stored oldest first, the reverse of what the list shows, so the list has to sort. A list
        // made before this call is expected to follow it without being told.
        center->store().setLinks(links);
        center->store().save();
    }
};

TEST(PhoneHandoffButton, MadeOnlyForTheServersOwnAddressAndFollowsIt)
{
    CenterRig rig;
    rig.fill(1);
    const ShareLink link = rig.center->store().links().front();
    // Nothing is made for a page the server does not serve, nor without a center to ask.
    EXPECT_EQ(PhoneHandoffButton::forAddress(rig.center.get(), QUrl(u"https://example.org/"_s), nullptr), nullptr);
    EXPECT_EQ(PhoneHandoffButton::forAddress(nullptr, QUrl(u"http://127.0.0.1:47292"_s + link.path()), nullptr), nullptr);
    // No parent is given, so the test owns the button.
    std::unique_ptr<PhoneHandoffButton> button(
        PhoneHandoffButton::forAddress(rig.center.get(), QUrl(u"http://127.0.0.1:47292"_s + link.path()), nullptr));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->urls().size(), 2);
    EXPECT_EQ(button->urls()[0].host(), u"studio.local"_s);
    rig.server.stop();
    rig.center->noteServerStateChanged();
    EXPECT_TRUE(button->urls().isEmpty());
    EXPECT_FALSE(button->button()->isEnabled());
}

// The list is made while the store is empty, so its first rows already come from following a
// change.
TEST(SharedLinksList, ShowsTheThirtyNewestAndRemovesAtOnce)
{
    CenterRig rig;
    SharedLinksList list(*rig.center);
    EXPECT_TRUE(list.isHidden()) << "nothing shared, nothing shown";
    // One more than the list shows: links 0 to 30 exist, 30 stands on top, 1 at the bottom, and 0
    // is held back until a row is freed.
    rig.fill(31);
    ASSERT_FALSE(list.isHidden());
    QStringList tokens = list.rowTokens();
    ASSERT_EQ(tokens.size(), 30);
    EXPECT_EQ(tokens.first(), u"Token00000000000000030"_s);
    EXPECT_EQ(tokens.last(), u"Token00000000000000001"_s);
    QWidget* newest = list.row(tokens.first());
    EXPECT_EQ(newest->findChild<QLabel*>(u"sharedLinks.title"_s)->text(), u"Page 30"_s);
    // A page inside the project is shown from the project's own folder name on, not by its
    // absolute path.
    EXPECT_EQ(newest->findChild<QLabel*>(u"sharedLinks.path"_s)->text(), u"project/out/page-30.html"_s);
    auto* remove = newest->findChild<kit::OrvaneButton*>(u"sharedLinks.remove"_s);
    EXPECT_EQ(remove->accessibleName(), u"Remove the link to Page 30"_s);
    // Kept to compare pointers after the removal: a rebuilt row would have the same token but be
    // another widget.
    QWidget* kept = list.row(tokens[1]);

    QTest::mouseClick(remove, Qt::LeftButton);
    tokens = list.rowTokens();
    ASSERT_EQ(tokens.size(), 30);
    EXPECT_EQ(tokens.first(), u"Token00000000000000029"_s);
    EXPECT_EQ(tokens.last(), u"Token00000000000000000"_s) << "the 31st newest comes into view";
    EXPECT_EQ(list.row(tokens.first()), kept) << "rows live on per link";
    EXPECT_EQ(rig.server.links.size(), 30) << "the server's snapshot follows in the same step";
    // A second store opened on the same file shows that the removal reached the disk and not just
    // memory.
    EXPECT_FALSE(ShareStore(rig.center->store().file()).link(u"Token00000000000000030"_s));

    QTest::mouseClick(list.findChild<kit::OrvaneButton*>(u"sharedLinks.removeAll"_s), Qt::LeftButton);
    EXPECT_TRUE(rig.center->store().links().empty());
    EXPECT_TRUE(ShareStore(rig.center->store().file()).links().empty());
    EXPECT_TRUE(rig.server.links.isEmpty());
    EXPECT_TRUE(list.isHidden());
    EXPECT_EQ(rig.server.now.kind, ShareServing::State::Kind::Listening) << "removing links does not stop the server";
}

// Links last a day: one that expires while the list is open leaves it then, not at the next
// start, and neither the list nor the store offers one that has expired.
TEST(SharedLinksList, ALinkThatExpiresWhileTheListIsOpenLeavesIt)
{
    CenterRig rig;
    rig.fill(3);
    QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<ShareLink> links = rig.center->store().links();
    // Three ages against one lifetime: the first link is a second past it, the second has 50 ms
    // left, and the third is a minute old.
    links[0].createdAt = now.addSecs(-(ShareLink::kLifetimeSeconds + 1));
    links[1].createdAt = now.addMSecs(-(ShareLink::kLifetimeSeconds * 1000 - 50));
    links[2].createdAt = now.addSecs(-60);
    rig.center->store().setLinks(links);
    // Setting links does not drop the expired one, so leaving it out of view is the list's work.
    ASSERT_EQ(rig.center->store().links().size(), 3u);
    // The clock is captured by reference, so moving `now` below moves the list's time as well.
    SharedLinksList list(*rig.center, nullptr, [&now] { return now; });
    EXPECT_EQ(list.rowTokens(), (QStringList{links[2].token, links[1].token})) << "an expired link is never shown";

    // Puts the second link 950 ms past its end. Nothing tells the list, so it has to look again by
    // itself while the event loop runs.
    now = now.addSecs(1);
    ASSERT_TRUE(waitFor("the expired row gone", [&] { return list.rowTokens() == QStringList{links[2].token}; }));
    EXPECT_FALSE(list.isHidden());
    // The store and the center are not given the test's clock. The second link is left out because
    // it is so close to its end; the other two have the same answer by either clock.
    for (const auto& [link, served] : {std::pair{links[0], false}, std::pair{links[2], true}}) {
        EXPECT_EQ(rig.center->store().link(link.token).has_value(), served) << link.token.toStdString();
        EXPECT_EQ(rig.center->linkFor(QUrl(u"http://127.0.0.1:47292"_s + link.path())).has_value(), served)
            << link.token.toStdString();
    }
}

// Two links made in the same second keep the order they were given in, so rows do not swap places
// between refreshes. The clock passed is the newest link's own time, so none has expired.
TEST(SharedLinksList, StableOrderAndFullPathOutsideTheProject)
{
    ShareLink a;
    a.token = u"A"_s;
    a.createdAt = QDateTime::fromSecsSinceEpoch(100, QTimeZone::utc());
    ShareLink b = a;
    b.token = u"B"_s;
    ShareLink c = a;
    c.token = u"C"_s;
    c.createdAt = a.createdAt.addSecs(1);
    QStringList order;
    for (const ShareLink& link : SharedLinksList::shownLinks({a, b, c}, c.createdAt))
        order << link.token;
    EXPECT_EQ(order, (QStringList{u"C"_s, u"A"_s, u"B"_s}));

    ShareLink outside;
    outside.root = u"/srv/elsewhere"_s;
    outside.entry = u"page.html"_s;
    outside.project = u"/home/ann/project"_s;
    EXPECT_EQ(outside.displayPath(), u"/srv/elsewhere/page.html"_s);
    // Without a project there is no folder to shorten against, and the path stays absolute as
    // well.
    outside.project.reset();
    EXPECT_EQ(outside.displayPath(), u"/srv/elsewhere/page.html"_s);
}

// The translators of these views' texts for one language, installed while it lives.
struct ViewLanguage {
    explicit ViewLanguage(const char* code)
    {
        for (const char* table : {"share", "kit"}) {
            auto translator = std::make_unique<QTranslator>();
            // A table that does not load is passed over without failing, and the texts then stay
            // as they are in the source.
            if (translator->load(u":/i18n/%1_%2.qm"_s.arg(QLatin1String(table), QLatin1String(code)))) {
                QCoreApplication::installTranslator(translator.get());
                translators.push_back(std::move(translator));
            }
        }
    }
    ~ViewLanguage()
    {
        // Taken out of the application before the vector deletes them.
        for (const auto& translator : translators)
            QCoreApplication::removeTranslator(translator.get());
    }
    std::vector<std::unique_ptr<QTranslator>> translators;
};

// ORVANE_SHARE_PICTURES=$PWD/build/e2e/share ctest -R SharePictures
TEST(SharePictures, HandoffAndLinksListInEnglishAndUkrainian)
{
    const QString folder = qEnvironmentVariable("ORVANE_SHARE_PICTURES");
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVANE_SHARE_PICTURES is not set";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* language : {"en", "uk"}) {
        // Installed before the widgets are made, so texts they look up while being built are
        // translated. Being declared first, it also outlives them.
        ViewLanguage tables(language);
        QList<QUrl> urls = kTwoAddresses;
        // An IPv6 address as a third line, to have a long one in the picture.
        urls << QUrl(u"http://[fd12:3456:789a:1::abcd]:47292/s/TokenTokenTokenToken01/index.html"_s);
        PhoneHandoff handoff(urls, u"Release notes"_s);
        handoff.adjustSize();
        EXPECT_TRUE(handoff.grab().save(folder + u"/handoff-%1.png"_s.arg(QLatin1String(language))));

        CenterRig rig;
        rig.fill(3);
        SharedLinksList list(*rig.center);
        list.resize(520, list.sizeHint().height());
        list.show();
        list.adjustSize();
        // adjustSize() may change the width along with the height, so the width is set back and
        // the new height kept.
        list.resize(520, list.height());
        EXPECT_TRUE(list.grab().save(folder + u"/shared-links-%1.png"_s.arg(QLatin1String(language))));
    }
}

} // namespace
} // namespace orvane::test
