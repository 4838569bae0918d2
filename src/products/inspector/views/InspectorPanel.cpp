#include "products/inspector/views/InspectorPanel.h"

#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "products/inspector/InspectorNeighbours.h"

#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane {

namespace {

const kit::ThemeColor& panelBackground()
{
    static const auto c = kit::ThemeColor::adaptive(0xE6E6E8, 0x272729);
    return c;
}

} // namespace

InspectorPanel::InspectorPanel(ChatModel& model, std::unique_ptr<InspectorNeighbours> neighbours,
                               std::unique_ptr<InspectorViewNeighbours> viewNeighbours, QWidget* parent)
    : QWidget(parent)
    , m_neighbours(std::move(neighbours))
    , m_viewNeighbours(std::move(viewNeighbours))
    , m_inspector(new ProductInspector(model, *m_neighbours, this))
{
    setObjectName(QStringLiteral("productInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(content);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(13, 15, 13, 15);
    column->setSpacing(18);
    contentLayout->addWidget(m_column);
    contentLayout->addStretch(1);
    m_scroll->setWidget(content);
    // The scroll area fills what it holds with the window colour; the panel paints its own.
    content->setAutoFillBackground(false);

    // Connected before any section follows the inspector, so the column is still as it was.
    connect(m_inspector, &ProductInspector::selectionChanged, this, &InspectorPanel::easeDiffKey);
    connect(m_inspector, &ProductInspector::snapshotChanged, this, &InspectorPanel::easeTotal);

    const InspectorSectionContext context{*m_inspector, *m_viewNeighbours};
    using S = ProductInspector::Section;
    using Maker = QWidget* (*)(const InspectorSectionContext&, QWidget*);
    const std::pair<S, Maker> makers[] = {
        {S::PipelineRun, &inspectorsections::pipelineRun}, {S::Resources, &inspectorsections::resources},
        {S::Changes, &inspectorsections::changes},         {S::Verification, &inspectorsections::verification},
        {S::Reports, &inspectorsections::reports},         {S::Instructions, &inspectorsections::instructions},
        {S::Skills, &inspectorsections::skills},
    };
    for (const auto& [which, make] : makers) {
        if (QWidget* widget = make(context, m_column)) {
            column->addWidget(widget);
            m_sections.emplace_back(which, widget);
        }
    }
    m_diffViewer = inspectorsections::diffViewer(context, m_column);
    if (m_diffViewer)
        column->addWidget(m_diffViewer);

    for (auto signal : {&ProductInspector::routedChanged, &ProductInspector::snapshotChanged,
                        &ProductInspector::selectionChanged, &ProductInspector::runChanged})
        connect(m_inspector, signal, this, &InspectorPanel::sync);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    sync();
}

InspectorPanel::~InspectorPanel()
{
    // The sections hold on to the inspector and the neighbours: they go first.
    delete m_column;
    m_column = nullptr;
    delete m_inspector;
    m_inspector = nullptr;
}

QWidget* InspectorPanel::section(ProductInspector::Section which) const
{
    for (const auto& [s, widget] : m_sections)
        if (s == which)
            return widget;
    return nullptr;
}

std::vector<ProductInspector::Section> InspectorPanel::shownSections() const
{
    std::vector<ProductInspector::Section> out;
    if (!m_column->isVisibleTo(this))
        return out;
    for (const auto& [s, widget] : m_sections)
        if (widget->isVisibleTo(this))
            out.push_back(s);
    return out;
}

kit::Animation InspectorPanel::diffMotion()
{
    return kit::Animation::standard();
}

kit::Animation InspectorPanel::totalMotion()
{
    return kit::Animation::settle();
}

bool InspectorPanel::diffFading() const
{
    return findChild<kit::VanishingPicture*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

void InspectorPanel::easeDiffKey()
{
    const auto key = m_inspector->diffKey();
    if (key == m_shownDiffKey)
        return;
    m_shownDiffKey = key;
    const kit::Animation motion = diffMotion();
    if (!kit::Motion::shared().enabled() || !m_column->isVisible())
        return;
    // The viewer stands in for every section, so the column dissolves as a whole: the old
    // look, background and all, fades out over the new one. A picture still fading from an
    // earlier change goes; the new picture already holds what it showed.
    const QRect area = m_scroll->geometry();
    const QPixmap old = grab(area);
    for (auto* earlier : findChildren<kit::VanishingPicture*>(QString(), Qt::FindDirectChildrenOnly))
        delete earlier;
    auto* picture = new kit::VanishingPicture(old, kit::Appearance::Fade, this);
    picture->setGeometry(area);
    picture->show();
    picture->raise();
    picture->run(motion);
}

void InspectorPanel::easeTotal()
{
    const qsizetype total = m_inspector->changedFileTotal();
    if (total == m_shownTotal)
        return;
    m_shownTotal = total;
    // The height the column has now is the old one: its layout follows the change later.
    kit::easeHeightFrom(m_column, m_column->height(), m_column->isVisible(), totalMotion());
}

void InspectorPanel::sync()
{
    if (!m_column)
        return;
    const bool product = m_inspector->routedProduct().has_value();
    m_column->setVisible(product);
    const bool diffOpen = m_diffViewer && m_inspector->selectedChange().has_value();
    if (m_diffViewer)
        m_diffViewer->setVisible(diffOpen);
    for (const auto& [s, widget] : m_sections)
        widget->setVisible(!diffOpen && m_inspector->shows(s));
}

void InspectorPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncPresence();
}

void InspectorPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    syncPresence();
}

void InspectorPanel::syncPresence()
{
    if (!m_inspector)
        return;
    // The shell shows the panel while neither it nor a holder up to the window is hidden:
    // a collapsed column is hidden at the end of its slide. A minimised or hidden window only
    // takes the panel out of sight (its events are spontaneous, or the window's own), and
    // coming back is not the shell showing the panel again.
    QWidget* top = window();
    const bool shown = isVisibleTo(top);
    const bool seen = top->isVisible() && !top->isMinimized();
    m_inspector->setWindowSeen(seen);
    m_inspector->setOnScreen(shown);
}

void InspectorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), panelBackground().now());
}

} // namespace orvane
