#include "prose/views/MarkdownProse.h"

#include "kit/Theme.h"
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
    for (const ProseDocument::Part& part : m_document->parts()) {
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
    applyFind();
    updateGeometry();
}

void MarkdownProse::applyFind()
{
    if (!m_document)
        return;
    const QList<QList<ProseMatch>> matches = ProseMatches::perPart(*m_document, m_find);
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
    return height;
}

QSize MarkdownProse::sizeHint() const
{
    int width = 0;
    for (ProseTextView* view : m_views)
        width = std::max(width, view->sizeHint().width());
    return {width, heightForWidth(kMaxWidth)};
}

} // namespace orvane
