/*
 * Builds a narrow panel that hands links to a phone: a QR code for the first URL, every URL as
 * text, and a button that copies the first. Code, lines and clipboard all take the fully encoded
 * form, so they agree character for character. HandoffAddressLine draws its own text: linesFor
 * settles the one or two lines for a width, and height, size hint and painting all go through it.
 * What a line shows may be shortened; what it copies is the whole m_address.
 */
#include "share/views/PhoneHandoff.h"

#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "phonelink/views/PairingQrCode.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kHandoffWidth = 260;
constexpr int kHandoffPadding = 16;
constexpr int kCodeSide = 180;
constexpr int kCodePadding = 10;

QFont handoffMonoFont()
{
    QFont mono = kit::fonts::themeFont(10.5, QFont::Normal);
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    return mono;
}

// The code on a white card, its modules kept sharp at any scale.
class HandoffCode final : public QWidget {
public:
    HandoffCode(QImage image, QWidget* parent)
        : QWidget(parent)
        , m_image(std::move(image))
    {
        // 180 plus 10 on both sides makes 200, which fits the 228 left between the panel's
        // paddings.
        setFixedSize(kCodeSide + 2 * kCodePadding, kCodeSide + 2 * kCodePadding);
    }
    [[nodiscard]] const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(card, Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(kCodePadding, kCodePadding, kCodeSide, kCodeSide), m_image);
    }

private:
    QImage m_image;
};

} // namespace

HandoffAddressLine::HandoffAddressLine(const QString& address, QWidget* parent)
    : QWidget(parent)
    , m_address(address)
{
    setFont(handoffMonoFont());
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The flag makes the layout ask heightForWidth; without it the height would come from
    // sizeHint, whatever width the line really gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The full address, as the painted text may have lost its middle.
    setAccessibleName(address);
}

// Gives one line when the address fits, else two. In the monospace font, if 30 of 42 characters
// fit, the lines hold 30 and 12; if 30 of 80 fit, the other 50 are elided to the same width. A
// width of 0 or less gives the whole address on one line.
QStringList HandoffAddressLine::linesFor(int width) const
{
    const QFontMetrics metrics(font());
    if (width <= 0 || metrics.horizontalAdvance(m_address) <= width)
        return {m_address};
    // The first line takes what fits; the second keeps the end, the middle given up.
    qsizetype fit = 0;
    // Measures one character more than accepted so far, so fit ends on the longest start that
    // still fits.
    while (fit < m_address.size() && metrics.horizontalAdvance(m_address.left(fit + 1)) <= width)
        ++fit;
    // Even when not one character fits, the first line takes one, so it is never blank.
    fit = std::max<qsizetype>(fit, 1);
    const QString rest = m_address.mid(fit);
    return {m_address.left(fit), metrics.elidedText(rest, Qt::ElideMiddle, width)};
}

QStringList HandoffAddressLine::shownLines() const
{
    return linesFor(width());
}

int HandoffAddressLine::heightForWidth(int width) const
{
    return int(linesFor(width).size()) * QFontMetrics(font()).lineSpacing();
}

QSize HandoffAddressLine::sizeHint() const
{
    // 260 less 16 on both sides: 228, the width the panel's column gives a line.
    const int width = kHandoffWidth - 2 * kHandoffPadding;
    return {width, heightForWidth(width)};
}

void HandoffAddressLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    if (m_selected)
        painter.fillRect(rect(), kit::colors::accentSelection().now());
    painter.setPen(kit::colors::textSecondary().now());
    // drawText takes the baseline, so the first one lies an ascent below the top.
    int y = metrics.ascent();
    for (const QString& line : shownLines()) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}

void HandoffAddressLine::mousePressEvent(QMouseEvent* event)
{
    // Selection is all or nothing: a press marks the whole address and losing focus clears it.
    m_selected = true;
    update();
    QWidget::mousePressEvent(event);
}

void HandoffAddressLine::focusOutEvent(QFocusEvent* event)
{
    m_selected = false;
    update();
    QWidget::focusOutEvent(event);
}

void HandoffAddressLine::keyPressEvent(QKeyEvent* event)
{
    // Both keys mark the address, and copying needs no selection made first.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        m_selected = true;
        update();
        if (event->matches(QKeySequence::Copy))
            copyWhole();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HandoffAddressLine::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(uiText("Copy"), this, &HandoffAddressLine::copyWhole);
    // exec returns once the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

void HandoffAddressLine::copyWhole() const
{
    QGuiApplication::clipboard()->setText(m_address);
}

PhoneHandoff::PhoneHandoff(QList<QUrl> urls, QString title, QWidget* parent)
    : QWidget(parent)
    , m_urls(std::move(urls))
    , m_title(std::move(title))
{
    setObjectName(QStringLiteral("phoneHandoff"));
    setFixedWidth(kHandoffWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kHandoffPadding, kHandoffPadding, kHandoffPadding, kHandoffPadding);
    column->setSpacing(12);
    column->addWidget(kit::plainLabel(uiText("Open on the phone"), 14, QFont::DemiBold, kit::colors::textPrimary(), this));
    auto* hint = kit::plainLabel(uiText("Point the phone's camera at the code. It opens on the same Wi-Fi as this Mac."),
                                 9.5, QFont::Normal, kit::colors::textSecondary(), this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // Without a URL, or when no image can be made, the panel goes without a code; the lines and
    // the button are still built.
    if (!m_urls.isEmpty()) {
        if (std::optional<QImage> image = qrImage(m_urls.first().toString(QUrl::FullyEncoded))) {
            auto* code = new HandoffCode(std::move(*image), this);
            code->setObjectName(QStringLiteral("phoneHandoff.code"));
            code->setAccessibleName(uiText("A code with the link to ") + m_title);
            column->addWidget(code, 0, Qt::AlignHCenter);
            m_code = code;
        }
    }
    for (const QUrl& url : std::as_const(m_urls)) {
        auto* line = new HandoffAddressLine(url.toString(QUrl::FullyEncoded), this);
        column->addWidget(line);
        m_lines << line;
    }
    m_copy = new kit::OrvaneButton(uiText("Copy the link"), kit::ButtonRole::Secondary, this);
    m_copy->setObjectName(QStringLiteral("phoneHandoff.copy"));
    connect(m_copy, &QAbstractButton::clicked, this, &PhoneHandoff::copyLink);
    column->addWidget(m_copy, 0, Qt::AlignLeft);
}

std::optional<QImage> PhoneHandoff::qrImage(const QString& text)
{
    return pairingQrImage(text);
}

// Each click copies again; the label, once changed, stays "Copied".
void PhoneHandoff::copyLink()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_urls.isEmpty() ? QString() : m_urls.first().toString(QUrl::FullyEncoded));
    m_copied = true;
    m_copy->setText(uiText("Copied"));
}

} // namespace orvane
