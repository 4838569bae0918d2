#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

struct PhoneAreaReach;

// "question.answer" and "report.open". Main thread only.
void registerQuestionOperations(AppModel& model, MobileLink& link, std::shared_ptr<PhoneAreaReach> reach);

// The answer text of picked options per question and a free text (already trimmed).
[[nodiscard]] QString answerText(const QList<QStringList>& selections, const QString& freeText);

} // namespace orvane::app::phone
