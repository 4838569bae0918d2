#pragma once

#include <QObject>
#include <QString>

namespace orvane {

// The phone link endpoint over its folder ("mobile-link" in the state folder); built idle.
class MobileLink final : public QObject {
    Q_OBJECT

public:
    explicit MobileLink(QString folder, QObject* parent = nullptr) : QObject(parent), m_folder(std::move(folder)) {}

    [[nodiscard]] const QString& folder() const { return m_folder; }

private:
    QString m_folder;
};

} // namespace orvane
