#include "core/SaveTroubleNotice.h"

#include "model/common/UiText.h"

#include <QFileInfo>
#include <QStringList>

#include <cerrno>

namespace orvane {

namespace {

QString dataWords(SaveTrouble::Data data)
{
    switch (data) {
    case SaveTrouble::Data::Products:
        return uiText("products");
    case SaveTrouble::Data::Chats:
        return uiText("chats");
    case SaveTrouble::Data::Messages:
        return uiText("messages");
    case SaveTrouble::Data::Tasks:
        return uiText("tasks");
    case SaveTrouble::Data::Automations:
        return uiText("automations");
    case SaveTrouble::Data::Settings:
        return uiText("settings");
    case SaveTrouble::Data::Attachments:
        return uiText("attachments");
    case SaveTrouble::Data::Other:
        break;
    }
    return {};
}

// "a", "a and b", "a, b and c".
QString joined(const QStringList& items)
{
    if (items.size() < 2)
        return items.value(0);
    return uiText("%@ and %@", {items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last()});
}

} // namespace

SaveTroubleNotice::SaveTroubleNotice(SaveTrouble& trouble, std::unique_ptr<Neighbours> neighbours, QObject* parent)
    : QObject(parent)
    , m_trouble(trouble)
    , m_neighbours(std::move(neighbours))
{
    connect(&m_trouble, &SaveTrouble::changed, this, &SaveTroubleNotice::update);
    m_trouble.setTold(true);
    // What failed before the window was there is told too.
    update();
}

SaveTroubleNotice::~SaveTroubleNotice()
{
    m_trouble.setTold(false);
}

QString SaveTroubleNotice::reasonText(const WriteFailure& failure)
{
    switch (failure.code) {
    case ENOSPC:
        return uiText("the disk is full");
    case EDQUOT:
        return uiText("the disk quota is used up");
    case EROFS:
        return uiText("the disk is read-only");
    case EIO:
        return uiText("the disk reports a write error");
    case EACCES:
    case EPERM:
        return uiText("Orvane may not write there");
    case EBUSY:
        return uiText("another program holds the file");
    default:
        break;
    }
    return failure.text;
}

std::optional<ToastMessage> SaveTroubleNotice::toast(const std::vector<SaveTrouble::Failing>& failing)
{
    if (failing.empty())
        return std::nullopt;
    QStringList data;
    QStringList others;
    QStringList detail;
    for (const SaveTrouble::Failing& f : failing) {
        const QString name = QFileInfo(f.path).fileName();
        detail.append(name + QStringLiteral(" — ") + f.failure.text);
        if (f.data == SaveTrouble::Data::Other) {
            if (!others.contains(name))
                others.append(name);
            continue;
        }
        const QString words = dataWords(f.data);
        if (!data.contains(words))
            data.append(words);
    }
    if (!others.isEmpty())
        data.append(uiText("other data (%@)", {others.join(QStringLiteral(", "))}));
    ToastMessage toast;
    toast.key = kKey;
    toast.kind = ToastMessage::Kind::Error;
    toast.title = uiText("Orvane cannot save");
    // The oldest failure says why.
    toast.text = uiText("Your %@ cannot be saved: %@. What you change or say from now on is kept only while Orvane "
                        "runs. Orvane keeps trying and saves it all as soon as it can.",
                        {joined(data), reasonText(failing.front().failure)});
    toast.detail = detail.join(QLatin1Char('\n'));
    return toast;
}

void SaveTroubleNotice::update()
{
    const std::optional<ToastMessage> card = toast(m_trouble.failing());
    if (!card) {
        if (!m_told)
            return;
        m_told.reset();
        m_neighbours->dismissToasts(kKey);
        ToastMessage saved;
        saved.kind = ToastMessage::Kind::Success;
        saved.text = uiText("Orvane can save again: everything that waited is saved.");
        m_neighbours->postToast(std::move(saved));
        return;
    }
    // Told once: a retry that fails the same way posts nothing, so a card the user closed
    // stays closed until other data joins or the reason changes.
    if (m_told == card->text)
        return;
    m_told = card->text;
    m_neighbours->postToast(*card);
}

} // namespace orvane
