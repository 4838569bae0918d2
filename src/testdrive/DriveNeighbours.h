#pragma once

namespace orvane {

// What the test drive asks of the shell around the model: the views' own state lives there,
// out of the drive's reach. Implemented by whoever arms the drive. Main thread only.
class DriveNeighbours {
public:
    enum class Inspector { Hidden, Shown };

    virtual ~DriveNeighbours() = default;

    // Opens or closes the product inspector of the main window.
    virtual void showInspector(Inspector inspector) = 0;
};

} // namespace orvane
