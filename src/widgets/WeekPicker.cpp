#include "widgets/WeekPicker.h"

#include "widgets/WeekDesktop.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvane {

namespace {

QString pickerText(const char* english)
{
    return QCoreApplication::translate("orvane", english);
}

QString familyWords(WeekFaceSize size)
{
    switch (size) {
    case WeekFaceSize::Small: return pickerText("Small size");
    case WeekFaceSize::Medium: return pickerText("Medium size");
    case WeekFaceSize::Large: return pickerText("Large size");
    }
    return {};
}

QSpinBox* pickerCoordinate(QWidget* parent, int value)
{
    auto* box = new QSpinBox(parent);
    box->setRange(-WeekPlacements::maxCoordinate, WeekPlacements::maxCoordinate);
    box->setValue(value);
    return box;
}

} // namespace

WeekPicker::WeekPicker(QString placementsPath, QWidget* parent) : QWidget(parent), path_(std::move(placementsPath))
{
    setWindowTitle(pickerText("Place a week widget"));
    list_ = new QListWidget(this);
    for (const WeekWidget& w : weekWidgets()) {
        auto* item = new QListWidgetItem(w.displayNameText(), list_);
        item->setData(Qt::UserRole, QString::fromLatin1(w.kindString));
    }
    description_ = new QLabel(this);
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    family_ = new QComboBox(this);
    // Each new widget a little below and right of the ones already placed, so none hides another.
    const int placed = int(WeekPlacements::read(path_).placements.size());
    x_ = pickerCoordinate(this, 40 + 32 * placed);
    y_ = pickerCoordinate(this, 40 + 32 * placed);
    addButton_ = new QPushButton(pickerText("Add to the desktop"), this);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(pickerText("Size"), family_);
    auto* where = new QHBoxLayout;
    where->addWidget(x_);
    where->addWidget(y_);
    form->addRow(pickerText("Position"), where);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(description_);
    layout->addLayout(form);
    layout->addWidget(addButton_);
    layout->addWidget(status_);

    connect(list_, &QListWidget::currentRowChanged, this, &WeekPicker::showWidget);
    connect(addButton_, &QPushButton::clicked, this, &WeekPicker::add);
    list_->setCurrentRow(0);
}

const WeekWidget* WeekPicker::chosenWidget() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item ? weekWidgetFrom(item->data(Qt::UserRole).toString()) : nullptr;
}

QString WeekPicker::chosenFamily() const
{
    return family_->currentData().toString();
}

void WeekPicker::showWidget(int)
{
    const WeekWidget* w = chosenWidget();
    family_->clear();
    description_->clear();
    addButton_->setEnabled(w != nullptr);
    if (!w)
        return;
    description_->setText(w->descriptionText());
    // Only the sizes the widget is offered at can be chosen.
    for (const WeekFaceSize size : w->families)
        family_->addItem(familyWords(size), rawValue(size));
}

void WeekPicker::add()
{
    const WeekWidget* w = chosenWidget();
    const std::optional<WeekFaceSize> size = weekFaceSizeFrom(chosenFamily());
    if (!w || !size)
        return;
    if (const std::optional<QString> problem = WeekPlacements::add(path_, *w, *size, QPoint(x_->value(), y_->value()))) {
        status_->setText(*problem);
        return;
    }
    status_->setText(pickerText("Added."));
    x_->setValue(std::min(x_->value() + 32, WeekPlacements::maxCoordinate));
    y_->setValue(std::min(y_->value() + 32, WeekPlacements::maxCoordinate));
    emit added();
}

} // namespace orvane
