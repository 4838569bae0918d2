/*
 * Lays out one step as a mark in a narrow column and a title beside it, both chosen from the
 * milestone's mark when the row is built. Only a current step gets an Arc, and the rest of the
 * code takes a null m_arc to mean that nothing turns. An endless animation, started on show and
 * stopped on hide, writes m_angle in the row and asks the arc to repaint; the arc reads the angle
 * back from the row.
 */
#include "dispatch/views/cards/MilestoneRow.h"

#include "dispatch/views/cards/CardGlyph.h"
#include "dispatch/views/cards/CardLook.h"
#include "kit/Motion.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace orvane {

// The current step's mark: the first 28 % of a circle's outline, round-capped.
class MilestoneRow::Arc final : public QWidget {
public:
    explicit Arc(MilestoneRow* row)
        : QWidget(row)
        , m_row(row)
    {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(rect().center() + QPointF(0.5, 0.5));
        // Turning the painter turns the arc, whose own angles stay fixed: it starts at twelve
        // o'clock (90 * 16 = 1440) and runs clockwise for int(0.28 * 360 * 16) = 1612 sixteenths,
        // about 100.8 degrees.
        p.rotate(m_row->m_angle);
        QPen pen(cardlook::accentGreen().now(), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts from three o'clock, counter-clockwise, in sixteenths of a degree.
        p.drawArc(QRectF(-5, -5, 10, 10), 90 * 16, -int(0.28 * 360 * 16));
    }

private:
    // The row holds the angle and is an ancestor of the arc, so it outlives it.
    MilestoneRow* m_row;
};

MilestoneRow::MilestoneRow(const WorkMilestone& milestone, QWidget* parent)
    : QWidget(parent)
    , m_milestone(milestone)
{
    setObjectName(QStringLiteral("milestone.") + milestone.id);
    setMinimumHeight(27);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* markColumn = new QWidget(this);
    // The fixed width lines up the titles of successive rows, though the marks are 10 to 12 pixels
    // wide.
    markColumn->setFixedWidth(15);
    auto* markLayout = new QHBoxLayout(markColumn);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->setAlignment(Qt::AlignCenter);
    using Mark = WorkMilestone::Mark;
    // Waiting and skipped steps keep this colour; the other cases replace it.
    kit::ThemeColor titleColor = cardlook::secondaryGrey();
    switch (milestone.mark) {
    case Mark::Done:
        markLayout->addWidget(new CardGlyph(QStringLiteral("checkmark"), kit::colors::good(), 11, markColumn));
        titleColor = cardlook::mutedText();
        break;
    case Mark::Current:
        m_arc = new Arc(this);
        // The constructor needs the row for its angle, but the arc belongs in the mark column.
        m_arc->setParent(markColumn);
        markLayout->addWidget(m_arc);
        titleColor = kit::colors::textPrimary();
        break;
    case Mark::Waiting:
        markLayout->addWidget(new CardGlyph(QStringLiteral("circle"), kit::colors::lineStrong(), 10, markColumn));
        break;
    case Mark::Failed:
        markLayout->addWidget(new CardGlyph(QStringLiteral("xmark"), kit::colors::problem(), 10, markColumn));
        titleColor = kit::colors::problem();
        break;
    case Mark::Skipped:
        markLayout->addWidget(new CardGlyph(QStringLiteral("minus"), cardlook::secondaryGrey(), 10, markColumn));
        break;
    }
    layout->addWidget(markColumn);
    // Held in a variable because constData() points into it and must stay valid during the uiText
    // call.
    const QByteArray key = milestone.titleKey.toUtf8();
    auto* title = cardlook::text(uiText(key.constData()), 12, QFont::Normal, titleColor, this);
    title->setObjectName(QStringLiteral("milestone.title"));
    layout->addWidget(title, 1);
}

bool MilestoneRow::turning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

void MilestoneRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_arc || !kit::Motion::shared().enabled())
        return;
    m_spin = true;
    // Made on the first show and reused afterwards, so the connection below is made only once. It
    // may use m_arc unchecked, as a row without an arc has returned above.
    if (!m_turn) {
        m_turn = new QVariantAnimation(this);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(kTurnMs);
        // Loops until stopped; 360 degrees looks the same as 0, so the restart does not show.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_angle = value.toReal();
            m_arc->update();
        });
    }
    m_turn->start();
}

void MilestoneRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Off screen nothing turns: no frames are drawn for nobody.
    if (m_turn)
        m_turn->stop();
}

} // namespace orvane
