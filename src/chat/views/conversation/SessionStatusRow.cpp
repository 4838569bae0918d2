/*
 * Draws the status of a chat: a header with a spinner or a phase mark, the title, an audit tag and
 * the queue count, and under it a button, a strip, the activity and a degradation note. The
 * constructor builds these widgets once; setStatus stores a status and shows, hides and fills them
 * from it, and restyle colours them. A change of the colour scheme runs restyle alone, which
 * therefore works from the stored status. CappedTextLabel breaks its text into lines itself, and
 * the same function gives both its height and what it paints, so the two agree.
 */
#include "chat/views/conversation/SessionStatusRow.h"

#include "chat/phase/PhaseTexts.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/WrappingLabel.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace orvane {
namespace {

void tint(QLabel* label, const QColor& color)
{
    // Starts from the label's own palette and changes one role, so its other colours stay.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // PlainText stops QLabel from guessing at rich text, so markup characters in a text show as
    // written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::fonts::metaText());
    return label;
}

// The glyphs the row draws for its symbol names: a circle with a sign in it for most.
void paintNamedSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.2 wide pen, 0.6, falls outside an outline; the inset of 1 keeps it within the
    // box.
    const QRectF inner = box.adjusted(1, 1, -1, -1);
    QPen pen(color, 1.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    auto sign = [&](const QString& text) {
        // The sign grows with the box: a mark 14 wide has an inner box of 12 and gets a sign of
        // size 8.4.
        QFont font = kit::fonts::themeFont(inner.height() * 0.7, QFont::Bold);
        painter.setFont(font);
        painter.drawText(inner, Qt::AlignCenter, text);
    };
    // A name that matches none of the branches gets the drawing of the last one, so an unknown
    // symbol still shows something.
    if (name == u"exclamationmark.triangle") {
        kit::paintSymbol(painter, kit::Symbol::ExclamationTriangleFill, box, color);
    } else if (name == u"checkmark.circle") {
        painter.drawEllipse(inner);
        kit::paintSymbol(painter, kit::Symbol::Checkmark, inner.adjusted(3, 3, -3, -3), color);
    } else if (name == u"exclamationmark.bubble") {
        QPainterPath bubble;
        // The rounded box ends 2 above the bottom to leave room for the tail, whose two lines stay
        // open towards the bubble.
        bubble.addRoundedRect(inner.adjusted(0, 0, 0, -2), 3, 3);
        bubble.moveTo(inner.left() + 3, inner.bottom() - 2);
        bubble.lineTo(inner.left() + 2, inner.bottom());
        bubble.lineTo(inner.left() + 6, inner.bottom() - 2);
        painter.drawPath(bubble);
        sign(QStringLiteral("!"));
    } else if (name == u"moon.stars") {
        QPainterPath moon;
        // The crescent is this ellipse, set to the lower left, minus a second one shifted to the
        // upper right.
        moon.addEllipse(inner.adjusted(0, 2, -3, 0));
        QPainterPath bite;
        bite.addEllipse(inner.adjusted(3, 0, 0, -2));
        painter.drawPath(moon.subtracted(bite));
    } else if (name == u"stop.circle") {
        painter.drawEllipse(inner);
        painter.setBrush(color);
        // Half the side is taken off the centre to place the square: with an inner width of 12 it
        // is 3.6 wide and starts 1.8 left of and above the centre.
        const qreal s = inner.width() * 0.3;
        painter.drawRect(QRectF(inner.center() - QPointF(s / 2, s / 2), QSizeF(s, s)));
    } else if (name == u"clock.arrow.circlepath") {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 120 degrees and runs 300 clockwise to 180, which leaves a gap of 60
        // degrees at the upper left.
        painter.drawArc(inner, 120 * 16, -300 * 16);
        painter.drawLine(inner.center(), inner.center() - QPointF(0, inner.height() * 0.3));
        painter.drawLine(inner.center(), inner.center() + QPointF(inner.width() * 0.22, 0));
    } else if (name == u"questionmark.circle") {
        painter.drawEllipse(inner);
        sign(QStringLiteral("?"));
    } else if (name == u"person.fill.questionmark") {
        painter.setBrush(color);
        painter.drawEllipse(QRectF(inner.left() + 1, inner.top(), inner.width() * 0.4, inner.width() * 0.4));
        // The ellipse reaches below the box, but the 180 degree chord draws its upper half alone,
        // so the flat side of the shoulders lies on the bottom edge.
        painter.drawChord(QRectF(inner.left(), inner.center().y(), inner.width() * 0.6, inner.height()), 0, 180 * 16);
        painter.setBrush(Qt::NoBrush);
        painter.drawText(inner.adjusted(inner.width() * 0.55, 0, 0, 0), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        // The circle-path warnings: a turning arrow around a sign.
        painter.drawArc(inner, 100 * 16, -320 * 16);
        sign(QStringLiteral("!"));
    }
    painter.restore();
}

class NamedSymbol final : public QWidget {
public:
    NamedSymbol(const QString& name, QWidget* parent)
        : QWidget(parent)
        , m_name(name)
    {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is read while painting, so restyle has nothing to set here; a repaint brings
        // the current one.
        paintNamedSymbol(painter, m_name, QRectF(rect()), kit::colors::textFaint().now());
    }

private:
    QString m_name;
};

} // namespace

// ---- CappedTextLabel -----------------------------------------------------------------

CappedTextLabel::CappedTextLabel(int maximumLines, QWidget* parent)
    : QWidget(parent)
    , m_maximumLines(maximumLines)
{
    setFont(kit::fonts::metaText());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tells layouts that the height depends on the width. Otherwise they would go by the height in
    // sizeHint, which is worked out for a width of its own.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CappedTextLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The number of lines may change with the text, so the layout has to ask for the height again;
    // update() covers the case where the size stays the same.
    updateGeometry();
    update();
}

void CappedTextLabel::setColor(QColor color)
{
    m_color = std::move(color);
    update();
}

QStringList CappedTextLabel::linesAt(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    // Line breaks of the text become spaces: the cap counts the lines as laid out.
    QString text = m_text;
    text.replace(u'\n', u' ');
    QTextLayout layout(text, font());
    QTextOption option;
    // A word longer than the line, such as a path, is split inside the word and does not run past
    // the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line takes up text only once it has its width, and the next createLine() goes on
        // from where it ended.
        line.setLineWidth(width);
        // With a maximum of 2, the first line is added below; at the second the list holds one
        // line, so that line takes all the remaining text and the loop ends. The maximum must be
        // at least 1, as with 0 this never matches and nothing is capped.
        if (lines.size() == m_maximumLines - 1) {
            // The last line allowed takes the rest, cut with "…".
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space at which the line was wrapped.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int CappedTextLabel::heightForWidth(int width) const
{
    return int(linesAt(width).size()) * QFontMetrics(font()).lineSpacing();
}

QSize CappedTextLabel::sizeHint() const
{
    // A short text asks for its width on one line plus one pixel; a text wider than 599 is held to
    // 600 and wraps.
    const int width = std::min(QFontMetrics(font()).horizontalAdvance(m_text) + 1, 600);
    return {width, heightForWidth(width)};
}

QSize CappedTextLabel::minimumSizeHint() const
{
    // The width of 0 lets a layout make the label as narrow as it needs. The height is that at the
    // present width, taken as at least 1 because linesAt gives no lines for 0.
    return {0, heightForWidth(std::max(width(), 1))};
}

void CappedTextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // drawText() at a point takes the baseline, so the first line starts one ascent below the top
    // edge.
    int y = metrics.ascent();
    for (const QString& line : linesAt(width())) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}

// ---- SessionStatusRow ----------------------------------------------------------------

class SessionStatusRow::PhaseMark final : public QWidget {
public:
    explicit PhaseMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
    }
    void setName(const QString& name)
    {
        m_name = name;
        setAccessibleName(name);
        update();
    }
    [[nodiscard]] QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintNamedSymbol(painter, m_name, QRectF(rect()), kit::colors::textSecondary().now());
    }

private:
    QString m_name;
};

SessionStatusRow::SessionStatusRow(const PhaseTexts& texts, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_spinner(new kit::Spinner(kit::Spinner::kSmall, this))
    , m_symbol(new PhaseMark(this))
    , m_title(new kit::WrappingLabel(this))
    , m_sendAgain(new kit::OrvaneButton(uiText("Send again"), kit::ButtonRole::Secondary, this))
    // "AUDIT" on an accent capsule, shown as written.
    , m_audit(new kit::CapsuleLabel(QStringLiteral("AUDIT"), kit::fonts::themeFont(8, QFont::Bold), QMargins(6, 2, 6, 2),
                                    kit::colors::accentWash(), kit::colors::accentStrong(), this))
    , m_queue(new QWidget(this))
    , m_queueCount(plainLabel(m_queue))
    , m_runStrip(new QWidget(this))
    , m_activity(new CappedTextLabel(SessionStatus::kActivityLines, this))
    , m_degradation(new QWidget(this))
    , m_degradationText(new CappedTextLabel(SessionStatus::kDegradationLines, m_degradation))
{
    setObjectName(QStringLiteral("chat.status"));
    m_title->setObjectName(QStringLiteral("chat.status.title"));
    m_title->setFont(kit::fonts::metaText());
    m_sendAgain->setObjectName(QStringLiteral("chat.status.sendAgain"));
    m_sendAgain->setSymbol(kit::Symbol::ArrowClockwise);
    // The status is read at the press, so the signal carries the value of the latest one, and
    // nothing is sent when that has none.
    connect(m_sendAgain, &QAbstractButton::clicked, this, [this] {
        if (m_status.sendAgain)
            emit sendAgainPressed(*m_status.sendAgain);
    });
    m_audit->setObjectName(QStringLiteral("chat.status.audit"));
    m_queue->setObjectName(QStringLiteral("chat.status.queue"));
    m_queueCount->setObjectName(QStringLiteral("chat.status.queueCount"));
    m_runStrip->setObjectName(QStringLiteral("chat.status.runStrip"));
    m_activity->setObjectName(QStringLiteral("chat.status.activity"));
    m_degradation->setObjectName(QStringLiteral("chat.status.degradation"));
    m_degradationText->setObjectName(QStringLiteral("chat.status.degradationText"));

    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(7);
    header->addWidget(m_spinner, 0, Qt::AlignVCenter);
    header->addWidget(m_symbol, 0, Qt::AlignVCenter);
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addWidget(m_audit, 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* queue = new QHBoxLayout(m_queue);
    queue->setContentsMargins(0, 0, 0, 0);
    queue->setSpacing(4);
    queue->addWidget(new NamedSymbol(QStringLiteral("clock.arrow.circlepath"), m_queue));
    QLabel* queued = plainLabel(m_queue);
    queued->setText(uiText("Queued up"));
    queue->addWidget(queued);
    queue->addWidget(m_queueCount);
    header->addWidget(m_queue, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* again = new QHBoxLayout;
    again->setContentsMargins(kInset, 0, 0, 0);
    again->addWidget(m_sendAgain);
    again->addStretch(1);
    column->addLayout(again);

    auto* strip = new QVBoxLayout(m_runStrip);
    // The strip's layout starts out empty, and setStatus keeps the strip hidden until something is
    // in it.
    strip->setContentsMargins(kInset, 0, 0, 0);
    column->addWidget(m_runStrip);

    m_activity->setContentsMargins(0, 0, 0, 0);
    auto* activityRow = new QHBoxLayout;
    activityRow->setContentsMargins(kInset, 0, 0, 0);
    activityRow->addWidget(m_activity);
    column->addLayout(activityRow);

    auto* degradation = new QHBoxLayout(m_degradation);
    degradation->setContentsMargins(kInset, 0, 0, 0);
    degradation->setSpacing(5);
    degradation->addWidget(new NamedSymbol(QStringLiteral("person.fill.questionmark"), m_degradation), 0, Qt::AlignTop);
    degradation->addWidget(m_degradationText, 1);
    column->addWidget(m_degradation);

    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] { restyle(); });
    // Has to come after the column is built, since setStatus sets the margins of layout(), which
    // would be null before.
    setStatus(SessionStatus{});
    restyle();
}

void SessionStatusRow::setStatus(SessionStatus status)
{
    m_status = std::move(status);
    const bool busy = SessionStatus::isBusy(m_status.phase);
    m_spinner->setVisible(busy);
    m_symbol->setVisible(!busy);
    // While busy the mark is hidden and keeps its former name.
    if (!busy)
        m_symbol->setName(PhaseTexts::phaseSymbol(m_status.phase));
    m_title->setText(m_status.title(m_texts));
    m_sendAgain->setVisible(m_status.sendAgain.has_value());
    m_audit->setVisible(m_status.showsAuditTag());
    m_queue->setVisible(m_status.showsQueue());
    m_queueCount->setText(QString::number(m_status.queueCount));
    m_runStrip->setVisible(m_status.showsRunStrip() && m_runStrip->layout()->count() > 0);
    m_activity->setVisible(m_status.showsActivity());
    // The text is set even while the label is hidden, so an activity that ended does not leave its
    // words behind.
    m_activity->setText(m_status.activity ? m_status.activity->text() : QString());
    m_degradation->setVisible(m_status.showsDegradation());
    m_degradationText->setText(m_status.degradation.value_or(QString()));
    const int h = m_status.horizontalPadding();
    const int v = m_status.verticalPadding();
    layout()->setContentsMargins(h, v, h, v);
    // The title's tone comes from the status, so the colours are set after m_status has been
    // replaced.
    restyle();
    update();
}

QAbstractButton* SessionStatusRow::sendAgainButton() const
{
    return m_sendAgain;
}

void SessionStatusRow::restyle()
{
    QColor title = kit::colors::textSecondary().now();
    switch (m_status.titleTone()) {
    case SessionStatus::TitleTone::Problem:
        title = kit::colors::problem().now();
        break;
    case SessionStatus::TitleTone::Attention:
        title = kit::colors::attention().now();
        break;
    case SessionStatus::TitleTone::Secondary:
        break;
    }
    tint(m_title, title);
    // Searching the children also reaches the "Queued up" label, which no member points to.
    for (QLabel* label : m_queue->findChildren<QLabel*>())
        tint(label, kit::colors::textSecondary().now());
    m_activity->setColor(kit::colors::textFaint().now());
    m_degradationText->setColor(kit::colors::textFaint().now());
}

void SessionStatusRow::paintEvent(QPaintEvent*)
{
    // An inactive status has no panel behind it; the child widgets show either way.
    if (!m_status.isActive())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = kit::colors::panel().now();
    // Scales the opacity the colour already has: one of 0.8 becomes 0.6.
    fill.setAlphaF(fill.alphaF() * 0.75);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace orvane
