/*
 * Builds the whole list from one set of inputs and makes it anew when they change. setInputs
 * compares and stores, then rebuild creates a fresh content widget with the banner, the list part
 * and the footnote. The label pointers aim into that widget and the text getters read them, so
 * they answer with what the last rebuild put there. The rows' callbacks hand the skill to the
 * caller's two actions.
 */
#include "products/inspector/views/skills/SkillsPanelBody.h"

#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "products/inspector/StatusMark.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillPalette.h"
#include "products/views/skills/SkillRow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

// The failure banner's ground.
class Banner final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), skillpalette::amberBanner().now());
    }
};

QString footnoteText(qint64 transcripts)
{
    // translate takes an int to choose the plural form, so a larger count is capped for that
    // choice alone: 3000000000 picks the form of 2147483647, while the text still gets the full
    // number.
    const int plural = int(std::min<qint64>(transcripts, std::numeric_limits<int>::max()));
    return fillPlaceholders(
        QCoreApplication::translate(
            "orvane",
            QT_TRANSLATE_NOOP("orvane", "“Never used” means no record of use in %lld transcripts, not proof it is useless."),
            nullptr, plural),
        {QLocale().toString(transcripts)});
}

} // namespace

SkillsPanelBody::SkillsPanelBody(SkillAction onRemove, SkillAction onUpdate, QWidget* parent)
    : QWidget(parent)
    , m_onRemove(std::move(onRemove))
    , m_onUpdate(std::move(onUpdate))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("skills.panel"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    rebuild();
}

void SkillsPanelBody::setInputs(const SkillsPanelInputs& inputs)
{
    // Equal inputs keep the present rows, so a caller may pass them as often as it likes; a
    // rebuild replaces every row widget.
    if (m_built && inputs == m_inputs)
        return;
    m_inputs = inputs;
    rebuild();
}

void SkillsPanelBody::rebuild()
{
    m_built = true;
    if (m_content) {
        // Later: a row's own button may be what asked for this.
        m_layout->removeWidget(m_content);
        // deleteLater leaves the widget alive until the event loop runs again, so it is hidden now
        // and does not show next to its successor.
        m_content->hide();
        m_content->deleteLater();
    }
    // These point into the content just given up. Null also means "not shown" to the getters, so
    // each is cleared here and set again only if its part is built.
    m_banner = nullptr;
    m_loadingLine = nullptr;
    m_empty = nullptr;
    m_footnote = nullptr;
    m_rowRules = 0;
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_layout->addWidget(m_content);

    const SkillInventory& inventory = m_inputs.inventory;
    if (m_inputs.failure && !m_inputs.failure->isEmpty()) {
        auto* banner = new Banner(m_content);
        banner->setObjectName(QStringLiteral("skills.banner"));
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(7);
        row->addWidget(new SkillMark(kit::Symbol::ExclamationTriangleFill, QSize(12, 14), 10, skillpalette::amber(), 1.0, banner),
                       0, Qt::AlignTop);
        // bannerText gives back this label's text, so it is the failure after stripStatusMark, not
        // the raw message.
        m_banner = skillpalette::label(stripStatusMark(*m_inputs.failure), skillpalette::kSmall, QFont::Normal,
                                       skillpalette::textGrey(), banner);
        m_banner->setWordWrap(true);
        row->addWidget(m_banner, 1);
        column->addWidget(banner);
        column->addWidget(new kit::Hairline(skillpalette::hairline(), m_content));
    }

    // Only a first load shows this line: once an inventory is loaded, reading it again leaves the
    // rows or the empty note on show.
    if (m_inputs.loading && !inventory.loaded) {
        m_loadingLine = new QWidget(m_content);
        m_loadingLine->setObjectName(QStringLiteral("skills.loadingLine"));
        auto* row = new QHBoxLayout(m_loadingLine);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        row->addWidget(new kit::Spinner(kit::Spinner::kMini, m_loadingLine), 0, Qt::AlignVCenter);
        QLabel* text = skillpalette::label(uiText("Reading how much each one gets used…"), skillpalette::kBody, QFont::Normal,
                                           skillpalette::mutedGrey(), m_loadingLine);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addWidget(m_loadingLine);
    } else if (inventory.loaded && inventory.skills.empty()) {
        m_empty = skillpalette::label(
            uiText("Nothing installed for this product yet. Orvane adds one when a project turns out to need it."),
            skillpalette::kBody, QFont::Normal, skillpalette::mutedGrey(), m_content);
        m_empty->setWordWrap(true);
        m_empty->setContentsMargins(12, 12, 12, 12);
        column->addWidget(m_empty);
    } else {
        // Also reached when nothing is loaded and no load runs; without skills the loop then adds
        // nothing.
        bool first = true;
        for (const InstalledSkill& skill : inventory.skills) {
            // A rule goes before every row but the first, so three skills give two rules; the one
            // under the banner is not counted.
            if (!first) {
                column->addWidget(new kit::Hairline(skillpalette::hairline(), m_content));
                ++m_rowRules;
            }
            first = false;
            // The callbacks hold their own copies of the action and the skill, as an action may
            // lead to setInputs, which replaces m_inputs while the callback still runs. An empty
            // action makes the button do nothing.
            const SkillAction onRemove = m_onRemove;
            const SkillAction onUpdate = m_onUpdate;
            column->addWidget(new SkillRow(
                skill, m_inputs.busySkills.contains(skill.id()), inventory.counted, m_inputs.showsScope,
                [onRemove, skill] {
                    if (onRemove)
                        onRemove(skill);
                },
                [onUpdate, skill] {
                    if (onUpdate)
                        onUpdate(skill);
                },
                m_content));
        }
        const bool someNeverUsed = std::any_of(inventory.skills.begin(), inventory.skills.end(),
                                               [](const InstalledSkill& s) { return s.uses == 0; });
        // All three must hold. With 40 transcripts scanned and counted uses of 3 and 0 the note
        // appears; with 3 and 1 it does not.
        if (inventory.counted && inventory.transcriptsScanned > 0 && someNeverUsed) {
            m_footnote = skillpalette::label(footnoteText(inventory.transcriptsScanned), skillpalette::kSmall, QFont::Normal,
                                             skillpalette::quietGrey(), m_content);
            m_footnote->setObjectName(QStringLiteral("skills.footnote"));
            m_footnote->setWordWrap(true);
            m_footnote->setContentsMargins(10, 8, 10, 8);
            column->addWidget(m_footnote);
        }
    }
}

std::vector<SkillRow*> SkillsPanelBody::rows() const
{
    std::vector<SkillRow*> out;
    if (!m_content)
        return out;
    // Rows are direct children of the content, in the order they were made, which is the
    // inventory's. Those of an earlier content that waits for deletion are not found, as m_content
    // has moved on.
    for (SkillRow* row : m_content->findChildren<SkillRow*>(Qt::FindDirectChildrenOnly))
        out.push_back(row);
    return out;
}

std::optional<QString> SkillsPanelBody::bannerText() const
{
    return m_banner ? std::optional<QString>(m_banner->text()) : std::nullopt;
}

std::optional<QString> SkillsPanelBody::emptyText() const
{
    return m_empty ? std::optional<QString>(m_empty->text()) : std::nullopt;
}

std::optional<QString> SkillsPanelBody::footnote() const
{
    return m_footnote ? std::optional<QString>(m_footnote->text()) : std::nullopt;
}

} // namespace orvane
