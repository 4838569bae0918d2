#pragma once

#include "phonelink/endpoint/LinkTranscriptions.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {
struct WorkItem;
class AppModel;
class ChatArea;
class DecisionDesk;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// What of the areas above the model the phone's file, upload, decision and question handlers
// reach. The application hands each in once it is made; a handler that needs one not handed
// in (yet) answers "failed" with "Orvane is starting.".
struct PhoneAreaReach {
    QPointer<ChatArea> chats;
    QPointer<DecisionDesk> decisions;
    // Empty: the application's own dictation model.
    LinkTranscriptions::Transcriber transcriber;
    // The report pages of a work item and of a whole product, built as the computer builds
    // them: the written file or none, `done` on `context`. Empty: no such report is built.
    using ReportBuilt = std::function<void(std::optional<QString> file)>;
    std::function<void(const WorkItem& item, QObject* context, ReportBuilt done)> workItemReport;
    std::function<void(const QUuid& productID, QObject* context, ReportBuilt done)> productReport;
};

// Registers the operations of files, uploads and dictation, decisions, questions and reports on
// the endpoint. Main thread only.
void registerFilesAndAnswers(AppModel& model, MobileLink& link, std::shared_ptr<PhoneAreaReach> reach);

} // namespace orvane::app::phone
