#pragma once

#include "kit/Theme.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QAbstractButton;
class QButtonGroup;
class QLabel;

namespace orvane {

// A filled 7 by 7 circle in one of the theme's colours.
class SettingsDot final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDot(QWidget* parent = nullptr);
    void setColor(kit::ThemeColor color);
    [[nodiscard]] const kit::ThemeColor& color() const { return m_color; }
    [[nodiscard]] QSize sizeHint() const override { return {7, 7}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeColor m_color;
};

// A row of buttons of which one is chosen; `chosen` tells only the user's choices.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& labels, QWidget* parent = nullptr);
    void showChosen(int index);
    [[nodiscard]] int chosenIndex() const;
    [[nodiscard]] QAbstractButton* button(int index) const;

signals:
    void chosen(int index);

private:
    QButtonGroup* m_group;
};

// A menu of labelled values, `width` wide; its `activated` tells only the user's choices.
[[nodiscard]] QComboBox* settingsMenu(const QStringList& labels, int width, const QString& name, QWidget* parent);

// Text in a rounded box of the field colour with a hairline outline, padded 9: the engine
// status's output and the weekly summary.
class OutputBox final : public QWidget {
    Q_OBJECT
public:
    OutputBox(qreal pixels, QWidget* parent = nullptr);
    void setText(const QString& text);
    [[nodiscard]] QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};

} // namespace orvane
