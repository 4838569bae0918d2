// Switching appearance while the chat is on screen: the user's own message and the composer's
// pipeline pill are drawn again in the new scheme, readable against what they sit on.
#include "composer/FakeComposerServices.h"
#include "entries/EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/composer/Composer.h"
#include "pipelines/views/picker/PipelinePicker.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/MarkedText.h"
#include "core/CoreTestSupport.h"
#include "kit/Theme.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace orvane::test {
namespace {

// WCAG's relative luminance of an opaque sRGB colour.
double luminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn inside `area` of `surface`, drawn four times as large so the
// glyphs' insides are whole pixels: the commonest colour there is what the text sits on, and
// the commonest of the others is the ink (the edges each have a shade of their own).
double textContrast(QWidget* surface, const QRect& area)
{
    constexpr int kScale = 4;
    QImage image(area.size() * kScale, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        surface->render(&painter, QPoint(), QRegion(area));
    }
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const auto commonest = [&](std::optional<QRgb> besides) {
        QRgb found = 0;
        int most = -1;
        for (const auto& [rgb, count] : counts)
            if (count > most && rgb != besides) {
                most = count;
                found = rgb;
            }
        return found;
    };
    const QRgb ground = commonest(std::nullopt);
    return contrast(QColor(commonest(ground)), QColor(ground));
}

// The application's theme in force for the test, put back to light after it.
struct LiveTheme {
    explicit LiveTheme(AppAppearance appearance)
    {
        kit::Theme::shared().setAppearance(appearance);
        kit::Theme::shared().applyTo(*qApp);
    }
    ~LiveTheme() { kit::Theme::shared().setAppearance(AppAppearance::Light); }
    LiveTheme(const LiveTheme&) = delete;
    LiveTheme& operator=(const LiveTheme&) = delete;
    static void set(AppAppearance appearance)
    {
        kit::Theme::shared().setAppearance(appearance);
        QCoreApplication::processEvents();
    }
};

// Made in one scheme, switched to the other and back: both ways round.
TEST(Appearance, TheUsersMessageAndThePipelinePillStayReadableAcrossASwitch)
{
    for (const AppAppearance start : {AppAppearance::Light, AppAppearance::Dark}) {
        const AppAppearance other = start == AppAppearance::Light ? AppAppearance::Dark : AppAppearance::Light;
        SCOPED_TRACE(start == AppAppearance::Light ? "made light" : "made dark");
        LiveTheme theme(start);
        ModelFixture fixture(QStringLiteral("appearance-switch"));
        AppModel& model = fixture.open();
        const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
        model.conversations().createChat(product);
        PipelineSummary plain;
        plain.id = QStringLiteral("review-team");
        plain.kind = QStringLiteral("builtin");
        plain.name = QStringLiteral("Review team");
        model.setPipelineLibrary({plain});
        FakeComposerServices services(model);

        RecordedEntryOperations ops;
        ConversationContext context;
        QWidget window;
        window.resize(760, 560);
        auto* column = new QVBoxLayout(&window);
        auto* view = EntryView::make(message(ConversationEntry::Kind::User, QStringLiteral("Make the header lighter")),
                                     &context, ops, &window);
        column->addWidget(view);
        auto* composer = new Composer(services, product, &window);
        column->addWidget(composer);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        auto* entry = qobject_cast<MessageEntry*>(view->child());
        ASSERT_NE(entry, nullptr);
        auto* bubble = entry->findChild<MarkedText*>();
        ASSERT_NE(bubble, nullptr);
        PipelinePicker* pill = composer->pipelinePicker();
        ASSERT_TRUE(pill->isVisible());
        // No caret in the text.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();

        const auto measure = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_GE(textContrast(bubble->parentWidget(), bubble->geometry()), 4.5) << "the message";
            EXPECT_GE(textContrast(composer->card(), pill->geometry()), 4.5) << "the pipeline pill";
        };
        measure("as made");
        LiveTheme::set(other);
        measure("switched");
        LiveTheme::set(start);
        measure("switched back");
    }
}

} // namespace
} // namespace orvane::test
