#include "app/root/DetailSurface.h"

#include "app/root/SurfaceFactory.h"
#include "core/ChatModel.h"
#include "kit/Theme.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"

#include <QApplication>
#include <QEvent>
#include <QMetaProperty>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvane::app {

DetailSurface::DetailSurface(ChatModel& model, ScreenMaker screens, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_screens(std::move(screens))
{
    setObjectName(QStringLiteral("detailSurface"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    model.whenChanged(ChatModel::Change::Route, this, [this] { sync(); });
    connect(&model.products(), &ProductsStore::productsChanged, this, &DetailSurface::sync);
    connect(&model.automations(), &AutomationStore::automationsChanged, this, &DetailSurface::sync);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    // A screen registered after the surface was built replaces the blank in place.
    connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, this, &DetailSurface::sync);
    m_deleteRetired.setSingleShot(true);
    connect(&m_deleteRetired, &QTimer::timeout, this, &DetailSurface::deleteRetired);
    sync();
}

void DetailSurface::sync()
{
    const DetailChoice choice = DetailChoice::forModel(m_model);
    const bool built = SurfaceFactory::shared().has(choice.screen);
    if (m_screen && choice == m_choice && built == !SurfaceFactory::isEmptyPlace(m_screen))
        return;
    // The keyboard was on the screen left (or nowhere): it goes to the new one, not wherever
    // Qt hands it when the old one goes (a button of the sidebar's foot).
    QWidget* focused = QApplication::focusWidget();
    const bool takeFocus = !focused || (m_screen && (focused == m_screen || m_screen->isAncestorOf(focused)));
    // A chat's screen holds its whole history, and tearing it down is what costs: it goes
    // once the next screen is drawn. The others go at once, with what their end does (an
    // editor's last save starts as it goes).
    if (m_screen && m_choice.screen == DetailScreen::Conversation)
        retire(m_screen);
    else
        delete m_screen;
    m_choice = choice;
    m_screen = m_screens(choice, this);
    const QMetaObject* meta = m_screen->metaObject();
    if (const int index = meta->indexOfProperty("building"); index >= 0 && meta->property(index).hasNotifySignal())
        connect(m_screen, meta->property(index).notifySignal(), this,
                staticMetaObject.method(staticMetaObject.indexOfSlot("screenBuildingChanged()")));
    layout()->addWidget(m_screen);
    m_screen->installEventFilter(this);
    m_screen->show();
    if (takeFocus)
        focusScreen();
}

void DetailSurface::focusScreen()
{
    // Once it is laid out; a screen that took the keyboard itself (a composer asked to) keeps it.
    QTimer::singleShot(0, this, [this, screen = QPointer<QWidget>(m_screen)] {
        if (!screen || screen != m_screen || !isVisible())
            return;
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == screen || screen->isAncestorOf(focused)))
            return;
        for (QWidget* w = screen->nextInFocusChain(); w && w != screen.data(); w = w->nextInFocusChain()) {
            if (screen->isAncestorOf(w) && w->isVisibleTo(screen) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        screen->setFocus(Qt::OtherFocusReason);
    });
}

void DetailSurface::retire(QWidget* screen)
{
    screen->removeEventFilter(this);
    layout()->removeWidget(screen);
    screen->hide();
    m_retired.append(screen);
    m_drawn = false;
    m_retiredSince.start();
    // Nothing is drawn while the surface is hidden: no successor's frame to wait for.
    m_deleteRetired.start(isVisible() ? kRetiredWaitMs : 0);
}

bool DetailSurface::screenBuilding() const
{
    return m_screen && m_screen->property("building").toBool();
}

void DetailSurface::screenBuildingChanged()
{
    if (!m_retired.isEmpty() && m_drawn && !screenBuilding())
        m_deleteRetired.start(kRetiredSettleMs);
}

qsizetype DetailSurface::retiredScreens() const
{
    return std::count_if(m_retired.begin(), m_retired.end(), [](const QPointer<QWidget>& screen) { return !screen.isNull(); });
}

void DetailSurface::deleteRetired()
{
    // Freeing a long chat takes a good part of a frame: not beside a turn of the successor's
    // building, unless it builds for long.
    const qint64 waited = m_retiredSince.isValid() ? m_retiredSince.elapsed() : m_buildingWaitMs;
    if (isVisible() && screenBuilding() && waited < m_buildingWaitMs) {
        m_deleteRetired.start(int(m_buildingWaitMs - waited));
        return;
    }
    for (const QPointer<QWidget>& screen : std::exchange(m_retired, {}))
        delete screen.data();
}

bool DetailSurface::eventFilter(QObject* watched, QEvent* event)
{
    // The new screen's first frame is drawn: the old ones go on the next turn, once it is shown
    // and done building.
    if (event->type() == QEvent::Paint && watched == m_screen && !m_retired.isEmpty() && !m_drawn) {
        m_drawn = true;
        if (!screenBuilding())
            m_deleteRetired.start(0);
    }
    return QWidget::eventFilter(watched, event);
}

void DetailSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::colors::field().now());
}

} // namespace orvane::app
