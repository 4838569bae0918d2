#pragma once

#include "app/root/DetailChoice.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvane {
class ChatModel;
}

namespace orvane::app {

// The detail column's content: the one screen the route names, on the detail background.
// The screen is kept while the route's screen and identity stay the same and built afresh
// when either changes, also when a removed product or automation comes back. A chat's screen
// left is hidden at once and deleted once its successor has been drawn, so tearing it down
// does not hold the next one's first frame. A successor that builds itself over several turns
// of the event loop says so with a `building` property and its notify signal: the screens left
// then go on a turn of their own once it is done, not beside one of its building turns. The
// surface never changes the route. Main thread only.
class DetailSurface final : public QWidget {
    Q_OBJECT
public:
    // Builds a choice's screen (the one the surface factory makes for it).
    using ScreenMaker = std::function<QWidget*(const DetailChoice& choice, QWidget* parent)>;

    DetailSurface(ChatModel& model, ScreenMaker screens, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* screen() const { return m_screen; }
    [[nodiscard]] const DetailChoice& choice() const { return m_choice; }
    // Chat screens left and hidden, not deleted yet.
    [[nodiscard]] qsizetype retiredScreens() const;

    // Re-reads the route and the two lists; a changed choice builds a new screen, and so does
    // a maker that came or went for the screen shown.
    void sync();

    // How long a screen left waits for its successor's first drawing at most, and for a
    // successor still building itself.
    static constexpr int kRetiredWaitMs = 250;
    static constexpr int kRetiredBuildingWaitMs = 2000;
    // Another longest wait for a successor still building (tests).
    void setBuildingWait(int ms) { m_buildingWaitMs = ms; }
    // How long after the successor's building ended the screens left go: its last turn's
    // drawing comes first.
    static constexpr int kRetiredSettleMs = 50;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retire(QWidget* screen);
    // Hands the keyboard to the screen shown: its first control that takes it by Tab.
    void focusScreen();
    void deleteRetired();
    // Whether the screen shown says it is still building itself.
    [[nodiscard]] bool screenBuilding() const;
    // The screen shown stopped (or started) building itself.
    Q_SLOT void screenBuildingChanged();

    ChatModel& m_model;
    ScreenMaker m_screens;
    DetailChoice m_choice;
    QPointer<QWidget> m_screen;
    QList<QPointer<QWidget>> m_retired;
    // Deletes the screens left on the turn after the new one's first drawing (and its building),
    // or when none came.
    QTimer m_deleteRetired;
    // The screen shown was drawn since the last screen was left.
    bool m_drawn = false;
    QElapsedTimer m_retiredSince;
    int m_buildingWaitMs = kRetiredBuildingWaitMs;
};

} // namespace orvane::app
