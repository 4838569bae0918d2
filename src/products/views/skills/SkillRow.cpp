/*
 * Shows one installed skill as a row: scope mark, name, optional description, a line on its use,
 * and a spinner or buttons at the right. The texts are painted rather than being child widgets,
 * and the children are placed by hand, so no layout keeps the two apart. Instead textLeft(),
 * trailingWidth() and textWidth() are the shared measure that sizing, painting and
 * descriptionLines() rely on. Which parts exist is settled in the constructor.
 */
#include "products/views/skills/SkillRow.h"

#include "kit/Spinner.h"
#include "model/common/UiText.h"
#include "products/inspector/skills/SkillTexts.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillPalette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace orvane {

namespace {

SkillMarkSymbol scopeSymbol(InstalledSkill::Scope scope)
{
    switch (scope) {
    case InstalledSkill::Scope::Project: return kit::Symbol::Folder;
    case InstalledSkill::Scope::Global: return kit::Symbol::Globe;
    case InstalledSkill::Scope::Plugin: return SkillGlyph::ShippingBox;
    }
    // A scope that matches no case falls back to the folder.
    return kit::Symbol::Folder;
}

namespace rowlook {
constexpr int kMarginX = 10;
constexpr int kMarginY = 8;
constexpr int kMarkWidth = 18;
constexpr int kMarkHeight = 15;
constexpr int kGap = 9;
constexpr int kLineGap = 2;
constexpr int kMetaGap = 4;
constexpr int kButton = 20;
// Between the texts and what follows them: a spacing and the gaps on each side of it.
constexpr int kBeforeButtons = 4 + 2 * kGap;

const QString& middot()
{
    static const QString dot = QStringLiteral("·");
    return dot;
}
} // namespace rowlook

using namespace rowlook;

} // namespace

// ---- SkillRow ----

SkillRow::SkillRow(const InstalledSkill& skill, bool busy, bool counted, bool showsScope, std::function<void()> onRemove,
                   std::function<void()> onUpdate, QWidget* parent)
    : QWidget(parent)
    , m_skill(skill)
    , m_neverUsed(counted && skill.uses == 0)
    , m_mark(new SkillMark(scopeSymbol(skill.scope), QSize(kMarkWidth, kMarkHeight), 11,
                           m_neverUsed ? skillpalette::amber() : skillpalette::quietGrey(), m_neverUsed ? 0.75 : 1.0, this))
    , m_name(skill.name, kit::fonts::themeFont(skillpalette::kTitle, QFont::Medium), 1)
    , m_use(skilltexts::useLine(skill, counted), kit::fonts::themeFont(skillpalette::kSmall, QFont::Normal), 1)
{
    setObjectName(QStringLiteral("skills.row"));
    setToolTip(skilltexts::tooltip(skill));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts ask heightForWidth(), since the description's height depends on the width it
    // gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const QFont small = kit::fonts::themeFont(skillpalette::kSmall, QFont::Normal);
    if (!skill.description.isEmpty())
        m_description.emplace(skill.description, small, 2);
    if (showsScope)
        m_scope.emplace(skilltexts::scopeLabel(skill.scope), small, 1);
    setAccessibleName(skill.name);
    QStringList about;
    if (m_description)
        about.append(m_description->text());
    if (m_scope)
        about.append(m_scope->text());
    about.append(m_use.text());
    setAccessibleDescription(about.join(u'\n'));

    // A busy row gets the spinner in place of both buttons, so neither action can be started again
    // from it meanwhile.
    if (busy) {
        m_busyFrame = new QWidget(this);
        m_busyFrame->setFixedSize(kButton, kButton);
        auto* centre = new QHBoxLayout(m_busyFrame);
        centre->setContentsMargins(0, 0, 0, 0);
        m_busy = new kit::Spinner(kit::Spinner::kMini, m_busyFrame);
        centre->addWidget(m_busy, 0, Qt::AlignCenter);
    } else {
        if (skill.hasProjectSource()) {
            m_update = new SkillIconButton(SkillGlyph::ArrowsCirclePath, kButton, 10, skillpalette::textGrey(), this);
            m_update->setObjectName(QStringLiteral("skills.update"));
            m_update->setToolTip(uiText("Update from its source — re-audited like a new skill"));
            m_update->setAccessibleName(m_update->toolTip());
            // Either callback may be empty; that is tested at the click, and the button is shown
            // all the same.
            connect(m_update, &QAbstractButton::clicked, this, [onUpdate = std::move(onUpdate)] {
                if (onUpdate)
                    onUpdate();
            });
        }
        // Plugin skills get no delete button, though they still get the update one if they have a
        // project source.
        if (skill.scope != InstalledSkill::Scope::Plugin) {
            m_remove = new SkillIconButton(SkillGlyph::Trash, kButton, 10, skillpalette::textGrey(), this);
            m_remove->setObjectName(QStringLiteral("skills.remove"));
            m_remove->setToolTip(uiText("Delete this skill"));
            m_remove->setAccessibleName(m_remove->toolTip());
            connect(m_remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] {
                if (onRemove)
                    onRemove();
            });
        }
    }
    placeChildren();
}

QString SkillRow::useText() const
{
    return m_use.text();
}

QString SkillRow::scopeText() const
{
    return m_scope ? m_scope->text() : QString();
}

// Amber needs both a count and zero uses; a skill whose uses are not counted stays grey.
QColor SkillRow::useColor() const
{
    return (m_neverUsed ? skillpalette::amber() : skillpalette::quietGrey()).now();
}

QStringList SkillRow::descriptionLines() const
{
    return m_description ? m_description->shownLines(textWidth(width())) : QStringList();
}

int SkillRow::textLeft() const
{
    return kMarginX + kMarkWidth + kGap;
}

// With both buttons this is 22 + 49 + 10 = 81, where 49 is two buttons of 20 and a gap of 9; with
// one it is 52, with none 32.
int SkillRow::trailingWidth() const
{
    int buttons = 0;
    for (const QWidget* w : {static_cast<const QWidget*>(m_busyFrame), static_cast<const QWidget*>(m_update),
                             static_cast<const QWidget*>(m_remove)}) {
        if (w)
            buttons += (buttons > 0 ? kGap : 0) + kButton;
    }
    return kBeforeButtons + buttons + kMarginX;
}

int SkillRow::textWidth(int width) const
{
    // At a width of 300 with both buttons, 300 - 37 - 81 leaves 182. The floor of 12 keeps the
    // width positive in a row too narrow for its parts.
    return std::max(12, width - textLeft() - trailingWidth());
}

int SkillRow::heightForWidth(int width) const
{
    const int w = textWidth(width);
    int h = m_name.height(w) + kLineGap;
    if (m_description)
        h += m_description->height(w) + kLineGap;
    h += m_use.lineHeight();
    // The button height is the floor, so a row is at least 20 + 16 = 36 high.
    return std::max(h, kButton) + 2 * kMarginY;
}

QSize SkillRow::sizeHint() const
{
    int meta = m_use.naturalWidth();
    if (m_scope)
        meta += m_scope->naturalWidth() + 2 * kMetaGap + QFontMetrics(m_use.font()).horizontalAdvance(middot());
    const int text = std::max({m_name.naturalWidth(), m_description ? m_description->naturalWidth() : 0, meta});
    // Text counts for at most 480 here, so a long description does not stretch the row; with both
    // buttons the hint stops at 37 + 480 + 81 = 598.
    const int w = textLeft() + std::min(text, 480) + trailingWidth();
    return {w, heightForWidth(w)};
}

QSize SkillRow::minimumSizeHint() const
{
    // Every text on one line: the least a row takes.
    int h = m_name.lineHeight() + kLineGap + m_use.lineHeight();
    if (m_description)
        h += m_description->lineHeight() + kLineGap;
    return {textLeft() + 12 + trailingWidth(), std::max(h, kButton) + 2 * kMarginY};
}

void SkillRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void SkillRow::placeChildren()
{
    m_mark->move(kMarginX, kMarginY);
    int x = width() - kMarginX;
    // Laid from the right edge inwards, absent ones taking no room: at a width of 300 the remove
    // button sits at 270 and the update button at 241.
    for (QWidget* w : {static_cast<QWidget*>(m_remove), static_cast<QWidget*>(m_update), m_busyFrame}) {
        if (!w)
            continue;
        x -= kButton;
        w->move(x, kMarginY);
        x -= kGap;
    }
}

// The vertical steps must match heightForWidth(), or the last line is cut off or leaves a gap.
void SkillRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int left = textLeft();
    const int w = textWidth(width());
    int y = kMarginY;
    m_name.draw(painter, QPointF(left, y), w, skillpalette::textGrey().now());
    y += m_name.height(w) + kLineGap;
    if (m_description) {
        m_description->draw(painter, QPointF(left, y), w, skillpalette::mutedGrey().now());
        y += m_description->height(w) + kLineGap;
    }
    int x = left;
    if (m_scope) {
        const QColor quiet = skillpalette::quietGrey().now();
        const int scopeWidth = std::min(m_scope->naturalWidth(), w);
        m_scope->draw(painter, QPointF(x, y), scopeWidth, quiet);
        x += scopeWidth + kMetaGap;
        painter.setFont(m_use.font());
        painter.setPen(quiet);
        const QFontMetrics metrics(m_use.font());
        // drawText() takes the baseline, while y is the top of the line, hence the ascent.
        painter.drawText(QPointF(x, y + metrics.ascent()), middot());
        x += metrics.horizontalAdvance(middot()) + kMetaGap;
    }
    // Gets what the scope and dot leave: with 182 in all, a scope of 40 and a dot of 3, that is
    // 182 - 51 = 131.
    m_use.draw(painter, QPointF(x, y), std::max(12, left + w - x), useColor());
}

} // namespace orvane
