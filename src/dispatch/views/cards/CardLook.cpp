/*
 * Translates the cards' symbol names and tones into kit symbols and theme colours, and builds the
 * small widgets that the card views share. The lookups keep no state apart from one constant
 * table. The widget builders hand back widgets owned by the given parent, for the caller to place
 * in a layout.
 */
#include "dispatch/views/cards/CardLook.h"

#include "kit/Cards.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane::cardlook {

std::optional<kit::Symbol> kitSymbol(const QString& name)
{
    using S = kit::Symbol;
    // Built once, on the first call. Several names may share a symbol: "pause" and "pause.fill"
    // both give PauseFill, and "circle.bottomhalf.filled" gets the left-half circle.
    static const QHash<QString, S> known{
        {QStringLiteral("checkmark"), S::Checkmark},
        {QStringLiteral("xmark"), S::XMark},
        {QStringLiteral("minus"), S::Minus},
        {QStringLiteral("circle"), S::Circle},
        {QStringLiteral("circle.fill"), S::CircleFill},
        {QStringLiteral("circle.dotted"), S::CircleDotted},
        {QStringLiteral("circle.bottomhalf.filled"), S::CircleLeftHalfFilled},
        {QStringLiteral("questionmark"), S::Questionmark},
        {QStringLiteral("questionmark.bubble"), S::QuestionmarkBubble},
        {QStringLiteral("quote.opening"), S::QuoteOpening},
        {QStringLiteral("pause"), S::PauseFill},
        {QStringLiteral("pause.fill"), S::PauseFill},
        {QStringLiteral("pause.circle"), S::PauseCircle},
        {QStringLiteral("play"), S::PlayFill},
        {QStringLiteral("play.fill"), S::PlayFill},
        {QStringLiteral("exclamationmark.triangle.fill"), S::ExclamationTriangleFill},
        {QStringLiteral("exclamationmark.triangle"), S::ExclamationTriangle},
        {QStringLiteral("checkmark.seal.fill"), S::CheckmarkSealFill},
        {QStringLiteral("square.grid.2x2"), S::SquareGrid2x2},
        {QStringLiteral("text.bubble"), S::TextBubble},
        {QStringLiteral("list.bullet.rectangle"), S::ListBulletRectangle},
        {QStringLiteral("arrow.up.forward.square"), S::ArrowUpForwardSquare},
        {QStringLiteral("arrow.turn.down.right"), S::ArrowTurnDownRight},
        {QStringLiteral("arrow.triangle.merge"), S::ArrowTriangleMerge},
        {QStringLiteral("arrow.uturn.backward"), S::ArrowUturnBackward},
        {QStringLiteral("arrow.clockwise"), S::ArrowClockwise},
        {QStringLiteral("doc.text"), S::DocText},
        {QStringLiteral("folder"), S::Folder},
        {QStringLiteral("trash"), S::Trash},
        {QStringLiteral("ellipsis"), S::Ellipsis},
        {QStringLiteral("chevron.right"), S::ChevronRight},
        {QStringLiteral("chevron.down"), S::ChevronDown},
    };
    const auto it = known.constFind(name);
    // An unknown name is no error: CardGlyph then draws nothing.
    if (it == known.constEnd())
        return std::nullopt;
    return *it;
}

kit::ThemeColor tint(CardTone tone)
{
    switch (tone) {
    case CardTone::Green:
        return kit::colors::good();
    case CardTone::Amber:
        return kit::colors::attention();
    case CardTone::Red:
        return kit::colors::problem();
    case CardTone::Grey:
        // Grey leaves the switch for the return below it, which also catches a value outside the
        // enum.
        break;
    }
    return kit::colors::textTertiary();
}

// The background that goes with tint() of the same tone; the two are used together on a task
// card's state pill.
kit::ThemeColor wash(CardTone tone)
{
    switch (tone) {
    case CardTone::Green:
        return kit::colors::goodWash();
    case CardTone::Amber:
        return kit::colors::attentionWash();
    case CardTone::Red:
        return kit::colors::problemWash();
    case CardTone::Grey:
        break;
    }
    return kit::colors::neutralWash();
}

const kit::ThemeColor& secondaryGrey()
{
    return kit::colors::textFaint();
}

const kit::ThemeColor& mutedText()
{
    return kit::colors::textSecondary();
}

const kit::ThemeColor& accentGreen()
{
    return kit::colors::accentStrong();
}

QLabel* text(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* label = kit::plainLabel(text, pixels, weight, color, parent);
    // Markup in the text is shown as typed: Qt's automatic format would render "<b>x</b>" as a
    // bold x.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QWidget* hairline(QWidget* parent)
{
    return new kit::Hairline(kit::colors::line(), parent);
}

QWidget* section(QWidget* content, int horizontal, int vertical, QWidget* parent, bool withHairline)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    // The outer box has no margins, so the hairline runs the full width; only the padded part
    // below it is inset.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (withHairline)
        layout->addWidget(hairline(box));
    auto* padded = new QWidget(box);
    auto* inner = new QVBoxLayout(padded);
    inner->setContentsMargins(horizontal, vertical, horizontal, vertical);
    inner->setSpacing(0);
    // From here on content->parentWidget() is the padded part. TaskCard::now relies on that to
    // colour the band behind its content, so another widget in between would break it.
    content->setParent(padded);
    inner->addWidget(content);
    layout->addWidget(padded);
    return box;
}

QString buttonText(const QString& text)
{
    // "Build & test" becomes "Build && test", which Qt draws with a single ampersand; undoubled,
    // the ampersand would vanish and mark a shortcut key.
    QString doubled = text;
    doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return doubled;
}

} // namespace orvane::cardlook
