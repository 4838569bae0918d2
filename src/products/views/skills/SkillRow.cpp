#include "products/views/skills/SkillRow.h"

#include "kit/Spinner.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "products/inspector/skills/SkillTexts.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillPalette.h"

#include <QHBoxLayout>
#include <QTextLayout>
#include <QVBoxLayout>

namespace orvane {

namespace {

SkillMarkSymbol scopeSymbol(InstalledSkill::Scope scope)
{
    switch (scope) {
    case InstalledSkill::Scope::Project: return kit::Symbol::Folder;
    case InstalledSkill::Scope::Global: return kit::Symbol::Globe;
    case InstalledSkill::Scope::Plugin: return SkillGlyph::ShippingBox;
    }
    return kit::Symbol::Folder;
}

void setColor(QLabel* label, const kit::ThemeColor& color)
{
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
}

} // namespace

// ---- ClampedLabel ----

ClampedLabel::ClampedLabel(const QString& text, int lines, QWidget* parent)
    : QLabel(parent)
    , m_full(text)
    , m_lines(std::max(1, lines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(QString(text).replace(u'\n', u' '));
}

QSize ClampedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
}

QSize ClampedLabel::minimumSizeHint() const
{
    return {12, QLabel::sizeHint().height()};
}

void ClampedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    clamp();
}

void ClampedLabel::clamp()
{
    const int w = width();
    if (w <= 0)
        return;
    const QString flat = QString(m_full).replace(u'\n', u' ');
    QStringList lines;
    QTextLayout layout(flat, font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(w);
        if (lines.size() == m_lines - 1) {
            lines.append(fontMetrics().elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, w));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    const QString shown = lines.join(u'\n');
    if (shown != text())
        setText(shown);
}

// ---- SkillRow ----

SkillRow::SkillRow(const InstalledSkill& skill, bool busy, bool counted, bool showsScope, std::function<void()> onRemove,
                   std::function<void()> onUpdate, QWidget* parent)
    : QWidget(parent)
    , m_skill(skill)
{
    setObjectName(QStringLiteral("skills.row"));
    setToolTip(skilltexts::tooltip(skill));
    const bool neverUsed = counted && skill.uses == 0;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(9);
    m_mark = new SkillMark(scopeSymbol(skill.scope), QSize(18, 15), 11, neverUsed ? skillpalette::amber() : skillpalette::quietGrey(),
                           neverUsed ? 0.75 : 1.0, this);
    row->addWidget(m_mark, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* name = new ClampedLabel(skill.name, 1, this);
    name->setFont(kit::fonts::themeFont(skillpalette::kTitle, QFont::Medium));
    setColor(name, skillpalette::textGrey());
    column->addWidget(name);
    if (!skill.description.isEmpty()) {
        auto* description = new ClampedLabel(skill.description, 2, this);
        description->setObjectName(QStringLiteral("skills.description"));
        description->setFont(kit::fonts::themeFont(skillpalette::kSmall, QFont::Normal));
        setColor(description, skillpalette::mutedGrey());
        column->addWidget(description);
    }
    auto* meta = new QHBoxLayout;
    meta->setSpacing(4);
    if (showsScope) {
        m_scope = skillpalette::label(skilltexts::scopeLabel(skill.scope), skillpalette::kSmall, QFont::Normal,
                                      skillpalette::quietGrey(), this);
        meta->addWidget(m_scope);
        meta->addWidget(skillpalette::label(QStringLiteral("·"), skillpalette::kSmall, QFont::Normal, skillpalette::quietGrey(), this));
    }
    auto* use = new ClampedLabel(skilltexts::useLine(skill, counted), 1, this);
    use->setObjectName(QStringLiteral("skills.use"));
    use->setFont(kit::fonts::themeFont(skillpalette::kSmall, QFont::Normal));
    setColor(use, neverUsed ? skillpalette::amber() : skillpalette::quietGrey());
    m_use = use;
    meta->addWidget(use, 1);
    column->addLayout(meta);
    row->addLayout(column, 1);
    row->addSpacing(4);

    if (busy) {
        auto* frame = new QWidget(this);
        frame->setFixedSize(20, 20);
        auto* centre = new QHBoxLayout(frame);
        centre->setContentsMargins(0, 0, 0, 0);
        m_busy = new kit::Spinner(kit::Spinner::kMini, frame);
        centre->addWidget(m_busy, 0, Qt::AlignCenter);
        row->addWidget(frame, 0, Qt::AlignTop);
        return;
    }
    if (skill.hasProjectSource()) {
        m_update = new SkillIconButton(SkillGlyph::ArrowsCirclePath, 20, 10, skillpalette::textGrey(), this);
        m_update->setObjectName(QStringLiteral("skills.update"));
        m_update->setToolTip(uiText("Update from its source — re-audited like a new skill"));
        m_update->setAccessibleName(m_update->toolTip());
        connect(m_update, &QAbstractButton::clicked, this, [onUpdate = std::move(onUpdate)] {
            if (onUpdate)
                onUpdate();
        });
        row->addWidget(m_update, 0, Qt::AlignTop);
    }
    if (skill.scope != InstalledSkill::Scope::Plugin) {
        m_remove = new SkillIconButton(SkillGlyph::Trash, 20, 10, skillpalette::textGrey(), this);
        m_remove->setObjectName(QStringLiteral("skills.remove"));
        m_remove->setToolTip(uiText("Delete this skill"));
        m_remove->setAccessibleName(m_remove->toolTip());
        connect(m_remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] {
            if (onRemove)
                onRemove();
        });
        row->addWidget(m_remove, 0, Qt::AlignTop);
    }
}

QString SkillRow::useText() const
{
    return static_cast<const ClampedLabel*>(m_use)->fullText();
}

QString SkillRow::scopeText() const
{
    return m_scope ? m_scope->text() : QString();
}

} // namespace orvane
