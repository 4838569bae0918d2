#pragma once

#include <QFileDialog>

namespace orvane {

// The open panel for several folders (the desktop's own dialog picks only one): Qt's own
// dialog over the home folder, several folders at a time, its accept button "Connect". A
// press on one of its buttons while the typed path's completions show goes to the button:
// the completion list would take that press only to close itself, and a typed path would
// need Connect pressed twice. Main thread only.
class FolderDialog final : public QFileDialog {
    Q_OBJECT
public:
    explicit FolderDialog(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orvane
