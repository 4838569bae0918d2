#include "chat/views/entries/HoldCard.h"

#include "chat/find/ConversationContext.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvane {

namespace {
constexpr int kMaxWidth = 680;
constexpr int kPadding = 11;
} // namespace

HoldCard::HoldCard(const QString& name, Flow flow, EntryEnvironment environment, const QUuid& entryID,
                   const QUuid& chatID, QWidget* parent)
    : cards::RoundedFrame(10, cards::tints::cautionWash(), std::nullopt, parent)
    , m_environment(environment)
    , m_entryID(entryID)
    , m_chatID(chatID)
    , m_body(flow == Flow::Column ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this))
{
    setObjectName(name);
    setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_body->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_body->setSpacing(flow == Flow::Column ? 9 : 10);
}

HoldCard::Header HoldCard::addHeader(const QString& symbol)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    QLabel* mark = cards::label(symbol, 12, cards::tints::caution(), this);
    mark->setContentsMargins(0, 1, 0, 0);
    header->addWidget(mark, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    Header out{cards::label(QString(), 11, kit::colors::textSecondary(), this),
               cards::label(QString(), 10.5, kit::colors::textTertiary(), this)};
    for (QLabel* line : {out.title, out.subtitle}) {
        line->setWordWrap(true);
        words->addWidget(line);
    }
    header->addLayout(words, 1);
    m_body->addLayout(header);
    return out;
}

bool HoldCard::readOnly() const
{
    return m_environment.context && m_environment.context->chatReadOnly();
}

} // namespace orvane
