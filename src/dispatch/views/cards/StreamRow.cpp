/*
 * Builds one line for a stream from a StreamLook: a mark on the left, title and detail in the
 * middle, running time and details button on the right. Everything is made in the constructor and
 * parts that the look lacks get no widget, so a changed look needs a new row. The only action is
 * the details button, which hands the task's id to the services.
 */
#include "dispatch/views/cards/StreamRow.h"

#include "dispatch/views/cards/CardGlyph.h"
#include "dispatch/views/cards/CardLook.h"
#include "dispatch/views/cards/CardServices.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "kit/TimeLabels.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

StreamRow::StreamRow(const StreamLook& look, TaskCardServices& services, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
    setObjectName(QStringLiteral("streamRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 10, 15, 10);
    layout->setSpacing(9);
    layout->setAlignment(Qt::AlignTop);

    auto* iconBox = new QWidget(this);
    // A fixed column keeps the titles of all rows in line, whether the mark is 6, 10 or 11 pixels
    // wide.
    iconBox->setFixedWidth(15);
    auto* iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 1, 0, 0);
    iconLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QWidget* icon = nullptr;
    // "pulse" is not in the symbol table of cardlook::kitSymbol, so a CardGlyph of that name would
    // stay blank; it gets the kit's dot instead. A hollow "circle" ignores the tone and is drawn
    // smaller, in the strong line colour.
    if (look.icon == QStringLiteral("pulse"))
        icon = new kit::PulseDot(kit::colors::good(), 6, iconBox);
    else
        icon = new CardGlyph(look.icon, look.icon == QStringLiteral("circle") ? kit::colors::lineStrong()
                                                                                : cardlook::tint(look.tone),
                             look.icon == QStringLiteral("circle") ? 10 : 11, iconBox);
    icon->setObjectName(QStringLiteral("streamRow.icon"));
    // The name is kept as a property for the pulse dot too, which has no symbol name of its own.
    icon->setProperty("symbol", look.icon);
    iconLayout->addWidget(icon);
    layout->addWidget(iconBox, 0, Qt::AlignTop);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    auto* titleLine = new QWidget(left);
    auto* titleLayout = new QHBoxLayout(titleLine);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(6);
    // Tested for presence, not for value, so a variant number 0 would still be shown.
    if (look.variantNumber) {
        auto* number = cardlook::text(uiText("%lld", {QString::number(*look.variantNumber)}), 9.5, QFont::Normal,
                                      cardlook::secondaryGrey(), titleLine);
        // Labels from cardlook::text wrap by default; the number must stay on one line beside the
        // title.
        number->setWordWrap(false);
        number->setObjectName(QStringLiteral("streamRow.number"));
        titleLayout->addWidget(number, 0, Qt::AlignTop);
    }
    auto* title = cardlook::text(look.title, 12, QFont::Normal, cardlook::mutedText(), titleLine);
    title->setObjectName(QStringLiteral("streamRow.title"));
    titleLayout->addWidget(title, 1);
    leftLayout->addWidget(titleLine);
    if (look.detail) {
        auto* detail = cardlook::text(*look.detail, 9.5, QFont::Normal, cardlook::secondaryGrey(), left);
        detail->setObjectName(QStringLiteral("streamRow.detail"));
        leftLayout->addWidget(detail);
    }
    // The middle column takes all spare width, which pushes time and button to the right edge.
    layout->addWidget(left, 1);
    layout->addSpacing(6);
    if (look.elapsedSince) {
        auto* elapsed = new kit::ElapsedLabel(*look.elapsedSince, kit::fonts::themeFont(9.5, QFont::Normal),
                                              cardlook::secondaryGrey(), this);
        elapsed->setObjectName(QStringLiteral("streamRow.elapsed"));
        layout->addWidget(elapsed, 0, Qt::AlignTop);
    }
    if (look.taskID) {
        auto* details = new kit::IconButton(kit::Symbol::Ellipsis, 22, 10, cardlook::mutedText(), this);
        details->setObjectName(QStringLiteral("streamRow.details"));
        // Qt tooltips may be read as rich text, so the translated word is escaped.
        details->setToolTip(uiText("Details").toHtmlEscaped());
        // The id is copied and the services are held by address, because the look and the
        // reference parameter end with the constructor call while a click comes later.
        const QUuid taskID = *look.taskID;
        TaskCardServices* s = &services;
        connect(details, &QAbstractButton::clicked, this, [s, taskID] { s->showTaskDetail(taskID); });
        layout->addWidget(details, 0, Qt::AlignTop);
    }
}

} // namespace orvane
