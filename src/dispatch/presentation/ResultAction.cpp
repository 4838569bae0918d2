#include "dispatch/presentation/ResultAction.h"

#include "model/common/UiText.h"

namespace orvane {

QString ResultAction::title() const
{
    const QByteArray key = titleKey.toUtf8();
    return titleValues.isEmpty() ? uiText(key.constData()) : uiText(key.constData(), titleValues);
}

} // namespace orvane
