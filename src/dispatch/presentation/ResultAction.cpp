#include "dispatch/presentation/ResultAction.h"

#include "model/common/UiText.h"

namespace orvane {

QString ResultAction::title() const
{
    return uiText(titleKey.toUtf8().constData());
}

} // namespace orvane
