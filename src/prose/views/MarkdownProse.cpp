#include "prose/views/MarkdownProse.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "prose/views/LinkedSource.h"
#include "prose/views/ProseTextView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace orvane {

MarkdownProse::MarkdownProse(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setMaximumWidth(kMaxWidth);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Documents hold fixed colours: a change of scheme takes the other appearance's document.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] {
        if (m_built && appearance() != m_appearance)
            rebuild();
    });
}

ProseAppearance MarkdownProse::appearance() const
{
    return kit::Theme::shared().scheme() == kit::ColorScheme::Dark ? ProseAppearance::Dark : ProseAppearance::Light;
}

void MarkdownProse::setContent(const QString& text, const QStringList& roots, ProseLinkServices::OpenWeb openWeb,
                               std::optional<ProseFindRequest> find)
{
    m_openWeb = std::move(openWeb);
    if (!m_built || text != m_text || roots != m_roots || appearance() != m_appearance) {
        if (text != m_text || roots != m_roots)
            m_showingAll = false;
        m_text = text;
        m_roots = roots;
        m_find = std::move(find);
        rebuild();
        return;
    }
    setFind(std::move(find));
}

void MarkdownProse::setFind(std::optional<ProseFindRequest> find)
{
    if (find == m_find)
        return;
    m_find = std::move(find);
    applyFind();
}

void MarkdownProse::setLinkServices(std::shared_ptr<ProseLinkServices> services)
{
    m_services = std::move(services);
}

void MarkdownProse::rebuild()
{
    m_built = true;
    m_appearance = appearance();
    // File mentions are linked only for a text that belongs to folders.
    m_document = m_roots.isEmpty() ? ProseDocument::cached(m_text, {}, m_appearance)
                                   : ProseDocument::cached(LinkedSource::shared().linked(m_text, m_roots), m_roots,
                                                           m_appearance);
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_views.clear();
    m_showAllButton = nullptr;
    const qsizetype shown = m_showingAll ? m_document->parts().size() : m_document->shownParts();
    addViews(0, shown);
    if (shown < m_document->parts().size()) {
        const std::optional<qsizetype> rows = m_document->preview() ? m_document->preview()->tableRows : std::nullopt;
        const QString label = rows ? uiText("Show all rows (%lld)", { QString::number(*rows) }) : uiText("Show the rest");
        auto* button = new kit::OrvaneButton(label, kit::ButtonRole::Secondary, this);
        button->setObjectName(QStringLiteral("conversation.prose.showAll"));
        connect(button, &QAbstractButton::clicked, this, &MarkdownProse::showAll);
        m_layout->addSpacing(kShowAllSpacing);
        m_layout->addWidget(button, 0, Qt::AlignLeft);
        m_showAllButton = button;
    }
    applyFind();
    updateGeometry();
}

void MarkdownProse::addViews(qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const ProseDocument::Part& part = m_document->parts().at(i);
        if (part.spacingBefore > 0)
            m_layout->addSpacing(int(std::ceil(part.spacingBefore)));
        auto* view = new ProseTextView(this);
        view->setSegment(part.segment, m_appearance);
        view->setLinkHandler([this](const QUrl& url) {
            ProseLinks::open(url, m_roots, m_openWeb, m_services ? *m_services : ProseLinkServices::current());
        });
        m_layout->addWidget(view);
        m_views.append(view);
    }
}

void MarkdownProse::showAll()
{
    if (!m_document || m_showingAll)
        return;
    m_showingAll = true;
    if (m_showAllButton) {
        // The button is last, the spacing above it before it; the rest of the parts come there.
        delete m_layout->takeAt(m_layout->indexOf(m_showAllButton));
        // It may be the sender of the click being handled.
        m_showAllButton->hide();
        m_showAllButton->deleteLater();
        m_showAllButton = nullptr;
        if (QLayoutItem* last = m_layout->itemAt(m_layout->count() - 1); last && last->spacerItem())
            delete m_layout->takeAt(m_layout->count() - 1);
    }
    addViews(m_views.size(), m_document->parts().size());
    applyFind();
    updateGeometry();
}

void MarkdownProse::applyFind()
{
    if (!m_document)
        return;
    const QList<QList<ProseMatch>> matches = ProseMatches::perPart(*m_document, m_find);
    // The active hit is shown, even when it lies in the parts held back.
    for (qsizetype i = m_views.size(); i < matches.size() && !m_showingAll; ++i) {
        if (std::any_of(matches[i].begin(), matches[i].end(), [](const ProseMatch& m) { return m.isActive; })) {
            showAll();
            return;
        }
    }
    const bool anchored = m_find && !m_find->anchorID.isEmpty();
    for (qsizetype i = 0; i < m_views.size() && i < matches.size(); ++i) {
        m_views[i]->setMatches(matches[i]);
        m_views[i]->setAnchorPrefix(anchored ? std::optional<QString>(m_find->anchorID) : std::nullopt);
    }
}

int MarkdownProse::heightForWidth(int width) const
{
    const int w = std::min(width, kMaxWidth);
    int height = 0;
    if (!m_document)
        return 0;
    for (qsizetype i = 0; i < m_document->parts().size() && i < m_views.size(); ++i)
        height += int(std::ceil(m_document->parts()[i].spacingBefore)) + m_views[i]->heightForWidth(w);
    if (m_showAllButton)
        height += kShowAllSpacing + m_showAllButton->sizeHint().height();
    return height;
}

QSize MarkdownProse::sizeHint() const
{
    int width = 0;
    for (ProseTextView* view : m_views)
        width = std::max(width, view->sizeHint().width());
    if (m_showAllButton)
        width = std::max(width, m_showAllButton->sizeHint().width());
    return {width, heightForWidth(kMaxWidth)};
}

} // namespace orvane
