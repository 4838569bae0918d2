#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>

class QPropertyAnimation;
class QTextEdit;
class QTimer;

namespace orvane {

class TaskDiagnosticsServices;

// The last lines of a worker's tmux pane on the dark terminal field. While the pane is on
// screen it captures the session, shows what came, and captures again `recapture` after each
// capture has ended, so captures never overlap; a new session restarts the loop with the
// lines it has. A change in the number of lines scrolls to the last one. Main thread only.
class LiveWorkerPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRecapture{2500};

    LiveWorkerPane(TaskDiagnosticsServices& services, QString session, int height, int tailLines,
                   QWidget* parent = nullptr, std::chrono::milliseconds recapture = kRecapture);
    ~LiveWorkerPane() override;

    void setSession(const QString& session);
    [[nodiscard]] const QString& session() const { return m_session; }
    [[nodiscard]] const QStringList& lines() const { return m_lines; }
    // No capture has ended yet.
    [[nodiscard]] bool loading() const { return m_loading; }
    // The muted note shown while there are no lines; empty while there are.
    [[nodiscard]] QString note() const;
    [[nodiscard]] QTextEdit* textView() const { return m_text; }

signals:
    // A capture ended and its lines are shown.
    void captured();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startLoop();
    void stopLoop();
    void capture();
    void take(const QString& text);
    void render();
    void followTail();

    TaskDiagnosticsServices& m_services;
    QString m_session;
    int m_tailLines;
    QStringList m_lines;
    bool m_loading = true;
    bool m_running = false;
    // Answers of captures asked before the latest start are dropped.
    quint64 m_generation = 0;
    QTextEdit* m_text;
    QTimer* m_again;
    QPropertyAnimation* m_scroll;
};

} // namespace orvane
