/*
 * Tests the small status widgets: dots, badges, capsules, time labels and the access lock. They
 * are built directly, and their state, size hints, text or rendered pixels are read back. Motion
 * and theme are process-wide objects, so the fixture sets both before a test and puts motion back
 * afterwards. Time comes from fixed moments or a replaceable clock, so the label tests don't wait
 * for real seconds; only the pulsing dot is given time to run.
 */
#include "kit/AccessLock.h"
#include "kit/Motion.h"
#include "kit/StatusMarks.h"
#include "kit/TimeLabels.h"
#include "persistence/TimeWords.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

namespace c = kit::colors;

// Handed to the shared Motion to switch motion off, whatever the desktop's own setting is.
class MarksReducedMotion final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

// TearDown also runs after a failed ASSERT has left the test body, so a reduced-motion source
// doesn't reach the next test.
class KitStatusMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Theme::shared().setAppearance(AppAppearance::Light);
        kit::Motion::shared().resolveFrom(nullptr);
    }
    void TearDown() override { kit::Motion::shared().resolveFrom(nullptr); }
};

TEST_F(KitStatusMarks, PulseDotPulsesOnlyWithMotion)
{
    kit::PulseDot moving(c::good(), 8);
    moving.show();
    EXPECT_TRUE(moving.pulsing());
    // The ring grows over time, so the test waits for a visible change before it compares the
    // opacity, which must have dropped by then.
    ASSERT_TRUE(waitFor("the ring to grow", [&] { return moving.ringScale() > 1.05; }));
    EXPECT_LT(moving.ringOpacity(), kit::PulseDot::kRingOpacity);
    moving.hide();
    EXPECT_FALSE(moving.pulsing());

    // Motion has to be off before the dot is shown, because the dot keeps the choice it made then.
    kit::Motion::shared().resolveFrom(std::make_unique<MarksReducedMotion>());
    kit::PulseDot still(c::good(), 8);
    still.show();
    EXPECT_FALSE(still.pulsing());
    EXPECT_EQ(still.ringScale(), 1.0);
    EXPECT_EQ(still.ringOpacity(), 0.5);
    // Motion switched on later does not start a dot that is already shown.
    kit::Motion::shared().resolveFrom(nullptr);
    EXPECT_FALSE(still.pulsing());
}

TEST_F(KitStatusMarks, Sizes)
{
    EXPECT_EQ(kit::StatusDot(c::good(), 6).sizeHint(), QSize(12, 12));

    const kit::CounterBadge one(7, false);
    EXPECT_EQ(one.sizeHint(), QSize(18, 18));
    const kit::CounterBadge many(1234, true);
    EXPECT_EQ(many.text(), QStringLiteral("1234"));
    const int digits = qCeil(QFontMetricsF(many.font()).horizontalAdvance(QStringLiteral("1234")));
    // The width is the text plus 10, but not under 18: digits 6 px wide would give 16 and so 18,
    // digits 27 px wide give 37. Measuring with the badge's own font keeps the check independent
    // of the installed fonts.
    EXPECT_EQ(many.sizeHint().width(), std::max(18, digits + 10));
    EXPECT_GT(many.sizeHint().width(), 18);
    // No grouping separator, whatever the locale says.
    EXPECT_EQ(kit::CounterBadge(1234567, false).text(), QStringLiteral("1234567"));

    const kit::ProductMonogram tile(QStringLiteral("SH"), true, 28);
    // Corner and initials scale with the tile: 28 × 0.29 = 8.12 and 28 × 0.46 = 12.88.
    EXPECT_DOUBLE_EQ(tile.cornerRadius(), 8.12);
    EXPECT_DOUBLE_EQ(tile.initialsSize(), 12.88);
    EXPECT_EQ(tile.sizeHint(), QSize(28, 28));

    EXPECT_EQ(kit::SpeakerAvatar(QStringLiteral("F"), true).size(), QSize(18, 18));
    const kit::StatePill pill(QStringLiteral("<b>Running</b>"), kit::Symbol::Checkmark, c::good(), c::goodWash());
    EXPECT_EQ(pill.sizeHint().height(), 23);
    EXPECT_EQ(pill.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(pill.text(), QStringLiteral("<b>Running</b>"));
    const kit::Hairline rule(c::line());
    EXPECT_EQ(rule.maximumHeight(), 1);
    EXPECT_EQ(kit::KeyHint(QStringLiteral("Ctrl+G")).keys(), QStringLiteral("Ctrl+G"));
}

TEST_F(KitStatusMarks, CountdownText)
{
    // A fixed locale and UTC keep the expected 11:30 the same on every machine.
    const TimeWords words(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc());
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime until = kNow.addSecs(90 * 60);
    const QString text = kit::CountdownLabel::textAt(until, kNow, kNow, words, locale);
    const std::optional<QString> remaining = TimeWords::timeUntil(until, kNow, locale);
    ASSERT_TRUE(remaining.has_value());
    // Built from the same helpers as the label, so this checks how the parts are joined; the
    // literal time below checks the value itself.
    EXPECT_EQ(text, words.time(until) + QStringLiteral(" \u00B7 ") + *remaining);
    EXPECT_TRUE(text.startsWith(QStringLiteral("11:30 \u00B7 "))) << text.toStdString();

    // At the moment itself and one and two seconds past it the wording must not change or count
    // below zero.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(kit::CountdownLabel::textAt(kNow, kNow.addSecs(tick), kNow.addSecs(tick), words, locale),
                  QStringLiteral("any moment now"));
}

TEST_F(KitStatusMarks, CapsuleLabelIsPlainTextOnItsFillInItsInk)
{
    // Black in both values, so the pixel checks don't depend on the appearance.
    const kit::ThemeColor fill{QColor(Qt::black), QColor(Qt::black)};
    const struct {
        const char* name;
        std::optional<kit::ThemeColor> ink;
        QColor text;
    } cases[] = {
        {"own colour", std::nullopt, QColor(Qt::blue)},
        {"inked", c::accentStrong(), c::accentStrong().now()},
    };
    for (const auto& k : cases) {
        kit::CapsuleLabel capsule("<b>AUDIT</b>", kit::fonts::badge(), QMargins(6, 2, 6, 2), fill, k.ink);
        // Set after construction on purpose: without an ink the label must keep this blue, with
        // one the ink must win over it.
        QPalette own = capsule.palette();
        own.setColor(QPalette::WindowText, Qt::blue);
        capsule.setPalette(own);
        EXPECT_EQ(capsule.textFormat(), Qt::PlainText) << k.name;
        EXPECT_EQ(capsule.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed) << k.name;
        EXPECT_EQ(capsule.contentsMargins(), QMargins(6, 2, 6, 2)) << k.name;
        // The capsule is never shown or laid out, so it gets its size here, and the image takes
        // its size from it.
        capsule.resize(capsule.sizeHint());
        QImage image(capsule.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // DrawChildren alone leaves out the window background, which would otherwise cover the
        // white that the corner check relies on.
        capsule.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The ends are round: the corner stays unpainted, the middle of each end is filled.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << k.name;
        EXPECT_EQ(image.pixelColor(1, image.height() / 2), QColor(Qt::black)) << k.name;
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() / 2), QColor(Qt::black)) << k.name;
        EXPECT_EQ(capsule.palette().color(QPalette::WindowText), k.text) << k.name;
    }
}

TEST_F(KitStatusMarks, LabelsTickWithTheirClock)
{
    // The clocks below capture this variable by reference, so assigning to it moves the time for
    // both labels. It is declared first and so outlives them.
    QDateTime now = kNow;
    kit::ElapsedLabel elapsed(kNow.addSecs(30), kit::fonts::metaText(), c::textSecondary());
    elapsed.setClock([&] { return now; });
    // The start is 30 seconds ahead of the clock, and the elapsed time is held at zero instead of
    // going negative.
    const QString zero = TimeWords::shared().duration(0);
    EXPECT_EQ(elapsed.text(), zero);
    now = kNow.addSecs(75);
    // No event loop runs here to fire a timer, so the new time is read by hand: 75 - 30 = 45
    // seconds.
    elapsed.refresh();
    EXPECT_EQ(elapsed.text(), TimeWords::shared().duration(45));
    EXPECT_EQ(elapsed.textFormat(), Qt::PlainText);

    kit::CountdownLabel countdown(kNow.addSecs(60), kit::fonts::metaText(), c::textSecondary());
    countdown.setClock([&] { return now; });
    // The clock already stands at 75 seconds, 15 past the target.
    EXPECT_EQ(countdown.text(), QStringLiteral("any moment now"));
}

TEST_F(KitStatusMarks, AccessLockReportsTheChoiceAndKeepsItsState)
{
    // Filled through the callback by reference, so it has to outlive the lock.
    std::vector<ResourceAccess> chosen;
    kit::AccessLock lock(true, [&](ResourceAccess a) { chosen.push_back(a); });
    EXPECT_EQ(lock.toolTip(), QStringLiteral("Ask before editing — click to change"));
    EXPECT_TRUE(lock.askBeforeEditingAction()->isChecked());
    EXPECT_FALSE(lock.canEditAction()->isChecked());
    EXPECT_EQ(lock.popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(lock.size(), QSize(22, 20));
    const QList<QAction*> items = lock.menu()->actions();
    // The heading counts as an entry: it is a separator that carries text, followed by the two
    // choices.
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isSeparator());
    EXPECT_EQ(items[0]->text(), QStringLiteral("Access"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Can edit"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("Ask before editing"));

    lock.canEditAction()->trigger();
    // Comparing the whole list also proves that one trigger reports once.
    EXPECT_EQ(chosen, std::vector<ResourceAccess>{ResourceAccess::Workspace});
    // Only the caller changes the state.
    EXPECT_TRUE(lock.readOnly());
    // Triggering a checkable action changes its check mark by itself, so the lock has to set the
    // marks back to match its unchanged state.
    EXPECT_TRUE(lock.askBeforeEditingAction()->isChecked());
    lock.setReadOnly(false);
    EXPECT_EQ(lock.toolTip(), QStringLiteral("Can edit — click to change"));
    EXPECT_TRUE(lock.canEditAction()->isChecked());
    lock.askBeforeEditingAction()->trigger();
    // Choosing to be asked reports Source, and choosing to edit reports Workspace.
    EXPECT_EQ(chosen.back(), ResourceAccess::Source);
}

} // namespace
} // namespace orvane::test
