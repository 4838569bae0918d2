#include "pipelines/views/editor/inspect/GuaranteeList.h"

#include "model/common/UiText.h"
#include "pipelines/views/editor/inspect/InspectorParts.h"

#include <QVBoxLayout>

namespace orvane {

GuaranteeList::GuaranteeList(const std::vector<GuaranteeLine>& guarantees, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector.guarantees"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (guarantees.empty()) {
        setVisible(false);
        return;
    }
    column->addWidget(new kit::Eyebrow(uiText("What it guarantees"), kit::colors::textFaint(), this));
    for (const GuaranteeLine& guarantee : guarantees)
        column->addWidget(inspectorparts::guaranteeText(guarantee, this));
}

} // namespace orvane
