#pragma once

#include "widgets/WeekWidgets.h"

#include <QSize>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QAbstractButton;
class QScreen;
class QSpinBox;

namespace orvane {

// The small window that places a week widget: the eight widgets with their descriptions,
// only the sizes the chosen one is offered at, where it goes on the desktop, and a button
// that adds it to the placements file. In the application's look: its icon, the kit's type
// and buttons over the theme the program applies.
class WeekPicker final : public QWidget {
    Q_OBJECT
public:
    explicit WeekPicker(QString placementsPath, QWidget* parent = nullptr);

    // Shows the window in the middle of the screen's free area, whole on it.
    void showOn(const QScreen* screen);

    static constexpr QSize kOpeningSize{460, 560};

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
    QAbstractButton* addButton_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace orvane
