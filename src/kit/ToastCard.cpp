/*
 * Derives a notice's headline and body and shows them in a fixed-width card with a painted mark,
 * count badge, detail, action buttons and a dismissal timer. The constructor builds the widgets
 * and their connections once; rebuild() then fills them from m_toast and the hover, detail and
 * copied flags, and measures the height. A new notice, the Details toggle and copying change that
 * state first and call rebuild() afterwards. rearmDismissal() ends the pass and compares a key, so
 * an unrelated change leaves a running wait alone. Closing goes through dismiss(), which reports
 * the notice's id and leaves the widget to its owner.
 */
#include "kit/ToastCard.h"

#include "kit/Buttons.h"
#include "kit/Motion.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orvane::kit {

namespace toastwords {

namespace {
// Empty lines are dropped, so blank lines at the start or between paragraphs cannot become a
// headline; a line of spaces counts as text and stays. "\r\n\r\nA\nB" gives "A" and "B".
QStringList nonEmptyLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\x{0B}\\x{0C}\\r\\x{85}\\x{2028}\\x{2029}]"));
    QStringList lines = text.split(breaks);
    lines.removeIf([](const QString& line) { return line.isEmpty(); });
    return lines;
}

bool hasTitle(const ToastMessage& toast)
{
    return toast.title && !toast.title->isEmpty();
}
} // namespace

QString headline(const ToastMessage& toast)
{
    if (hasTitle(toast))
        return *toast.title;
    const QStringList lines = nonEmptyLines(toast.text);
    return lines.isEmpty() ? toast.text : lines.first();
}

// Must split the text by the same rule as headline(), or a line would show twice or get lost. With
// a title the text stays whole, breaks included; without one, "A\n\nB\nC" has the headline "A" and
// the body "B\nC", and a single line has no body.
std::optional<QString> bodyText(const ToastMessage& toast)
{
    if (hasTitle(toast))
        return toast.text.isEmpty() ? std::nullopt : std::optional(toast.text);
    const QStringList lines = nonEmptyLines(toast.text);
    if (lines.size() < 2)
        return std::nullopt;
    return lines.mid(1).join(QLatin1Char('\n'));
}

QString wholeMessage(const ToastMessage& toast)
{
    QStringList parts;
    for (const auto& part : {toast.title, std::optional(toast.text), toast.detail}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace toastwords

// The kind's symbol, or a small spinner while the work goes on.
class ToastKindMark final : public QWidget {
public:
    explicit ToastKindMark(QWidget* parent)
        : QWidget(parent)
        , m_spin(new QVariantAnimation(this))
    {
        setFixedSize(16, 17);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(900);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    // Hides QWidget::show() for calls on this type. rebuild() calls it on each pass, also when
    // nothing changed: start() on a running animation does nothing, so the spinner does not jump
    // back. With motion off the spinner is drawn but stands still.
    void show(ToastMessage::Kind kind, bool inProgress)
    {
        m_kind = kind;
        m_inProgress = inProgress;
        if (inProgress && Motion::shared().enabled())
            m_spin->start();
        else
            m_spin->stop();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 1, 16, 16);
        if (m_inProgress) {
            const qreal angle = m_spin->currentValue().toReal();
            for (int i = 0; i < 8; ++i) {
                QColor c = colors::textSecondary().now();
                // The spokes stay put and the opacity moves on by one spoke per 45 degrees. At
                // angle 90 the shift is 2: spoke 5 gives 7 / 7 and is opaque, spoke 6 wraps to 0
                // and has alpha 0.25. The end value 360 shifts by 8, which is 0 again, so the loop
                // closes without a jump.
                c.setAlphaF(0.25f + 0.75f * float(((i + int(angle / 45)) % 8) / 7.0));
                painter.save();
                painter.translate(box.center());
                painter.rotate(i * 45.0);
                painter.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(QPointF(0, -3.2), QPointF(0, -6.2));
                painter.restore();
            }
            return;
        }
        switch (m_kind) {
        case ToastMessage::Kind::Success:
            paintSymbol(painter, Symbol::CheckmarkCircleFill, box.adjusted(1.5, 1.5, -1.5, -1.5), colors::good().now());
            break;
        case ToastMessage::Kind::Error:
            paintSymbol(painter, Symbol::ExclamationTriangleFill, box.adjusted(1, 1, -1, -1), colors::problem().now());
            break;
        case ToastMessage::Kind::Info:
            paintSymbol(painter, Symbol::InfoCircleFill, box.adjusted(1.5, 1.5, -1.5, -1.5), colors::info().now());
            break;
        }
    }

private:
    QVariantAnimation* m_spin;
    ToastMessage::Kind m_kind = ToastMessage::Kind::Info;
    bool m_inProgress = false;
};

namespace {

void tintLabel(QLabel* label, const ThemeColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color.now());
    p.setColor(QPalette::Text, color.now());
    label->setPalette(p);
}

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A notice's text may hold characters such as "<"; QLabel's automatic detection could take
    // them for markup, while plain text shows them as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setOpenExternalLinks(false);
    return label;
}

bool hasDetail(const ToastMessage& toast)
{
    return toast.detail && !toast.detail->isEmpty();
}

} // namespace

ToastCard::ToastCard(std::function<void(const QUuid& id)> dismissNotice, ToastMessage toast, ToastTimings timings,
                     QWidget* parent)
    : QFrame(parent)
    , m_dismissNotice(std::move(dismissNotice))
    , m_toast(std::move(toast))
    , m_timings(timings)
    , m_dismissTimer(new QTimer(this))
    , m_copiedTimer(new QTimer(this))
{
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 11, 12, 11);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_mark = new ToastKindMark(this);
    header->addWidget(m_mark, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(6);
    m_headline = plainLabel(fonts::rowTitle(), this);
    // "×3" on a capsule.
    m_badge = new CapsuleLabel(QString(), fonts::badge(), QMargins(5, 1, 5, 1), colors::neutralWash(), std::nullopt, this);
    headlineRow->addWidget(m_headline, 0, Qt::AlignTop);
    headlineRow->addWidget(m_badge, 0, Qt::AlignTop);
    headlineRow->addStretch(1);
    text->addLayout(headlineRow);
    m_body = plainLabel(fonts::captionText(), this);
    text->addWidget(m_body);
    header->addLayout(text, 1);
    m_close = new IconButton(Symbol::XMark, 20, 10, colors::textFaint(), this);
    m_close->setToolTip(uiText("Close"));
    m_close->setAccessibleName(uiText("Close"));
    // The hidden button keeps its 20 px, which rebuild() also subtracts from the text's width.
    // Otherwise the text would shift when the pointer enters and the button appears.
    QSizePolicy keepPlace = m_close->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_close->setSizePolicy(keepPlace);
    connect(m_close, &QAbstractButton::clicked, this, &ToastCard::dismiss);
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);

    m_detailBox = new QWidget(this);
    auto* detailOuter = new QVBoxLayout(m_detailBox);
    // 26 px is the mark's 16 plus the header's spacing of 10, so the detail lines up under the
    // text.
    detailOuter->setContentsMargins(26, 9, 0, 0);
    m_detailScroll = new QScrollArea(m_detailBox);
    m_detailScroll->setWidgetResizable(true);
    m_detailScroll->setFrameShape(QFrame::NoFrame);
    m_detailScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detailText = plainLabel(QFontDatabase::systemFont(QFontDatabase::FixedFont), m_detailScroll);
    QFont mono = m_detailText->font();
    mono.setPixelSize(10);
    m_detailText->setFont(mono);
    m_detailText->setContentsMargins(8, 8, 8, 8);
    m_detailText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detailScroll->setWidget(m_detailText);
    detailOuter->addWidget(m_detailScroll);
    column->addWidget(m_detailBox);

    m_actionRow = new QWidget(this);
    auto* actions = new QHBoxLayout(m_actionRow);
    actions->setContentsMargins(26, 10, 0, 0);
    actions->setSpacing(6);
    m_actionButtons = new QHBoxLayout;
    m_actionButtons->setSpacing(6);
    actions->addLayout(m_actionButtons);
    actions->addSpacing(4);
    actions->addStretch(1);
    m_detailsButton = new OrvaneButton(QString(), ButtonRole::Quiet, m_actionRow);
    connect(m_detailsButton, &QAbstractButton::clicked, this, [this] {
        m_showsDetail = !m_showsDetail;
        rebuild();
    });
    actions->addWidget(m_detailsButton);
    m_copyButton = new OrvaneButton(QString(), ButtonRole::Quiet, m_actionRow);
    m_copyButton->setToolTip(uiText("Copy the whole message, details included"));
    connect(m_copyButton, &QAbstractButton::clicked, this, &ToastCard::copyWholeMessage);
    actions->addWidget(m_copyButton);
    column->addWidget(m_actionRow);

    m_dismissTimer->setSingleShot(true);
    connect(m_dismissTimer, &QTimer::timeout, this, &ToastCard::dismiss);
    m_copiedTimer->setSingleShot(true);
    connect(m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        rebuild();
    });
    connect(&Theme::shared(), &Theme::schemeChanged, this, &ToastCard::restyle);

    setFixedWidth(kWidth);
    rebuild();
    restyle();
}

void ToastCard::setToast(ToastMessage toast)
{
    m_toast = std::move(toast);
    rebuild();
}

// Brings the widgets in line with m_toast and the flags, and may run repeatedly. Texts and
// visibility come first, then the layout pass, then the height, because the height depends on what
// is shown.
void ToastCard::rebuild()
{
    m_mark->show(m_toast.kind, m_toast.inProgress);
    m_headline->setText(toastwords::headline(m_toast));
    m_badge->setVisible(m_toast.count >= 2);
    m_badge->setText(QStringLiteral("\u00D7") + QString::number(m_toast.count));
    m_badge->setAccessibleName(uiText("%lld times", {QString::number(m_toast.count)}));
    // The badge follows the headline's text, so the headline is only as wide as its words
    // (up to what the row leaves it) and wraps beyond that.
    const int textColumn = kWidth - 24 - 16 - 10 - 10 - 20;
    // The column is 368 - 24 - 16 - 10 - 10 - 20 = 288 px wide: margins, mark, two gaps and the
    // close button. A badge 22 px wide takes 28 with the row's spacing, which leaves the headline
    // 260.
    const int badgeRoom = m_toast.count >= 2 ? m_badge->sizeHint().width() + 6 : 0;
    int widest = 0;
    for (const QString& line : m_headline->text().split(QLatin1Char('\n')))
        widest = std::max(widest, m_headline->fontMetrics().horizontalAdvance(line) + 2);
    m_headline->setFixedWidth(std::min(widest, textColumn - badgeRoom));
    const auto body = toastwords::bodyText(m_toast);
    m_body->setVisible(body.has_value());
    m_body->setText(body.value_or(QString()));
    const QString accessible = body ? toastwords::headline(m_toast) + QStringLiteral(". ") + *body : toastwords::headline(m_toast);
    setAccessibleName(accessible);

    const bool detail = hasDetail(m_toast);
    m_detailText->setText(m_toast.detail.value_or(QString()));
    m_detailBox->setVisible(detail && m_showsDetail);
    // At most 160 px; a short detail makes the box shorter.
    m_detailScroll->setFixedHeight(std::min(160, m_detailText->heightForWidth(kWidth - 24 - 26) + 2));

    // Buttons of the notice, rebuilt only when their ids change, so a merge keeps them.
    QList<QUuid> shownIds;
    for (int i = 0; i < m_actionButtons->count(); ++i)
        shownIds.append(m_actionButtons->itemAt(i)->widget()->property("actionId").toUuid());
    QList<QUuid> wantedIds;
    for (const ToastAction& action : m_toast.actions)
        wantedIds.append(action.id);
    if (shownIds != wantedIds) {
        // takeAt() hands the item over, so it is deleted here. The button goes later, because this
        // may run inside its own clicked signal when its action changes the notice.
        while (QLayoutItem* item = m_actionButtons->takeAt(0)) {
            item->widget()->deleteLater();
            delete item;
        }
        for (const ToastAction& action : m_toast.actions) {
            auto* button = new OrvaneButton(action.title, action.primary ? ButtonRole::Primary : ButtonRole::Secondary, m_actionRow);
            button->setProperty("actionId", action.id);
            // Captures the id and looks the action up at the click, so a button kept through a
            // merge still runs the newest action. Nothing happens if the id has gone by then.
            connect(button, &QAbstractButton::clicked, this, [this, id = action.id] {
                const auto it = std::find_if(m_toast.actions.cbegin(), m_toast.actions.cend(),
                                             [&id](const ToastAction& a) { return a.id == id; });
                if (it == m_toast.actions.cend())
                    return;
                // A copy, because perform() may lead to setToast(), which replaces the list that
                // `it` points into, while keepsCard is still read afterwards.
                const ToastAction action = *it;
                // The action may change the toast list and so this card: it only leaves
                // later, through its removal transition.
                QPointer<ToastCard> self(this);
                if (action.perform)
                    action.perform();
                if (self && !action.keepsCard)
                    self->dismiss();
            });
            m_actionButtons->addWidget(button);
        }
    } else {
        // Both id lists are equal here, so button i belongs to action i and the index stays in
        // range.
        for (int i = 0; i < m_actionButtons->count(); ++i)
            static_cast<OrvaneButton*>(m_actionButtons->itemAt(i)->widget())->setText(m_toast.actions.at(i).title);
    }
    const bool isError = m_toast.kind == ToastMessage::Kind::Error;
    m_detailsButton->setVisible(detail);
    m_detailsButton->setText(m_showsDetail ? uiText("Hide details") : uiText("Details"));
    m_detailsButton->updateGeometry();
    m_copyButton->setVisible(isError);
    m_copyButton->setText(m_copied ? uiText("Copied") : uiText("Copy"));
    m_copyButton->setSymbol(m_copied ? Symbol::Checkmark : Symbol::DocOnDoc);
    m_copyButton->updateGeometry();
    // A row with nothing to show is hidden as a whole, so that its top margin of 10 px adds no
    // height.
    m_actionRow->setVisible(!m_toast.actions.isEmpty() || detail || isError);
    m_close->setVisible(m_hovering || isError);

    // Applies the new texts and visibility to the layout now; the height below would otherwise
    // come from a pending state.
    if (layout())
        layout()->activate();
    setFixedHeight(heightForWidth(kWidth) > 0 ? heightForWidth(kWidth) : sizeHint().height());
    rearmDismissal();
    update();
}

QSize ToastCard::sizeHint() const
{
    return {kWidth, layout() ? layout()->heightForWidth(kWidth) : 0};
}

// The palettes hold fixed colours, so they are filled again after a scheme change. What
// paintEvent() draws reads its colours while painting and needs just the update().
void ToastCard::restyle()
{
    tintLabel(m_headline, colors::textPrimary());
    tintLabel(m_badge, colors::textSecondary());
    tintLabel(m_body, colors::textSecondary());
    tintLabel(m_detailText, colors::textSecondary());
    QPalette p = m_detailScroll->palette();
    p.setColor(QPalette::Window, colors::neutralWash().now());
    p.setColor(QPalette::Base, colors::neutralWash().now());
    m_detailScroll->setPalette(p);
    // Viewport and label stay unfilled, so the rounded box that paintEvent() draws beneath them
    // shows.
    m_detailScroll->viewport()->setAutoFillBackground(false);
    m_detailText->setAutoFillBackground(false);
    m_detailScroll->setStyleSheet(QString());
    update();
}

void ToastCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::panel().now());
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    strokeInside(painter, rect(), 12, colors::lineStrong().now());
    if (m_detailBox->isVisible()) {
        // The scroll area's position is relative to m_detailBox and is mapped to the card.
        // Children paint after their parent, so this box lies under the text.
        const QRect box(m_detailBox->mapTo(this, m_detailScroll->geometry().topLeft()), m_detailScroll->size());
        painter.setBrush(colors::neutralWash().now());
        painter.drawRoundedRect(QRectF(box), 6, 6);
    }
}

void ToastCard::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    setHovering(true);
}

void ToastCard::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setHovering(false);
}

void ToastCard::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // An error is announced to assistive technology once in the card's life, even if the card is
    // hidden and shown again.
    if (!m_announced && m_toast.kind == ToastMessage::Kind::Error) {
        m_announced = true;
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // The rebuild in the constructor found the card invisible, so the first wait starts here.
    rearmDismissal();
}

// Hovering holds the card: the flag is part of the key, and the new key stops the timer. When the
// pointer leaves, the wait starts over in full; 3 s already spent do not count.
void ToastCard::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_close->setVisible(m_hovering || m_toast.kind == ToastMessage::Kind::Error);
    rearmDismissal();
}

bool ToastCard::dismissalPending() const
{
    return m_dismissTimer->isActive();
}

void ToastCard::rearmDismissal()
{
    if (!isVisible())
        return;
    // The wait restarts whenever the key changes. Besides id, count and hover, the key holds
    // what decides whether the card may go by itself, so an outcome that replaces a
    // progress card under its key starts its own wait instead of staying for good.
    QStringList actionIds;
    for (const ToastAction& a : m_toast.actions)
        actionIds.append(a.id.toString(QUuid::WithoutBraces));
    const QString key = m_toast.id.toString(QUuid::WithoutBraces) + QLatin1Char('-') + QString::number(m_toast.count)
        + QLatin1Char('-') + (m_hovering ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('-')
        + kindName(m_toast.kind) + QLatin1Char('-') + (m_toast.inProgress ? QStringLiteral("busy") : QStringLiteral("done"))
        + QLatin1Char('-') + actionIds.join(QLatin1Char(','));
    // Toggling the details, copying or an update of the text alone leaves the key as it was, and
    // the running wait goes on. A merge that raises the count from 1 to 2 gives a new key and, for
    // a card that may go by itself, a full wait.
    if (key == m_timerKey)
        return;
    m_timerKey = key;
    m_dismissTimer->stop();
    if (m_toast.kind == ToastMessage::Kind::Error || m_toast.inProgress || !m_toast.actions.isEmpty() || m_hovering)
        return;
    m_dismissTimer->start(m_timings.dismissAfterMs);
}

// Called by the close button, the timer and the action buttons. The card does not hide or delete
// itself; it stays on screen until its owner reacts to the removed notice.
void ToastCard::dismiss()
{
    m_dismissTimer->stop();
    if (m_dismissNotice)
        m_dismissNotice(m_toast.id);
}

// A second click while the mark still shows starts the timer anew, so "Copied" stays for the full
// time after the last click.
void ToastCard::copyWholeMessage()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(toastwords::wholeMessage(m_toast));
    m_copied = true;
    // Tied to the card: a card that went takes its timer with it.
    m_copiedTimer->start(m_timings.copiedForMs);
    rebuild();
}

} // namespace orvane::kit
