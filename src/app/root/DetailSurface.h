#pragma once

#include "app/root/DetailChoice.h"

#include <QPointer>
#include <QWidget>

namespace orvane {
class AppModel;
}

namespace orvane::app {

// The detail column's content: the one screen the route names, on the detail background.
// The screen is kept while the route's screen and identity stay the same and built afresh
// when either changes, also when a removed product or automation comes back. The surface
// never changes the route. Main thread only.
class DetailSurface final : public QWidget {
    Q_OBJECT
public:
    explicit DetailSurface(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* screen() const { return m_screen; }
    [[nodiscard]] const DetailChoice& choice() const { return m_choice; }

    // Re-reads the route and the two lists; a changed choice builds a new screen, and so does
    // a maker that came or went for the screen shown.
    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& m_model;
    DetailChoice m_choice;
    QPointer<QWidget> m_screen;
};

} // namespace orvane::app
