#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace orvane {

// The question before a pipeline is deleted, open and window-modal over `parent`: `answer`
// hears true for Delete and false for Keep, Escape or any other ending, once. Its object
// names begin with `names` ("….deleteQuestion", "….deleteConfirm", "….deleteKeep"). The box
// deletes itself when closed. Main thread only.
QMessageBox* askPipelineDeletion(QWidget* parent, const QString& question, const QString& names,
                                 std::function<void(bool)> answer);

} // namespace orvane
