#pragma once

#include "week/WeekPresenter.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace orvane::test::weekfaces {

inline const QTimeZone& kyiv()
{
    static const QTimeZone zone("Europe/Kyiv");
    return zone;
}

// Wednesday 23 December 2026, day 2 of its week, which began on Monday the 21st.
inline QDateTime wednesdayNoon()
{
    return QDateTime(QDate(2026, 12, 23), QTime(12, 0), kyiv());
}

// A presenter of the empty week around the instant, in the language and zone given.
inline WeekPresenter presenterIn(const char* language, const QDateTime& now = wednesdayNoon(),
                                 const QTimeZone& zone = kyiv())
{
    WeekPresenter p;
    p.raw = WeekRaw::empty(now, zone);
    p.now = now;
    p.locale = QLocale(QString::fromLatin1(language));
    p.calendar = zone;
    return p;
}

// The week area's table of one language installed for as long as it lives, as the
// application installs it.
class WeekTable final {
public:
    explicit WeekTable(const char* language)
    {
        const QString path = QStringLiteral(":/i18n/week_%1.qm").arg(QString::fromLatin1(language));
        EXPECT_TRUE(m_translator.load(path)) << path.toStdString();
        QCoreApplication::installTranslator(&m_translator);
    }
    ~WeekTable() { QCoreApplication::removeTranslator(&m_translator); }
    WeekTable(const WeekTable&) = delete;
    WeekTable& operator=(const WeekTable&) = delete;

private:
    QTranslator m_translator;
};

inline std::string str(const QString& s)
{
    return s.toStdString();
}

inline QString u16(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace orvane::test::weekfaces
