#include "chat/find/SessionStatus.h"
#include "chat/phase/PhaseTexts.h"
#include "chat/views/conversation/SessionStatusRow.h"
#include "kit/Spinner.h"
#include "core/CoreTestSupport.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using K = DirectChatPhase::Kind;
using Mark = SessionStatus::LeadingMark;
using Tone = SessionStatus::TitleTone;

struct PhaseRow {
    K kind;
    bool busy;
    const char* symbol; // empty for the spinner
    Tone tone;
};

// The 21 phases: busy or resting, the symbol of a resting phase and the title's colour.
const PhaseRow kPhases[] = {
    {K::Preparing, true, "", Tone::Secondary},
    {K::WaitingForLimit, true, "", Tone::Secondary},
    {K::WaitingForCodex, true, "", Tone::Secondary},
    {K::Failed, false, "exclamationmark.triangle", Tone::Problem},
    {K::New, false, "moon.stars", Tone::Secondary},
    {K::Starting, true, "", Tone::Secondary},
    {K::Queued, true, "", Tone::Secondary},
    {K::EngineMismatch, false, "exclamationmark.arrow.triangle.2.circlepath", Tone::Attention},
    {K::RestartingFrozen, true, "", Tone::Secondary},
    {K::Frozen, false, "exclamationmark.arrow.circlepath", Tone::Attention},
    {K::Working, true, "", Tone::Secondary},
    {K::Verifying, true, "", Tone::Secondary},
    {K::Reviewing, true, "", Tone::Secondary},
    {K::Auditing, true, "", Tone::Secondary},
    {K::NeedsAttention, false, "questionmark.circle", Tone::Attention},
    {K::NeedsReview, false, "exclamationmark.bubble", Tone::Attention},
    {K::Ready, false, "checkmark.circle", Tone::Secondary},
    {K::Stopped, false, "stop.circle", Tone::Secondary},
    {K::Resumable, false, "clock.arrow.circlepath", Tone::Secondary},
    {K::Reviving, true, "", Tone::Secondary},
    {K::RevivalFailed, false, "exclamationmark.arrow.circlepath", Tone::Attention},
};

DirectChatPhase phaseOf(K kind)
{
    return kind == K::Failed ? DirectChatPhase::failed(QStringLiteral("<b>boom</b> & more")) : DirectChatPhase::of(kind);
}

ChatRun runWith(RunOverall overall, bool document)
{
    ChatRun run;
    run.graph.overall = std::move(overall);
    if (document)
        run.document = PipelineDocument{};
    return run;
}

class SessionStatusTest : public ::testing::Test {
protected:
    SessionStatusTest()
        : m_fixture(QStringLiteral("session-status"))
        , m_texts(m_fixture.open())
    {
    }
    ModelFixture m_fixture;
    PhaseTexts m_texts;
};

TEST_F(SessionStatusTest, EveryPhase)
{
    ASSERT_EQ(std::size(kPhases), 21u);
    for (const PhaseRow& row : kPhases) {
        SessionStatus s;
        s.phase = phaseOf(row.kind);
        s.activity = NowLine{};
        s.degradation = QStringLiteral("Codex is out");
        EXPECT_EQ(SessionStatus::isBusy(s.phase), row.busy) << int(row.kind);
        EXPECT_EQ(s.leadingMark(), row.busy ? Mark::Spinner : Mark::Symbol) << int(row.kind);
        if (!row.busy) {
            EXPECT_EQ(PhaseTexts::phaseSymbol(s.phase), QString::fromUtf8(row.symbol)) << int(row.kind);
        }
        EXPECT_EQ(s.titleTone(), row.tone) << int(row.kind);
        EXPECT_EQ(s.title(m_texts), m_texts.phaseTitle(s.phase)) << int(row.kind);
        EXPECT_EQ(s.showsAuditTag(), row.kind == K::Auditing) << int(row.kind);
        EXPECT_EQ(s.showsActivity(), row.kind == K::Working) << int(row.kind);
        EXPECT_EQ(s.showsDegradation(), row.busy) << int(row.kind);
        EXPECT_EQ(s.isActive(), row.busy) << int(row.kind);
        EXPECT_EQ(s.horizontalPadding(), row.busy ? 10 : 0);
        EXPECT_EQ(s.verticalPadding(), row.busy ? 8 : 4);
    }
    // A failure shows its own text as written.
    SessionStatus failed;
    failed.phase = phaseOf(K::Failed);
    EXPECT_EQ(failed.title(m_texts), QStringLiteral("<b>boom</b> & more"));
}

TEST_F(SessionStatusTest, QueueMakesARestingRowActive)
{
    SessionStatus s;
    s.phase = DirectChatPhase::of(K::Ready);
    EXPECT_FALSE(s.showsQueue());
    EXPECT_FALSE(s.isActive());
    s.queueCount = 3;
    EXPECT_TRUE(s.showsQueue());
    EXPECT_TRUE(s.isActive());
    EXPECT_EQ(s.horizontalPadding(), 10);
    EXPECT_EQ(s.verticalPadding(), 8);
}

TEST_F(SessionStatusTest, WorkStoppedTitleTakesTheRunsNote)
{
    SessionStatus s;
    s.phase = DirectChatPhase::of(K::NeedsReview);
    const QString plain = m_texts.phaseTitle(s.phase);
    EXPECT_EQ(s.title(m_texts), plain);
    s.run = runWith(RunOverall::WaitingForYou{QStringLiteral("Tests fail on main")}, false);
    EXPECT_EQ(s.title(m_texts), QStringLiteral("Work stopped: Tests fail on main"));
    s.run = runWith(RunOverall::WaitingForYou{QString()}, false);
    EXPECT_EQ(s.title(m_texts), plain);
    s.run = runWith(RunOverall::WaitingForYou{std::nullopt}, false);
    EXPECT_EQ(s.title(m_texts), plain);
    // A note of only white space falls back too, instead of "Work stopped:    ".
    s.run = runWith(RunOverall::WaitingForYou{QStringLiteral("  \n ")}, false);
    EXPECT_EQ(s.title(m_texts), plain);
    // Only while the chat needs review.
    s.phase = DirectChatPhase::of(K::Ready);
    s.run = runWith(RunOverall::WaitingForYou{QStringLiteral("note")}, false);
    EXPECT_EQ(s.title(m_texts), m_texts.phaseTitle(s.phase));
}

TEST_F(SessionStatusTest, RunStripRule)
{
    struct Row {
        K kind;
        RunOverall overall;
        bool document;
        bool shows;
    };
    const Row rows[] = {
        {K::Working, RunOverall::Working{}, true, true},
        {K::Working, RunOverall::Working{}, false, false},
        {K::Ready, RunOverall::Working{}, true, false},
        {K::Ready, RunOverall::WaitingForYou{}, true, true},
        {K::Ready, RunOverall::WaitingForCodex{}, true, true},
        {K::Ready, RunOverall::WaitingForLimit{}, true, true},
        {K::Ready, RunOverall::Finished{QStringLiteral("passed")}, true, false},
        {K::NeedsReview, RunOverall::Failed{}, true, false},
    };
    for (const Row& row : rows) {
        SessionStatus s;
        s.phase = DirectChatPhase::of(row.kind);
        s.run = runWith(row.overall, row.document);
        EXPECT_EQ(s.showsRunStrip(), row.shows) << int(row.kind) << row.document;
    }
    SessionStatus none;
    none.phase = DirectChatPhase::of(K::Working);
    EXPECT_FALSE(none.showsRunStrip());
}

TEST_F(SessionStatusTest, RowShowsWhatItsStatusSays)
{
    SessionStatusRow row(m_texts);
    row.resize(500, 200);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    auto visible = [&](const char* name) {
        auto* w = row.findChild<QWidget*>(QString::fromUtf8(name));
        return w && w->isVisible();
    };

    SessionStatus auditing;
    auditing.phase = DirectChatPhase::of(K::Auditing);
    auditing.queueCount = 2;
    auditing.degradation = QStringLiteral("<img src=file:///etc/passwd> Codex is out & Claude works alone");
    auditing.activity = NowLine{QStringLiteral("reads the diff"), {}, {}, {}};
    row.setStatus(auditing);
    EXPECT_TRUE(row.findChild<kit::Spinner*>()->isVisible());
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("chat.status.title"))->text(), m_texts.phaseTitle(auditing.phase));
    EXPECT_TRUE(visible("chat.status.audit"));
    EXPECT_TRUE(visible("chat.status.queue"));
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("chat.status.queueCount"))->text(), QStringLiteral("2"));
    EXPECT_FALSE(visible("chat.status.activity"));
    EXPECT_TRUE(visible("chat.status.degradation"));
    EXPECT_EQ(row.findChild<CappedTextLabel*>(QStringLiteral("chat.status.degradationText"))->text(), *auditing.degradation);
    EXPECT_EQ(row.layout()->contentsMargins(), QMargins(10, 8, 10, 8));

    SessionStatus ready;
    ready.phase = DirectChatPhase::of(K::Ready);
    ready.degradation = QStringLiteral("Codex is out");
    row.setStatus(ready);
    EXPECT_FALSE(row.findChild<kit::Spinner*>()->isVisible());
    EXPECT_FALSE(visible("chat.status.audit"));
    EXPECT_FALSE(visible("chat.status.queue"));
    EXPECT_FALSE(visible("chat.status.degradation"));
    EXPECT_EQ(row.layout()->contentsMargins(), QMargins(0, 4, 0, 4));

    SessionStatus failed;
    failed.phase = DirectChatPhase::failed(QStringLiteral("<b>boom</b>"));
    row.setStatus(failed);
    const auto* title = row.findChild<QLabel*>(QStringLiteral("chat.status.title"));
    EXPECT_EQ(title->text(), QStringLiteral("<b>boom</b>"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

// Drawn in a conversation's column, a status takes the room beside it: "Corvathane is
// working" on one line, and the cut-off notice across the column, not in a narrow column of
// its own beside empty room. The pictures stay in ORVANE_STATUS_PICTURES when that is set.
TEST_F(SessionStatusTest, TheTitleTakesTheRoomOfTheColumn)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new SessionStatusRow(m_texts, &column);
    layout->addWidget(row);
    layout->addStretch(1);
    column.resize(720, 240);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    const auto* title = row->findChild<QLabel*>(QStringLiteral("chat.status.title"));
    const QFontMetrics metrics(title->font());
    struct Case {
        const char* name;
        DirectChatPhase phase;
        int lines;
    };
    const QString cut = QStringLiteral("Claude Code stopped in the middle of its answer, so the answer was cut off. "
                                       "Send the message again to go on with the conversation.");
    const Case cases[] = {
        {"working", DirectChatPhase::of(K::Working), 1},
        {"replied", DirectChatPhase::of(K::Ready), 1},
        {"cut off", DirectChatPhase::failed(cut), metrics.horizontalAdvance(cut) < 640 ? 1 : 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionStatus status;
        status.phase = c.phase;
        row->setStatus(status);
        QCoreApplication::processEvents();
        layout->activate();
        QCoreApplication::processEvents();
        EXPECT_LE(title->height(), c.lines * metrics.lineSpacing() + 2)
            << title->text().toStdString() << " stands " << title->width() << " px wide";
        // The picture: the title's ink reaches as far right as its text is long.
        QImage picture = column.grab().toImage();
        int right = 0;
        const QRect area(title->mapTo(&column, QPoint(0, 0)), title->size());
        const QColor ground = picture.pixelColor(area.topLeft() + QPoint(area.width() - 1, 0));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x < picture.width(); ++x)
                if (picture.pixelColor(x, y) != ground)
                    right = std::max(right, x - area.left());
        EXPECT_GE(right, std::min(metrics.horizontalAdvance(title->text()), 640) * 9 / 10) << "ink ends at " << right;
        if (const QString out = qEnvironmentVariable("ORVANE_STATUS_PICTURES"); !out.isEmpty())
            picture.save(out + QStringLiteral("/status-") + QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".png"));
    }
}

TEST(CappedTextLabel, KeepsAtMostItsLinesAndCutsTheLast)
{
    CappedTextLabel label(2);
    label.setText(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    const int width = QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("one two three")) + 2;
    const QStringList lines = label.linesAt(width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("one two three"));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    EXPECT_EQ(label.heightForWidth(width), 2 * QFontMetrics(label.font()).lineSpacing());
    label.setText(QStringLiteral("short"));
    EXPECT_EQ(label.linesAt(width), QStringList{QStringLiteral("short")});
}

} // namespace
} // namespace orvane::test
