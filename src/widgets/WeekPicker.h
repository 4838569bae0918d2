#pragma once

#include "widgets/WeekWidgets.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace orvane {

// The small window that places a week widget: the eight widgets with their descriptions,
// only the sizes the chosen one is offered at, where it goes on the desktop, and a button
// that adds it to the placements file.
class WeekPicker final : public QWidget {
    Q_OBJECT
public:
    explicit WeekPicker(QString placementsPath, QWidget* parent = nullptr);

    [[nodiscard]] const WeekWidget* chosenWidget() const;
    // The size picked, as the placements file names it.
    [[nodiscard]] QString chosenFamily() const;

signals:
    // The file now lists one more widget.
    void added();

private:
    void showWidget(int row);
    void add();

    QString path_;
    QListWidget* list_ = nullptr;
    QLabel* description_ = nullptr;
    QComboBox* family_ = nullptr;
    QSpinBox* x_ = nullptr;
    QSpinBox* y_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace orvane
