#pragma once

#include "week/WeekSnapshot.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace orvane {

// The system interface font at `points`, in the weight given. Faces are drawn on a device
// of 72 dots per inch, so a point is one unit of the face's geometry.
[[nodiscard]] QFont faceFont(double points, QFont::Weight weight = QFont::Normal);

// One run of a text drawn in one font and colour.
struct FaceRun {
    QString text;
    QFont font;
    QColor colour;
};

// Text wrapped to the width of `room` in at most `maxLines` lines (0: no limit), the rest
// cut; always plain text. Returns the height it takes; draws only when a painter is given.
double paintFaceText(QPainter* painter, const QRectF& room, const std::vector<FaceRun>& runs, int maxLines);

} // namespace orvane
