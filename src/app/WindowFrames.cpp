/*
 * Writes the main window's frame and split columns as strings of numbers and reads them back.
 * values() makes the strings for both save() and saveLater(), and restore() applies them.
 * dropOversizedSplitLayout() has to run before restore() to have an effect, since restore() does
 * not compare the columns with the window's width. Each reader gives up on the first field it
 * cannot read.
 */
#include "app/WindowFrames.h"

#include "base/Blanks.h"
#include "persistence/AppSettingsStore.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include <cmath>
#include <optional>

namespace orvane::app {

namespace {

// A whole field read as a C-locale number, nothing left over.
std::optional<double> number(const QString& field)
{
    // Blanks at either end are refused, so a caller trims where it expects them: in "0, 0, 220,
    // 800" each field after the first begins with one.
    if (field.isEmpty() || field.front().isSpace() || field.back().isSpace())
        return std::nullopt;
    // The C locale whatever the user's is (strtod would follow the process locale).
    QLocale c = QLocale::c();
    // Without this "1,200" would be read as 1200, as the C locale groups digits with a comma.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(field, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

bool WindowFrames::splitLayoutIsOversized(const QStringList& subviews, const QString& frame)
{
    if (subviews.size() < 2)
        return false;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList pieces = frame.split(whitespace, Qt::SkipEmptyParts);
    if (pieces.size() < 3)
        return false;
    const auto windowWidth = number(pieces.at(2));
    // The negated test also turns away NaN, which is not greater than 0 any more than it is below
    // it.
    if (!windowWidth || !(*windowWidth > 0))
        return false;
    double sum = 0;
    for (const QString& subview : subviews) {
        const QStringList fields = subview.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (fields.size() < 3)
            return false;
        const auto width = number(Blanks::trimmed(fields.at(2)));
        if (!width)
            return false;
        sum += *width;
    }
    // For a window 1200 wide, columns of 260 and 900 add up to 1160, 40 off, and stay; 260 and
    // 1400 are 460 off and count as oversized. A difference of exactly 80 stays.
    return std::abs(sum - *windowWidth) > kTolerance;
}

bool WindowFrames::dropOversizedSplitLayout(QSettings& store, bool underTestRunner)
{
    if (!splitLayoutToDrop(store, underTestRunner))
        return false;
    store.remove(kSplitKey);
    return true;
}

bool WindowFrames::splitLayoutToDrop(const QSettings& store, bool underTestRunner)
{
    if (underTestRunner)
        return false;
    // A missing key gives an invalid variant, which matches neither list type and ends here with
    // nothing to drop.
    const QVariant split = store.value(kSplitKey);
    if (split.typeId() != QMetaType::QStringList && split.typeId() != QMetaType::QVariantList)
        return false;
    QStringList subviews;
    for (const QVariant& item : split.toList()) {
        if (item.typeId() != QMetaType::QString)
            return false;
        subviews.append(item.toString());
    }
    const QVariant frame = store.value(kFrameKey);
    if (frame.typeId() != QMetaType::QString)
        return false;
    return splitLayoutIsOversized(subviews, frame.toString());
}

QVariantMap WindowFrames::values(const QWidget& window, const QSplitter* split)
{
    QVariantMap values;
    // For a maximised window normalGeometry() is the frame it returns to, so that one is saved and
    // not the size of the screen.
    const QRect frame = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    values.insert(kFrameKey, QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
    if (!split)
        return values;
    QStringList columns;
    for (int i = 0; i < split->count(); ++i) {
        const QRect column = split->widget(i)->geometry();
        columns.append(QStringLiteral("%1, %2, %3, %4").arg(column.x()).arg(column.y()).arg(column.width()).arg(column.height()));
    }
    values.insert(kSplitKey, columns);
    return values;
}

void WindowFrames::save(QSettings& store, const QWidget& window, const QSplitter* split)
{
    const QVariantMap saved = values(window, split);
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        store.setValue(it.key(), it.value());
}

// The geometry is read now and only the writing waits, so the window and the split need not
// outlive this call.
void WindowFrames::saveLater(const QWidget& window, const QSplitter* split)
{
    AppSettingsStore::setValuesLater(values(window, split));
}

void WindowFrames::restore(const QSettings& store, QWidget& window, QSplitter* split)
{
    const QStringList frame = store.value(kFrameKey).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (frame.size() >= 4) {
        bool ok[4] = {};
        const int x = frame.at(0).toInt(&ok[0]);
        const int y = frame.at(1).toInt(&ok[1]);
        const int w = frame.at(2).toInt(&ok[2]);
        const int h = frame.at(3).toInt(&ok[3]);
        // All four numbers must be readable and the size positive, or the window stays as it is. A
        // saved size below the window's minimum is raised to it.
        if (ok[0] && ok[1] && ok[2] && ok[3] && w > 0 && h > 0)
            window.setGeometry(x, y, std::max(w, window.minimumWidth()), std::max(h, window.minimumHeight()));
    }
    if (!split)
        return;
    const QStringList columns = store.value(kSplitKey).toStringList();
    // Covers a missing key too: it gives an empty list, which does not match a split that has
    // columns.
    if (columns.size() != split->count())
        return;
    QList<int> sizes;
    for (const QString& column : columns) {
        const QStringList fields = column.split(QLatin1Char(','));
        bool ok = false;
        const int width = fields.size() >= 3 ? Blanks::trimmed(fields.at(2)).toInt(&ok) : 0;
        if (!ok || width < 0)
            return;
        sizes.append(width);
    }
    // Reached only once every column has been read, so a bad last one cannot leave the split half
    // restored. A width of 0 is accepted, and QSplitter takes it as a collapsed column.
    split->setSizes(sizes);
}

} // namespace orvane::app
