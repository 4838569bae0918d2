#pragma once

#include <QString>
#include <QStringList>
#include <QAbstractButton>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QHBoxLayout;

namespace orvane {

namespace kit {
class EasedValue;
}

// One choice among a few: a row of segments while they fit the width it is given, a pop-up
// menu otherwise. Both show the same choices and write the same index. Main thread only.
class FittingPicker final : public QWidget {
    Q_OBJECT
public:
    explicit FittingPicker(const QStringList& titles, QWidget* parent = nullptr);

    [[nodiscard]] int current() const { return m_current; }
    // Sets the choice without telling `chosen`.
    void setCurrent(int index);
    // Whether the segments show (false: the pop-up menu).
    [[nodiscard]] bool segmented() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void chosen(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(int index);
    void fit(int width);
    [[nodiscard]] int segmentsWidth() const;

    QWidget* m_segments;
    QButtonGroup* m_group;
    QComboBox* m_menu;
    int m_current = 0;
};

// An on/off chip: lime while on, muted with a rule while off. A change of on eases its
// colours over 0.15 s; the checked state itself changes at once.
class DayChip final : public QAbstractButton {
    Q_OBJECT
public:
    DayChip(const QString& text, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    // How far the drawing is toward on (0 off, 1 on).
    [[nodiscard]] kit::EasedValue* onness() const { return m_on; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Called on every change of checked, with signals blocked too.
    void checkStateSet() override;

private:
    kit::EasedValue* m_on;
};

} // namespace orvane
