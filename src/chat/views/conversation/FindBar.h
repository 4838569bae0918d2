#pragma once

#include "chat/find/FindSession.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace orvane {

namespace kit {
class IconButton;
}

// The find bar of a conversation: a magnifying glass, the query field, where the active place
// stands among the places ("2/7", or "Not found"), the mentions when they outnumber the places,
// and the previous, next and close controls, on a small shadowed card of its ideal size. It
// edits only the query; the view owns the session, steps it and closes the bar. Escape
// anywhere in the bar closes it once. Main thread only.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the session; the field's text changes only when it differs from the query.
    void showSession(const FindSession& session);
    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] QString mentionsText() const;
    [[nodiscard]] kit::IconButton* previousButton() const { return m_previous; }
    [[nodiscard]] kit::IconButton* nextButton() const { return m_next; }
    [[nodiscard]] kit::IconButton* closeButton() const { return m_close; }
    // The room around the card that its shadow takes: the card is the widget less these.
    [[nodiscard]] static QMargins shadowMargins();

signals:
    void queryEdited(const QString& query);
    void stepRequested(int step);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRectF cardRect() const;

    QLineEdit* m_field;
    QWidget* m_result;
    QLabel* m_notFound;
    QLabel* m_position;
    QLabel* m_mentions;
    kit::IconButton* m_previous;
    kit::IconButton* m_next;
    kit::IconButton* m_close;
};

} // namespace orvane
