#include "app/root/DetailSurface.h"

#include "app/root/SurfaceFactory.h"
#include "core/AppModel.h"
#include "kit/Theme.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvane::app {

DetailSurface::DetailSurface(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("detailSurface"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&model, &AppModel::routeChanged, this, &DetailSurface::sync);
    connect(&model.products(), &ProductsStore::productsChanged, this, &DetailSurface::sync);
    connect(&model.automations(), &AutomationStore::automationsChanged, this, &DetailSurface::sync);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    // A screen registered after the surface was built replaces the blank in place.
    connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, this, &DetailSurface::sync);
    sync();
}

void DetailSurface::sync()
{
    const DetailChoice choice = DetailChoice::forModel(m_model);
    const bool built = SurfaceFactory::shared().has(choice.screen);
    if (m_screen && choice == m_choice && built == !SurfaceFactory::isEmptyPlace(m_screen))
        return;
    m_choice = choice;
    delete m_screen;
    m_screen = SurfaceFactory::shared().screen(m_model, choice, this);
    layout()->addWidget(m_screen);
    m_screen->show();
}

void DetailSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::colors::field().now());
}

} // namespace orvane::app
