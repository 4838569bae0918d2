/*
 * Registers four groups of phone operations on one endpoint; uploads, decisions and questions
 * receive the same shared reach object, so what the application puts into it later is visible to
 * all three.
 */
#include "app/wiring/phone/PhoneFilesAndAnswers.h"

#include "app/wiring/phone/PhoneDecisionOperations.h"
#include "app/wiring/phone/PhoneFileOperations.h"
#include "app/wiring/phone/PhoneQuestionOperations.h"
#include "app/wiring/phone/PhoneUploadOperations.h"

namespace orvane::app::phone {

void registerFilesAndAnswers(AppModel& model, MobileLink& link, std::shared_ptr<PhoneAreaReach> reach)
{
    registerFileOperations(model, link);
    registerUploadOperations(model, link, reach);
    registerDecisionOperations(link, reach);
    registerQuestionOperations(model, link, reach);
}

} // namespace orvane::app::phone
