#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orvane::test {

// Counts the widgets inside `within` shown into a parent already shown: the toolkit asks the
// display server where the pointer is for each such showing (a widget shown with its parent
// costs nothing more). Watches from its making to its end.
class ShowingsWatch final : public QObject {
public:
    explicit ShowingsWatch(QWidget* within);
    ~ShowingsWatch() override;
    [[nodiscard]] int showings() const { return m_showings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_within;
    // Widgets shown whole: their own show event came (a parent's comes after its children's).
    QHash<QWidget*, QPointer<QWidget>> m_shown;
    int m_showings = 0;
};

} // namespace orvane::test
