#pragma once

#include "app/root/DetailChoice.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orvane {
class AppModel;
}

namespace orvane::app {

// The detail column's content: the one screen the route names, on the detail background.
// The screen is kept while the route's screen and identity stay the same and built afresh
// when either changes, also when a removed product or automation comes back. A chat's screen
// left is hidden at once and deleted once its successor has been drawn, so tearing it down
// does not hold the next one's first frame. The surface never changes the route. Main thread
// only.
class DetailSurface final : public QWidget {
    Q_OBJECT
public:
    explicit DetailSurface(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* screen() const { return m_screen; }
    [[nodiscard]] const DetailChoice& choice() const { return m_choice; }
    // Chat screens left and hidden, not deleted yet.
    [[nodiscard]] qsizetype retiredScreens() const;

    // Re-reads the route and the two lists; a changed choice builds a new screen, and so does
    // a maker that came or went for the screen shown.
    void sync();

    // How long a screen left waits for its successor's first drawing at most.
    static constexpr int kRetiredWaitMs = 250;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retire(QWidget* screen);
    void deleteRetired();

    AppModel& m_model;
    DetailChoice m_choice;
    QPointer<QWidget> m_screen;
    QList<QPointer<QWidget>> m_retired;
    // Deletes the screens left on the turn after the new one's first drawing, or when none came.
    QTimer m_deleteRetired;
};

} // namespace orvane::app
