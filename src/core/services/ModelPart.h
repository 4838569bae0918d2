#pragma once

#include <QObject>

namespace orvane {

// A part of the model that one area makes and the model owns for the life of the process:
// only the area knows what it is, so core includes nothing of the area. The model's run
// tells it when it stops. Main thread only.
class ModelPart : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The run stopped: what the part keeps going ends with it.
    virtual void runStopped() {}
};

} // namespace orvane
