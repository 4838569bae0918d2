#pragma once

#include "chat/find/FindSession.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace orvane {

namespace kit {
class IconButton;
}

// The find row of a conversation: the query field, where the active place stands among the
// places ("2/7", or "Not found"), the mentions when they outnumber the places, and the
// previous, next and close controls. It edits only the query; the view owns the session.
// Main thread only.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the session; the field's text changes only when it differs from the query.
    void showSession(const FindSession& session);
    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] QString mentionsText() const;
    [[nodiscard]] QToolButton* previousButton() const { return m_previous; }
    [[nodiscard]] QToolButton* nextButton() const { return m_next; }
    [[nodiscard]] kit::IconButton* closeButton() const { return m_close; }

signals:
    void queryEdited(const QString& query);
    void stepRequested(int step);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    QLabel* m_position;
    QLabel* m_mentions;
    QToolButton* m_previous;
    QToolButton* m_next;
    kit::IconButton* m_close;
};

} // namespace orvane
