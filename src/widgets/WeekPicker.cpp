#include "widgets/WeekPicker.h"

#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/PopupPlacement.h"
#include "kit/Theme.h"
#include "platform/AppIcon.h"
#include "widgets/WeekDesktop.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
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
    setObjectName(QStringLiteral("weekPicker"));
    setWindowTitle(pickerText("Place a week widget"));
    setWindowIcon(platform::appIcon());
    auto* heading = kit::plainLabel(pickerText("Place a week widget"), 17, QFont::DemiBold, kit::colors::textPrimary(), this);
    list_ = new QListWidget(this);
    list_->setFont(kit::fonts::bodyText());
    list_->setSpacing(2);
    for (const WeekWidget& w : weekWidgets()) {
        auto* item = new QListWidgetItem(w.displayNameText(), list_);
        item->setData(Qt::UserRole, QString::fromLatin1(w.kindString));
    }
    description_ = kit::plainLabel(QString(), 13, QFont::Normal, kit::colors::textSecondary(), this);
    description_->setWordWrap(true);
    family_ = new QComboBox(this);
    // Each new widget a little below and right of the ones already placed, so none hides another.
    const int placed = int(WeekPlacements::read(path_).placements.size());
    x_ = pickerCoordinate(this, 40 + 32 * placed);
    y_ = pickerCoordinate(this, 40 + 32 * placed);
    addButton_ = new kit::OrvaneButton(pickerText("Add to the desktop"), kit::ButtonRole::Primary, this);
    addButton_->setObjectName(QStringLiteral("weekPicker.add"));
    status_ = kit::plainLabel(QString(), 12, QFont::Normal, kit::colors::textSecondary(), this);
    status_->setWordWrap(true);

    // Heard by what they choose: a list and fields of numbers say nothing of it, and a menu on
    // Linux is otherwise heard by its value alone.
    list_->setAccessibleName(pickerText("Week widgets"));
    family_->setAccessibleName(pickerText("Size"));
    kit::nameByLabel(family_);
    x_->setAccessibleName(pickerText("Position across"));
    y_->setAccessibleName(pickerText("Position down"));

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    const auto formLabel = [this](const char* text) {
        return kit::plainLabel(pickerText(text), 13, QFont::Medium, kit::colors::textPrimary(), this);
    };
    form->addRow(formLabel("Size"), family_);
    auto* where = new QHBoxLayout;
    where->addWidget(x_);
    where->addWidget(y_);
    form->addRow(formLabel("Position"), where);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    layout->addWidget(description_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    connect(list_, &QListWidget::currentRowChanged, this, &WeekPicker::showWidget);
    connect(addButton_, &QAbstractButton::clicked, this, &WeekPicker::add);
    list_->setCurrentRow(0);
}

void WeekPicker::showOn(const QScreen* screen)
{
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect placed = kit::centredOnScreen(kOpeningSize.expandedTo(minimumSizeHint()), area);
    resize(placed.size());
    move(placed.topLeft());
    show();
    // The window manager's frame comes around the size asked for: kept whole on the screen still.
    if (area.isValid() && !area.contains(frameGeometry()))
        move(kit::keptOnScreen(frameGeometry(), area));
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
