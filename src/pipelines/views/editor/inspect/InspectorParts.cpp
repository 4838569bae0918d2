#include "pipelines/views/editor/inspect/InspectorParts.h"

#include "pipelines/editor/inspect/ChecksReading.h"
#include "pipelines/views/editor/palette/ModuleCategoryMark.h"
#include "pipelines/views/sharing/SharingLabels.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace orvane::inspectorparts {

QLabel* wrappingText(const QString& text, qreal pixels, const kit::ThemeColor& color, QWidget* parent)
{
    return sharing::textLabel(text, pixels, QFont::Normal, color, parent);
}

QWidget* markedText(kit::Symbol symbol, const kit::ThemeColor& color, const QString& text, qreal pixels, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new sharing::SymbolMark(symbol, qRound(pixels + 1), color, line), 0, Qt::AlignTop);
    auto* label = wrappingText(text, pixels, color, line);
    label->setObjectName(QStringLiteral("inspector.markedText"));
    row->addWidget(label, 1, Qt::AlignTop);
    return line;
}

QWidget* issueText(const IssueLine& issue, const kit::ThemeColor& textColor, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* mark = new sharing::SymbolMark(issue.error ? kit::Symbol::XMarkOctagon : kit::Symbol::ExclamationTriangleFill, 12,
                                         issue.error ? kit::colors::problem() : kit::colors::attention(), line);
    mark->setObjectName(issue.error ? QStringLiteral("inspector.errorMark") : QStringLiteral("inspector.warningMark"));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* label = wrappingText(issue.text, 11, textColor, line);
    label->setObjectName(QStringLiteral("inspector.markedText"));
    row->addWidget(label, 1, Qt::AlignTop);
    return line;
}

QWidget* guaranteeText(const GuaranteeLine& guarantee, QWidget* parent)
{
    QWidget* line = markedText(guarantee.kept ? kit::Symbol::CheckmarkShield : kit::Symbol::ExclamationShield,
                               guarantee.kept ? kit::colors::good() : kit::colors::attention(), guarantee.text, 11, parent);
    line->setObjectName(guarantee.kept ? QStringLiteral("inspector.guarantee.kept") : QStringLiteral("inspector.guarantee.open"));
    return line;
}

QWidget* column(int spacing, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

QVBoxLayout* columnOf(QWidget* column)
{
    return static_cast<QVBoxLayout*>(column->layout());
}

const kit::ThemeColor& noBorder()
{
    static const kit::ThemeColor none{QColor(Qt::transparent), QColor(Qt::transparent)};
    return none;
}

kit::Card* textBox(QAbstractScrollArea* view, const kit::ThemeColor& fill, const kit::ThemeColor& border, QWidget* parent)
{
    auto* card = new kit::Card(7, fill, border, kit::Card::Shadow::No, parent);
    auto* inside = new QWidget(card);
    auto* padded = new QVBoxLayout(inside);
    padded->setContentsMargins(6, 6, 6, 6);
    view->setParent(inside);
    view->setFrameShape(QFrame::NoFrame);
    // The card's fill shows through: only the base is set, the rest follows the scheme.
    QPalette clear = view->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    view->setPalette(clear);
    padded->addWidget(view);
    card->setContent(inside);
    return card;
}

void retire(QWidget* part)
{
    if (!part)
        return;
    part->hide();
    part->setParent(nullptr);
    part->deleteLater();
}

std::optional<kit::Symbol> categorySymbol(const QString& category)
{
    return moduleCategorySymbol(category);
}

} // namespace orvane::inspectorparts
