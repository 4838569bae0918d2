/*
 * Small widgets that draw themselves or gather child widgets, and report what the user does
 * through signals instead of acting on it. Colours are handed around as theme colours, and the
 * painted widgets resolve them at each paint. A drop zone builds on the painted box and switches
 * its look while a drag hovers, then emits the dropped URLs. A draft row is built from one draft,
 * shows it through a method that can be called again for later states, and emits the draft's id
 * with each request. Child widgets belong to their Qt parents, so the raw pointers kept here are
 * never deleted by hand.
 */
#pragma once

#include "base/FilePaths.h"
#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "products/sheet/AddProductForm.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <optional>

// The pieces of the add product sheet: its colours, boxes, glyphs, drop zone and draft rows.
namespace orvane {

namespace sheettheme {

using kit::ThemeColor;

// Each colour is a function-local static: built at the first call, then shared by reference for
// the rest of the run. No colour is therefore built during static initialisation, and the
// references stay valid for widgets that copy from them.
inline const ThemeColor& surface() { static const ThemeColor c = ThemeColor::adaptive(0xF6F6F7, 0x19191A); return c; }
inline const ThemeColor& headerBand() { static const ThemeColor c = ThemeColor::adaptive(0xE6E6E8, 0x272729); return c; }
// The per-appearance form pairs each colour with an opacity, here 0.075 for both, so the divider
// tints whatever lies beneath it instead of covering it.
inline const ThemeColor& divider() { static const ThemeColor c = ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075); return c; }
inline const ThemeColor& primaryText() { static const ThemeColor c = ThemeColor::adaptive(0x202023, 0xF2F2F3); return c; }
inline const ThemeColor& secondaryText() { static const ThemeColor c = ThemeColor::adaptive(0x7C7C84, 0x7C7C83); return c; }
inline const ThemeColor& captionText() { static const ThemeColor c = ThemeColor::adaptive(0x64646B, 0x92929A); return c; }
inline const ThemeColor& strongSecondary() { static const ThemeColor c = ThemeColor::adaptive(0x626268, 0xB5B5BB); return c; }
inline const ThemeColor& fieldFill() { static const ThemeColor c = ThemeColor::adaptive(0xFFFFFF, 0x29292C); return c; }
inline const ThemeColor& fieldBorder() { static const ThemeColor c = ThemeColor::perAppearance(0x000000, 0.14, 0xFFFFFF, 0.13); return c; }
inline const ThemeColor& listFill() { static const ThemeColor c = ThemeColor::adaptive(0xFFFFFF, 0x242426); return c; }
inline const ThemeColor& accent() { static const ThemeColor c = ThemeColor::adaptive(0x4B7510, 0xB4E76D); return c; }
inline const ThemeColor& deepAccent() { static const ThemeColor c = ThemeColor::adaptive(0x3C5F0D, 0xC7F183); return c; }
inline const ThemeColor& accentWash() { static const ThemeColor c = ThemeColor::perAppearance(0x4B7510, 0.10, 0xC7F183, 0.13); return c; }
inline const ThemeColor& warningText() { static const ThemeColor c = ThemeColor::adaptive(0x8A4E12, 0xE8A45D); return c; }

} // namespace sheettheme

namespace sheetparts {

// The colour is resolved once, into the label's palette, while the painted widgets below keep the
// theme colour itself. The label belongs to the given parent.
inline QLabel* sheetLabel(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Folder and product names come from the user and the disk: never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color.now());
    l->setPalette(p);
    return l;
}

// Goes through sheetLabel, so the plain text rule holds here too. With wrapping on, the label's
// height depends on the width its layout gives it.
inline QLabel* wrappingLabel(const QString& text, qreal pixels, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* l = sheetLabel(text, pixels, QFont::Normal, color, parent);
    l->setWordWrap(true);
    return l;
}

// A continuous rounded rectangle filled and outlined inside its edge, the outline dashed on request.
class SheetBox : public QWidget {
public:
    // An empty stroke means no outline at all. The outline starts solid; only setLook can make it
    // dashed.
    SheetBox(qreal radius, kit::ThemeColor fill, std::optional<kit::ThemeColor> stroke, QWidget* parent)
        : QWidget(parent)
        , m_radius(radius)
        , m_fill(std::move(fill))
        , m_stroke(std::move(stroke))
    {
    }
    // Replaces the whole look at once: passing no stroke removes an outline set earlier, and the
    // dash setting is never carried over from the last call.
    void setLook(kit::ThemeColor fill, std::optional<kit::ThemeColor> stroke, bool dashed)
    {
        m_fill = std::move(fill);
        m_stroke = std::move(stroke);
        m_dashed = dashed;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen of width 1 is centred on its path, so the path sits half a pixel inside. In a
        // widget 100 wide it runs from 0.5 to 99.5 and the line covers 0 to 1 and 99 to 100; on
        // the bare edge its outer half would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The fill goes first and without a pen, so a translucent outline blends over it and is
        // not painted over.
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill.now());
        p.drawRoundedRect(box, m_radius, m_radius);
        if (m_stroke) {
            // Dash lengths count in pen widths: at width 1, the pattern of 4 and 4 draws four
            // pixels and leaves four open. Another width would stretch the dashes with it.
            QPen pen(m_stroke->now(), 1);
            if (m_dashed)
                pen.setDashPattern({4, 4});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, m_radius, m_radius);
        }
    }

private:
    qreal m_radius;
    kit::ThemeColor m_fill;
    std::optional<kit::ThemeColor> m_stroke;
    bool m_dashed = false;
};

enum class SheetGlyphKind { Repository, Folder, Website, Integration, FolderPlus, Stack };

// The sheet's own small glyphs, drawn as lines in the text colour.
class SheetGlyph final : public QWidget {
public:
    // `box` is the widget's width and `glyph` the side of the square drawn in it. The height
    // follows from the glyph plus one pixel above and below: 24 and 18 give a widget of 24 by 20.
    SheetGlyph(SheetGlyphKind kind, int box, int glyph, kit::ThemeColor tint, QWidget* parent)
        : QWidget(parent)
        , m_kind(kind)
        , m_glyph(glyph)
        , m_tint(std::move(tint))
    {
        setFixedSize(box, glyph + 2);
    }
    void setKind(SheetGlyphKind kind) { m_kind = kind; update(); }
    void setTint(kit::ThemeColor tint) { m_tint = std::move(tint); update(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = m_glyph;
        // Centres the glyph's square in the widget: for a box of 18 and a glyph of 11 the widget
        // is 18 by 13, and the square starts at 3.5, 1.
        const QRectF r((width() - s) / 2.0, (height() - s) / 2.0, s, s);
        const QColor color = m_tint.now();
        switch (m_kind) {
        case SheetGlyphKind::Folder: kit::paintSymbol(p, kit::Symbol::Folder, r, color); return;
        case SheetGlyphKind::Website: kit::paintSymbol(p, kit::Symbol::Globe, r, color); return;
        // The remaining kinds have no single kit symbol and go on to the line drawing below.
        default: break;
        }
        // The stroke grows with the glyph but never gets thinner than one pixel: a glyph of 11
        // gets 1, one of 18 about 1.6.
        QPen pen(color, std::max(1.0, s / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Maps fractions of the glyph's square to widget coordinates, so the shapes below hold at
        // every size: 0, 0 is its top left and 1, 1 its bottom right.
        const auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };
        switch (m_kind) {
        case SheetGlyphKind::Repository:
            p.drawPolyline(QPolygonF{at(0.3, 0.25), at(0.05, 0.5), at(0.3, 0.75)});
            p.drawPolyline(QPolygonF{at(0.7, 0.25), at(0.95, 0.5), at(0.7, 0.75)});
            p.drawLine(at(0.58, 0.15), at(0.42, 0.85));
            break;
        case SheetGlyphKind::Integration:
            p.drawRoundedRect(QRectF(at(0.1, 0.1), at(0.9, 0.9)), s * 0.18, s * 0.18);
            p.drawLine(at(0.38, 0.62), at(0.66, 0.34));
            p.drawPolyline(QPolygonF{at(0.42, 0.34), at(0.66, 0.34), at(0.66, 0.58)});
            break;
        case SheetGlyphKind::FolderPlus:
            // The folder takes only 0.82 of the square, which leaves the lower right corner for
            // the plus.
            kit::paintSymbol(p, kit::Symbol::Folder, QRectF(at(0, 0.05), at(0.82, 0.87)), color);
            p.drawLine(at(0.82, 0.58), at(0.82, 0.98));
            // The plus is centred at 0.82, 0.78 with arms of 0.2, so this one ends at 1.02, just
            // outside the square. A box wider than the glyph gives it room: at 24 and 18 the
            // square ends at 21.
            p.drawLine(at(0.62, 0.78), at(1.02, 0.78));
            break;
        case SheetGlyphKind::Stack:
            p.drawRoundedRect(QRectF(at(0.1, 0.42), at(0.9, 0.92)), s * 0.1, s * 0.1);
            p.drawLine(at(0.18, 0.27), at(0.82, 0.27));
            p.drawLine(at(0.28, 0.1), at(0.72, 0.1));
            break;
        default: break;
        }
    }

private:
    SheetGlyphKind m_kind;
    int m_glyph;
    kit::ThemeColor m_tint;
};

inline SheetGlyphKind glyphFor(ResourceKind kind)
{
    // With no default case, a compiler that checks enum switches can point out a kind added later.
    // The return after the switch covers a value that matches no case.
    switch (kind) {
    case ResourceKind::Repository: return SheetGlyphKind::Repository;
    case ResourceKind::Folder: return SheetGlyphKind::Folder;
    case ResourceKind::Website: return SheetGlyphKind::Website;
    case ResourceKind::Integration: return SheetGlyphKind::Integration;
    }
    return SheetGlyphKind::Folder;
}

// One line cut at its beginning when it does not fit.
class LeftElidedLabel final : public QWidget {
public:
    LeftElidedLabel(qreal pixels, kit::ThemeColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        setFont(kit::fonts::themeFont(pixels, QFont::Normal));
        // The ignored width keeps a long path from widening the row: the label takes what the
        // layout gives and cuts the text to it. The fixed height is one line of the font, so the
        // font must be set before it is measured.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().height());
    }
    void setText(const QString& text)
    {
        m_text = text;
        setToolTip(text);
        update();
    }
    [[nodiscard]] const QString& text() const { return m_text; }
    // Cut anew at each call from the current width, so a resize needs no stored text to be
    // refreshed. The tooltip keeps the full text.
    [[nodiscard]] QString shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideLeft, width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(m_color.now());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    }

private:
    QString m_text;
    kit::ThemeColor m_color;
};

// The dashed zone that takes dropped folders.
class AddProductDropZone final : public SheetBox {
    Q_OBJECT
public:
    explicit AddProductDropZone(QWidget* parent)
        : SheetBox(10, kit::ThemeColor::perAppearance(0, 0, 0, 0), sheettheme::fieldBorder(), parent)
    {
        setObjectName(QStringLiteral("addProduct.dropZone"));
        setAcceptDrops(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 20, 0, 20);
        column->setSpacing(7);
        column->setAlignment(Qt::AlignHCenter);
        m_glyph = new SheetGlyph(SheetGlyphKind::FolderPlus, 24, 18, sheettheme::secondaryText(), this);
        column->addWidget(m_glyph, 0, Qt::AlignHCenter);
        auto* caption = sheetLabel(uiText("Drop folders here, or choose them"), 11, QFont::Normal, sheettheme::captionText(), this);
        column->addWidget(caption, 0, Qt::AlignHCenter);
        m_choose = new kit::OrvaneButton(uiText("Choose folders…"), kit::ButtonRole::Secondary, this);
        m_choose->setObjectName(QStringLiteral("addProduct.choose"));
        connect(m_choose, &QAbstractButton::clicked, this, &AddProductDropZone::chooseClicked);
        column->addWidget(m_choose, 0, Qt::AlignHCenter);
        // Comes last because it tints the glyph, which must exist by then. It also turns the
        // outline dashed, since the base constructor leaves it solid.
        setTargeted(false);
    }

    [[nodiscard]] bool targeted() const { return m_targeted; }

signals:
    void dropped(const QList<QUrl>& urls);
    void chooseClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // A drag without URLs is left unaccepted, so the zone neither lights up nor gets its drop.
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        setTargeted(true);
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { setTargeted(false); }
    void dropEvent(QDropEvent* event) override
    {
        // A drop is not followed by a leave event, so the highlight has to be cleared here as
        // well, and before the early return.
        setTargeted(false);
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        // The URLs go out just as they came; nothing here checks that they name folders.
        emit dropped(event->mimeData()->urls());
    }

private:
    // The one place that changes the flag, the box and the glyph's tint, so the three always
    // agree.
    void setTargeted(bool on)
    {
        m_targeted = on;
        setLook(on ? sheettheme::accentWash() : kit::ThemeColor::perAppearance(0, 0, 0, 0),
                on ? sheettheme::accent() : sheettheme::fieldBorder(), true);
        m_glyph->setTint(on ? sheettheme::deepAccent() : sheettheme::secondaryText());
    }

    SheetGlyph* m_glyph;
    kit::OrvaneButton* m_choose;
    bool m_targeted = false;
};

// One folder waiting to be connected: its kind, name and path, its access and a remove button.
class AddProductDraftRow final : public QWidget {
    Q_OBJECT
public:
    AddProductDraftRow(const DraftResource& draft, QWidget* parent)
        : QWidget(parent)
        , m_id(draft.id)
    {
        setObjectName(QStringLiteral("addProduct.draft"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(9);
        m_glyph = new SheetGlyph(glyphFor(draft.kind), 18, 11, sheettheme::secondaryText(), this);
        row->addWidget(m_glyph);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        // A long name gives up its middle, so every row's menu stands at the same place
        // inside the sheet.
        m_name = new kit::ElidedLabel(draft.name, Qt::ElideMiddle, this);
        m_name->setFont(kit::fonts::themeFont(11.5, QFont::Medium));
        m_name->setColor(sheettheme::strongSecondary());
        m_name->setFullTextTip(kit::ElidedLabel::FullTextTip::WhenCut);
        m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_name->setObjectName(QStringLiteral("addProduct.draftName"));
        texts->addWidget(m_name);
        m_path = new LeftElidedLabel(9.5, sheettheme::secondaryText(), this);
        m_path->setObjectName(QStringLiteral("addProduct.draftPath"));
        texts->addWidget(m_path);
        // The stretch hands the texts all spare width. Both labels ignore their own width hint and
        // rely on it.
        row->addLayout(texts, 1);
        row->addSpacing(6);
        m_access = new QComboBox(this);
        m_access->setObjectName(QStringLiteral("addProduct.access"));
        // At least the usual width, and never narrower than its longest entry in any language.
        m_access->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_access->setMinimumWidth(108);
        // Each entry carries its access value as data, which the signal below reads back. display
        // picks entries by position, though, so this one must stay first and the next second.
        m_access->addItem(uiText("Can edit"), static_cast<int>(ResourceAccess::Workspace));
        m_access->addItem(uiText("Ask before editing"), static_cast<int>(ResourceAccess::Source));
        // Heard by whose access it sets, its choice as its value.
        m_access->setAccessibleName(uiText("Access to %@", {draft.name}));
        kit::nameByLabel(m_access);
        // `activated` fires for the user's choice only, not for setCurrentIndex, so display can
        // set the entry without sending accessChosen back.
        connect(m_access, &QComboBox::activated, this, [this](int index) {
            emit accessChosen(m_id, static_cast<ResourceAccess>(m_access->itemData(index).toInt()));
        });
        row->addWidget(m_access);
        m_remove = new kit::IconButton(kit::Symbol::XMark, 22, 9, sheettheme::strongSecondary(), this);
        m_remove->setObjectName(QStringLiteral("addProduct.remove"));
        m_remove->setAccessibleName(uiText("Remove"));
        // The row only asks; it neither hides nor deletes itself.
        connect(m_remove, &QAbstractButton::clicked, this, [this] { emit removeClicked(m_id); });
        row->addWidget(m_remove);
        // Needs every child widget above, so it stays at the end.
        display(draft);
    }

    // Updates the row in place. The id is left alone, so the draft passed must be the one the row
    // was made for.
    void display(const DraftResource& draft)
    {
        m_glyph->setKind(glyphFor(draft.kind));
        m_name->setText(draft.name);
        m_path->setText(displayPath(draft.path));
        m_access->setCurrentIndex(draft.access == ResourceAccess::Workspace ? 0 : 1);
    }

    // The one tilde rule: only the home folder itself or a path inside it.
    [[nodiscard]] static QString displayPath(const QString& path) { return FilePaths::tildePath(path, QDir::homePath()); }

signals:
    void removeClicked(const QUuid& id);
    void accessChosen(const QUuid& id, ResourceAccess access);

private:
    QUuid m_id;
    SheetGlyph* m_glyph;
    kit::ElidedLabel* m_name;
    LeftElidedLabel* m_path;
    QComboBox* m_access;
    kit::IconButton* m_remove;
};

} // namespace sheetparts

} // namespace orvane
