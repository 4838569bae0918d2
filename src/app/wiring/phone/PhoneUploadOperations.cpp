#include "app/wiring/phone/PhoneUploadOperations.h"

#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "chat/controls/ComposerDictation.h"
#include "core/AppModel.h"
#include "media/DictationOrder.h"
#include "media/SystemRecogniser.h"
#include "media/WhisperTranscriber.h"
#include "model/common/UiText.h"
#include "persistence/Persistence.h"
#include "phonelink/FileDTO.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/endpoint/LinkArrivals.h"
#include "phonelink/endpoint/LinkReplies.h"
#include "phonelink/endpoint/LinkTranscriptions.h"
#include "phonelink/endpoint/LinkUpload.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>

namespace orvane::app::phone {

namespace {

constexpr qsizetype kUploadsPerSession = 8;
constexpr qsizetype kRequestIDLimit = 100;

// The uploads in progress of every session, by the session; a session's go (their partial
// files removed) when it closes.
class PhoneUploadTable final : public QObject {
public:
    using QObject::QObject;
    using Uploads = QHash<QString, std::shared_ptr<LinkUpload>>;

    Uploads& of(LinkSession& session)
    {
        LinkSession* key = &session;
        if (!m_tables.contains(key)) {
            connect(&session, &QObject::destroyed, this, [this, key] { m_tables.remove(key); });
            connect(&session, &LinkSession::phaseChanged, this, [this, key] {
                if (key->phase() == LinkSession::Phase::Closed)
                    m_tables.remove(key);
            });
        }
        return m_tables[key];
    }

private:
    QHash<LinkSession*, Uploads> m_tables;
};

LinkError uploadNotFound()
{
    return {QStringLiteral("not_found"), QStringLiteral("upload")};
}

// Standard Base64 with its padding and nothing else: a line break or a foreign character is
// refused, not skipped.
std::optional<QByteArray> strictBase64(const QString& text)
{
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.size() % 4 != 0)
        return std::nullopt;
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return std::nullopt;
    }
    return *decoded;
}

void beginUpload(PhoneUploadTable& table, const std::optional<LinkJSON>& args, LinkSession& session,
                 MobileLink::Answer answer)
{
    const LinkArguments arguments(args);
    const std::optional<QString> name = arguments.text("name");
    const std::optional<qint64> size = arguments.integer("size");
    if (!name || !size) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("name, size")}));
        return;
    }
    const AttachmentKind kind = LinkUpload::kindOf(arguments.text("kind"));
    PhoneUploadTable::Uploads& uploads = table.of(session);
    if (uploads.size() >= kUploadsPerSession) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("Too many uploads at once.")}));
        return;
    }
    const QString folder = Persistence::attachmentsFolder();
    QDir().mkpath(folder);
    std::shared_ptr<LinkUpload> upload = LinkUpload::begin(*name, kind, *size, folder);
    if (!upload) {
        answer(std::unexpected(
            LinkError{QStringLiteral("too_large"), uiText("Files up to 50 MB can be sent from the phone.")}));
        return;
    }
    const QString id = upload->idText();
    uploads.insert(id, std::move(upload));
    answer(QJsonValue(UploadStartedDTO{id, LinkUpload::kChunkSize}.toJson()));
}

void appendChunk(PhoneUploadTable& table, const std::optional<LinkJSON>& args, LinkSession& session,
                 MobileLink::Answer answer)
{
    const LinkArguments arguments(args);
    const std::optional<QString> id = arguments.text("uploadID");
    PhoneUploadTable::Uploads& uploads = table.of(session);
    const auto found = id ? uploads.constFind(*id) : uploads.constEnd();
    if (found == uploads.constEnd()) {
        answer(std::unexpected(uploadNotFound()));
        return;
    }
    const std::optional<qint64> offset = arguments.integer("offset");
    const std::optional<QString> data = arguments.text("data");
    const std::optional<QByteArray> bytes = data ? strictBase64(*data) : std::nullopt;
    if (!offset || !bytes) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("offset, data")}));
        return;
    }
    const std::shared_ptr<LinkUpload> upload = *found;
    if (const std::optional<LinkError> error = upload->append(*offset, *bytes)) {
        answer(std::unexpected(*error));
        return;
    }
    answer(QJsonValue(UploadProgressDTO{upload->received()}.toJson()));
}

void finishUpload(PhoneUploadTable& table, MobileLink& link, const std::optional<LinkJSON>& args,
                  LinkSession& session, MobileLink::Answer answer)
{
    const std::optional<QString> id = LinkArguments(args).text("uploadID");
    PhoneUploadTable::Uploads& uploads = table.of(session);
    const std::shared_ptr<LinkUpload> upload = id ? uploads.take(*id) : nullptr;
    if (!upload) {
        answer(std::unexpected(uploadNotFound()));
        return;
    }
    const std::optional<Attachment> attachment = upload->finish();
    if (!attachment) {
        answer(std::unexpected(LinkError{QStringLiteral("failed"), uiText("The file did not arrive whole. Try again.")}));
        return;
    }
    link.arrived().put(*attachment);
    const QString path = upload->path();
    const FileDTO file = FileDTO::ofAttachment(*attachment, true, QFileInfo(path).size());
    if (file.ref)
        session.rememberFiles({{*file.ref, path}});
    answer(QJsonValue(file.toJson()));
}

void cancelUpload(PhoneUploadTable& table, const std::optional<LinkJSON>& args, LinkSession& session,
                  MobileLink::Answer answer)
{
    if (const std::optional<QString> id = LinkArguments(args).text("uploadID")) {
        if (const std::shared_ptr<LinkUpload> upload = table.of(session).take(*id))
            upload->discard();
    }
    answer(QJsonValue(LinkEnvelope::empty()));
}

// The application's own dictation model, made ready (fetched when missing) on first use.
// The desktop composer's order of engines (Whisper and the system recogniser, whichever can
// hear the language first), so that the phone transcribes what the computer can.
LinkTranscriptions::Transcriber dictationTranscriber()
{
    return [](const QString& file, const QString& language, std::function<void(LinkTranscriptions::Outcome)> done) {
        using Outcome = LinkTranscriptions::Outcome;
        media::WhisperTranscriber& whisper = media::WhisperTranscriber::shared();
        // One recogniser per recording, since each hears one at a time; it is also the
        // context of the steps and goes once they answered.
        auto* system = new media::PocketSphinxRecogniser();
        const bool systemHears =
            system->isAvailable()
            && media::recogniserLocale(language, system->supportedLocales(), QLocale().territoryToCode(QLocale().territory()));
        // Nothing can be fetched where no engine could load it: the connection is not to blame.
        if (!whisper.canLoad() && !systemHears) {
            delete system;
            done(Outcome{Outcome::Kind::Unavailable,
                         uiText("Your Mac has no dictation engine installed, so it cannot transcribe recordings.")});
            return;
        }
        const media::DictationPhases quiet{[](std::optional<QString>) {}, [] {}};
        QPointer<media::WhisperTranscriber> guard(&whisper);
        media::transcribeRecording(
            whisper, *system, file, language, ComposerDictation::kTranscribeSeconds, system, quiet,
            [system, systemHears, guard, language, done](std::optional<QString> text) {
                system->deleteLater();
                if (text) {
                    done(Outcome{Outcome::Kind::Text, *text});
                    return;
                }
                // Whisper alone could hear it and its model never arrived.
                if (!systemHears && guard && !media::WhisperModels::isInstalled(guard->choice(language))) {
                    done(Outcome{Outcome::Kind::Unavailable,
                                 uiText("Your Mac could not download its dictation model. Check its internet connection and try again.")});
                    return;
                }
                done(Outcome{Outcome::Kind::NotTranscribed, {}});
            });
    };
}

void transcribeRecording(AppModel& model, MobileLink& link, const std::shared_ptr<PhoneAreaReach>& reach,
                         const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer)
{
    const LinkArguments arguments(args);
    const std::optional<QString> requestID = arguments.text("requestID");
    if (!requestID || requestID->isEmpty() || requestID->size() > kRequestIDLimit) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("requestID")}));
        return;
    }
    std::optional<QString> recording;
    const std::optional<QString> reference = arguments.text("ref");
    if (reference && reference->startsWith(QLatin1StringView("att:"))) {
        if (const std::optional<QUuid> id = LinkJSON(QJsonValue(reference->mid(4))).uuidValue()) {
            if (const std::optional<Attachment> taken = link.arrived().take(*id)) {
                if (taken->relativePath)
                    recording = QDir(Persistence::attachmentsFolder()).filePath(*taken->relativePath);
            }
        }
    }
    const std::optional<QString> chatID = arguments.text("chatID");
    // One phone's dictations are its own: a request id another phone chose reads nothing here.
    const QString key = session.deviceID().value_or(QString()) + QLatin1Char('\n') + *requestID;
    const LinkTranscriptions::Transcriber transcriber =
        reach && reach->transcriber ? reach->transcriber : dictationTranscriber();
    link.transcriptions().transcribe(
        key, recording, ComposerDictation::language(model.settings()), transcriber,
        [requestID = *requestID, chatID, answer = std::move(answer)](std::optional<LinkTranscriptions::Outcome> outcome) {
            using Kind = LinkTranscriptions::Outcome::Kind;
            if (!outcome) {
                answer(std::unexpected(LinkError{QStringLiteral("not_found"),
                                                 uiText("The recording did not reach the Mac. Send it again.")}));
                return;
            }
            switch (outcome->kind) {
            case Kind::Text: {
                QJsonObject reply{{QStringLiteral("requestID"), requestID}, {QStringLiteral("text"), outcome->text}};
                if (chatID)
                    reply.insert(QStringLiteral("chatID"), *chatID);
                answer(QJsonValue(reply));
                return;
            }
            case Kind::Unavailable:
                answer(std::unexpected(LinkError{QStringLiteral("dictation_unavailable"), outcome->text}));
                return;
            case Kind::NotTranscribed: break;
            }
            answer(std::unexpected(LinkError{QStringLiteral("not_transcribed"), uiText("Could not make out the dictation")}));
        });
}

} // namespace

void registerUploadOperations(AppModel& model, MobileLink& link, std::shared_ptr<PhoneAreaReach> reach)
{
    auto* table = new PhoneUploadTable(&link);
    AppModel* shared = &model;
    MobileLink* endpoint = &link;
    link.setOperation(QStringLiteral("upload.begin"),
                      [table](const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer) {
                          beginUpload(*table, args, session, std::move(answer));
                      });
    link.setOperation(QStringLiteral("upload.chunk"),
                      [table](const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer) {
                          appendChunk(*table, args, session, std::move(answer));
                      });
    link.setOperation(QStringLiteral("upload.finish"),
                      [table, endpoint](const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer) {
                          finishUpload(*table, *endpoint, args, session, std::move(answer));
                      });
    link.setOperation(QStringLiteral("upload.cancel"),
                      [table](const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer) {
                          cancelUpload(*table, args, session, std::move(answer));
                      });
    link.setOperation(QStringLiteral("audio.transcribe"),
                      [shared, endpoint, reach](const std::optional<LinkJSON>& args, LinkSession& session,
                                                MobileLink::Answer answer) {
                          transcribeRecording(*shared, *endpoint, reach, args, session, std::move(answer));
                      });
}

} // namespace orvane::app::phone
