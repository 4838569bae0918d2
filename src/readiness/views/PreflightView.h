#pragma once

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace orvane::kit {
class OrvaneButton;
class Spinner;
class Card;
} // namespace orvane::kit

namespace orvane {

class CheckRow;
class ReadinessRunner;
class ReadinessScreenNeighbours;

// The readiness screen: a headline that sums up the checks, the kinds of work held back, and
// one row per check in urgency order. It checks when shown, again each time the application
// becomes active while it is shown, and on "Check again". Main thread.
class PreflightView final : public QWidget {
    Q_OBJECT

public:
    // `runner` and `neighbours` outlive the view.
    PreflightView(ReadinessRunner& runner, ReadinessScreenNeighbours& neighbours, QWidget* parent = nullptr);

    // What holds the engine, or what the model does to it, changed: the engine control follows.
    void engineWorkChanged();

    // What the screen shows, for tests and the test drive.
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] kit::OrvaneButton* checkButton() const { return m_checkButton; }
    [[nodiscard]] QStringList limitNotes() const;
    [[nodiscard]] QStringList rowIDs() const;
    [[nodiscard]] CheckRow* row(const QString& id) const;
    [[nodiscard]] bool showsFirstRunSpinner() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class LimitsPanel;
    void refresh();

    ReadinessRunner& m_runner;
    ReadinessScreenNeighbours& m_neighbours;
    QLabel* m_headline;
    QLabel* m_subtitle;
    kit::OrvaneButton* m_checkButton;
    kit::Spinner* m_spinner;
    QWidget* m_spinnerBox;
    LimitsPanel* m_limits;
    kit::Card* m_card;
    QVBoxLayout* m_rows;
    QMap<QString, CheckRow*> m_rowsByID;
    QStringList m_order;
};

} // namespace orvane
