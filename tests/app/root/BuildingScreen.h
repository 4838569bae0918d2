#pragma once

#include <QWidget>

namespace orvane::test {

// A screen that says it is building itself over later turns until told it is done.
class BuildingScreen final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool building READ building NOTIFY buildingChanged)
public:
    explicit BuildingScreen(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
    [[nodiscard]] bool building() const { return m_building; }
    void setBuilding(bool building)
    {
        if (building == m_building)
            return;
        m_building = building;
        emit buildingChanged(building);
    }

signals:
    void buildingChanged(bool building);

private:
    bool m_building = true;
};

} // namespace orvane::test
