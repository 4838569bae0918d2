#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

#include <functional>
#include <set>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

struct WidgetsRun {
    int exitCode = -1;
    QString errors;
};

// orvane-widgets in a home of its own, offscreen, in English.
class WidgetsProgram : public ::testing::Test {
protected:
    QTemporaryDir home;

    QString weekPath() const { return home.filePath(u"data/group.orvane.week/week.json"_s); }
    QString out(const QString& name) const { return home.filePath(name); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"LANG"_s, u"en_US.UTF-8"_s);
        env.insert(u"LC_ALL"_s, u"en_US.UTF-8"_s);
        return env;
    }

    // What a run adds to the environment (an empty value takes the name out).
    std::vector<std::pair<QString, QString>> extraEnvironment;

    WidgetsRun run(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = environment();
        for (const auto& [name, value] : extraEnvironment) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVANE_WIDGETS_PROGRAM), args);
        WidgetsRun r;
        if (!p.waitForStarted(30000) || !p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.errors = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The sample week, made a minute ago so that it is not stale, changed by `edit`.
    void placeWeek(const std::function<void(QJsonObject&)>& edit = {}) const
    {
        QFile sample(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/widgets/fixtures/week-en.json"_s);
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        QJsonObject week = QJsonDocument::fromJson(sample.readAll()).object();
        ASSERT_FALSE(week.isEmpty());
        week[u"generatedMs"_s] = double(QDateTime::currentMSecsSinceEpoch() - 60000);
        if (edit)
            edit(week);
        placeBytes(QJsonDocument(week).toJson(QJsonDocument::Compact));
    }
    void placeBytes(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(weekPath()).path()));
        QSaveFile f(weekPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        ASSERT_TRUE(f.commit());
    }

    QImage rendered(const QString& kind, const QString& family, bool dark = false, const QString& name = u"face.png"_s)
    {
        QStringList args{u"--render"_s, kind, family, out(name)};
        if (dark)
            args << u"--dark"_s;
        const WidgetsRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        return QImage(out(name));
    }
};

std::size_t colourCount(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST_F(WidgetsProgram, RendersEachFamilyAtItsSizeNotBlankAndDarkDiffersFromLight)
{
    placeWeek();
    const struct {
        const char* kind;
        const char* family;
        QSize pixels;
    } cases[] = {
        {"autonomy", "small", QSize(170, 170) * 2},
        {"receipt", "medium", QSize(364, 170) * 2},
        {"now", "large", QSize(364, 382) * 2},
        {"week", "large", QSize(364, 382) * 2},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromLatin1(c.kind), family = QString::fromLatin1(c.family);
        const QImage light = rendered(kind, family, false, kind + u"-light.png"_s);
        const QImage dark = rendered(kind, family, true, kind + u"-dark.png"_s);
        ASSERT_FALSE(light.isNull()) << c.kind;
        ASSERT_FALSE(dark.isNull()) << c.kind;
        EXPECT_EQ(light.size(), c.pixels) << c.kind << " " << c.family;
        EXPECT_EQ(dark.size(), c.pixels) << c.kind << " " << c.family;
        EXPECT_GT(colourCount(light), 8u) << c.kind << " is drawn";
        EXPECT_NE(light.convertToFormat(QImage::Format_ARGB32), dark.convertToFormat(QImage::Format_ARGB32)) << c.kind;
    }
}

// A face's clock speaks the first interface language the program knows (LANGUAGE, which the
// application sets to its own when it starts the widgets), whatever the locale of the system's
// numbers: with an English system and a Ukrainian interface it is drawn as on a Ukrainian
// system, not as in English.
TEST_F(WidgetsProgram, TheClockSpeaksTheInterfaceLanguage)
{
    placeWeek();
    const auto face = [this](std::vector<std::pair<QString, QString>> env, const QString& name) {
        extraEnvironment = std::move(env);
        const QImage image = rendered(u"receipt"_s, u"medium"_s, false, name);
        extraEnvironment.clear();
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage english = face({{u"LANGUAGE"_s, u"en"_s}}, u"english.png"_s);
    const QImage ukrainianInterface = face({{u"LANGUAGE"_s, u"uk"_s}}, u"uk-interface.png"_s);
    const QImage ukrainianSystem = face({{u"LANGUAGE"_s, QString()}, {u"LANG"_s, u"uk_UA.UTF-8"_s}, {u"LC_ALL"_s, u"uk_UA.UTF-8"_s}},
                                        u"uk-system.png"_s);
    // A first language the application has no interface in is passed over, as the application
    // passes it over for its own.
    const QImage afterKorean = face({{u"LANGUAGE"_s, u"ko:uk"_s}}, u"ko-uk.png"_s);
    ASSERT_FALSE(english.isNull());
    EXPECT_FALSE(english == ukrainianInterface) << "the clock of an English face is not a Ukrainian one";
    EXPECT_TRUE(ukrainianInterface == ukrainianSystem) << "a Ukrainian interface draws the Ukrainian clock";
    EXPECT_TRUE(afterKorean == ukrainianSystem) << "the first language the application speaks";
}

// A file that is not a sound week draws exactly what a missing file draws: the empty face,
// never the figures it still holds.
TEST_F(WidgetsProgram, AWeekFileThatIsNotSoundDrawsTheEmptyFace)
{
    const QImage missing = rendered(u"autonomy"_s, u"medium"_s, false, u"missing.png"_s);
    ASSERT_FALSE(missing.isNull());
    placeWeek();
    const QImage sound = rendered(u"autonomy"_s, u"medium"_s, false, u"sound.png"_s);
    ASSERT_NE(sound, missing) << "the sample week draws its figures";

    const struct {
        const char* name;
        std::function<void(QJsonObject&)> edit;
    } bad[] = {
        {"version 0", [](QJsonObject& w) { w[u"v"_s] = 0; }},
        {"six days", [](QJsonObject& w) { QJsonArray d = w[u"days"_s].toArray(); d.removeLast(); w[u"days"_s] = d; }},
        {"null autonomy", [](QJsonObject& w) { w[u"autonomy"_s] = QJsonValue::Null; }},
        {"missing words", [](QJsonObject& w) { w.remove(u"words"_s); }},
        {"text generatedMs", [](QJsonObject& w) { w[u"generatedMs"_s] = u"1767000000000"_s; }},
    };
    for (const auto& b : bad) {
        placeWeek(b.edit);
        EXPECT_EQ(rendered(u"autonomy"_s, u"medium"_s, false, u"bad.png"_s), missing) << b.name;
    }
    for (const QByteArray& bytes : {QByteArray("{\"v\":1,"), QByteArray("[]"), QByteArray("\xff\xfe")}) {
        placeBytes(bytes);
        EXPECT_EQ(rendered(u"autonomy"_s, u"medium"_s, false, u"bad.png"_s), missing) << bytes.toStdString();
    }
    // The file is only read: what the application wrote is still there.
    EXPECT_EQ(QFile(weekPath()).size(), 2);
}

// The kinds as the README and the placements file name them, short or whole, draw what the
// face's own name draws.
TEST_F(WidgetsProgram, RendersTheKindsByTheNamesThePlacementsFileUses)
{
    placeWeek();
    const struct {
        const char* whole;
        const char* shortName;
        const char* face;
        const char* family;
    } cases[] = {
        {"orvane.week.now", "now", "now", "medium"},
        {"orvane.week.glance", "glance", "week", "large"},
        {"orvane.week.receipt", "receipt", "receipt", "small"},
    };
    for (const auto& c : cases) {
        const QString family = QString::fromLatin1(c.family);
        const QImage byFace = rendered(QString::fromLatin1(c.face), family, false, u"face.png"_s);
        ASSERT_FALSE(byFace.isNull()) << c.face;
        EXPECT_EQ(rendered(QString::fromLatin1(c.whole), family, false, u"whole.png"_s), byFace) << c.whole;
        EXPECT_EQ(rendered(QString::fromLatin1(c.shortName), family, false, u"short.png"_s), byFace) << c.shortName;
    }
}

TEST_F(WidgetsProgram, BadArgumentsAreRefusedWithAClearErrorAndWriteNothing)
{
    placeWeek();
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{u"--render"_s, u"orvane.week.nothing"_s, u"large"_s}, "unknown kind \"orvane.week.nothing\""},
        {{u"--render"_s, u"orvane.week."_s, u"large"_s}, "unknown kind \"orvane.week.\""},
        {{u"--render"_s, u""_s, u"large"_s}, "unknown kind \"\""},
        {{u"--render"_s, u"now"_s, u"huge"_s}, "unknown family \"huge\""},
        {{u"--render"_s, u"week"_s, u"small"_s}, "not offered at small"},
        {{u"--render"_s, u"rhythm"_s, u"large"_s}, "not offered at large"},
        {{u"--render"_s, u"now"_s, u"small"_s, u"--scale"_s, u"9"_s}, "--scale takes a number from 1 to 4"},
        {{u"--render"_s, u"now"_s, u"small"_s, u"--scale"_s, u"nan"_s}, "--scale takes a number from 1 to 4"},
        {{u"--pick"_s}, "--pick takes no other arguments"},
    };
    for (const auto& c : cases) {
        const QString target = out(u"refused.png"_s);
        const WidgetsRun r = run(QStringList(c.args) << target);
        EXPECT_NE(r.exitCode, 0) << c.says;
        EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.says))) << r.errors.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << c.says;
    }
    const WidgetsRun tooFew = run({u"--render"_s, u"now"_s, u"small"_s});
    EXPECT_NE(tooFew.exitCode, 0);
    EXPECT_TRUE(tooFew.errors.contains(u"--render takes KIND FAMILY OUT.png"_s)) << tooFew.errors.toStdString();

    const WidgetsRun unwritable = run({u"--render"_s, u"now"_s, u"small"_s, home.filePath(u"no/such/folder/x.png"_s)});
    EXPECT_NE(unwritable.exitCode, 0);
    EXPECT_TRUE(unwritable.errors.contains(u"cannot write"_s)) << unwritable.errors.toStdString();
}

// Whether the process has a handler of its own for `signal` (it catches it), from /proc.
bool catches(qint64 pid, int signal)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST_F(WidgetsProgram, WithoutPlacementsItSaysWhereToListThem)
{
    const WidgetsRun none = run({});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.errors.contains(u"no widgets placed; list them in "_s + home.filePath(u"config/orvane/widgets.json"_s)))
        << none.errors.toStdString();

    ASSERT_TRUE(QDir().mkpath(home.filePath(u"config/orvane"_s)));
    QFile placements(home.filePath(u"config/orvane/widgets.json"_s));
    ASSERT_TRUE(placements.open(QIODevice::WriteOnly));
    const QByteArray listed = R"({"widgets": [{"kind": "orvane.week.glance", "family": "small", "x": 0, "y": 0}]})";
    placements.write(listed);
    placements.close();
    const WidgetsRun refused = run({});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(u"widget 1: orvane.week.glance is not offered at this family"_s))
        << refused.errors.toStdString();
    ASSERT_TRUE(placements.open(QIODevice::ReadOnly));
    EXPECT_EQ(placements.readAll(), listed) << "the placements file is only read";
}

TEST_F(WidgetsProgram, PlacedWidgetsEndCleanlyOnATerminationSignal)
{
    placeWeek();
    ASSERT_TRUE(QDir().mkpath(home.filePath(u"config/orvane"_s)));
    QFile placements(home.filePath(u"config/orvane/widgets.json"_s));
    ASSERT_TRUE(placements.open(QIODevice::WriteOnly));
    placements.write(R"({"widgets": [{"kind": "orvane.week.now", "family": "medium", "x": 0, "y": 0}]})");
    placements.close();

    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral(ORVANE_WIDGETS_PROGRAM), QStringList{});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(waitFor("the handler of SIGTERM", [&] { return catches(p.processId(), SIGTERM); }))
        << p.readAllStandardError().toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST_F(WidgetsProgram, OneCopyPlacesTheWidgetsAndAnotherLeavesAtOnce)
{
    placeWeek();
    ASSERT_TRUE(QDir().mkpath(home.filePath(u"config/orvane"_s)));
    QFile placements(home.filePath(u"config/orvane/widgets.json"_s));
    ASSERT_TRUE(placements.open(QIODevice::WriteOnly));
    placements.write(R"({"widgets": [{"kind": "orvane.week.now", "family": "small", "x": 0, "y": 0}]})");
    placements.close();

    const auto startCopy = [this](QProcess& p) {
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(ORVANE_WIDGETS_PROGRAM), QStringList{});
        return p.waitForStarted(30000) && waitFor("the handler of SIGTERM", [&] { return catches(p.processId(), SIGTERM); });
    };
    QProcess first;
    ASSERT_TRUE(startCopy(first)) << first.readAllStandardError().toStdString();
    // Started by the session and again by the application: the second one leaves.
    const WidgetsRun second = run({});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.errors.contains(u"already running"_s)) << second.errors.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000));
    // Once it has gone, the next copy places the widgets.
    QProcess third;
    ASSERT_TRUE(startCopy(third)) << third.readAllStandardError().toStdString();
    third.terminate();
    ASSERT_TRUE(third.waitForFinished(60000));
    EXPECT_EQ(third.exitCode(), 0);
}

// Without a display the program says why in one line and leaves with 2, as the application
// does, whatever it was asked to do on screen; help and the version need no display at all.
TEST_F(WidgetsProgram, WithoutADisplayItSaysWhyAndHelpAndVersionStillAnswer)
{
    placeWeek();
    QProcessEnvironment env = environment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const auto runBare = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVANE_WIDGETS_PROGRAM), args);
        EXPECT_TRUE(p.waitForStarted(30000));
        EXPECT_TRUE(p.waitForFinished(120000));
        struct {
            QProcess::ExitStatus status;
            int code;
            QString out;
            QString errors;
        } r{p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
        return r;
    };
    const QStringList onScreen[] = {{}, {u"--pick"_s}, {u"--render"_s, u"now"_s, u"small"_s, out(u"face.png"_s)}};
    for (const QStringList& args : onScreen) {
        const auto r = runBare(args);
        const std::string what = args.join(u' ').toStdString();
        ASSERT_EQ(r.status, QProcess::NormalExit) << what << ": " << r.errors.toStdString();
        EXPECT_EQ(r.code, 2) << what;
        EXPECT_EQ(r.errors,
                  u"orvane-widgets: no graphical display: DISPLAY and WAYLAND_DISPLAY are not set (run it in a desktop "
                  "session, or under Xvfb)\n"_s)
            << what;
    }
    const auto help = runBare({u"--help"_s});
    ASSERT_EQ(help.status, QProcess::NormalExit) << help.errors.toStdString();
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(u"Usage: orvane-widgets [options]"_s)) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(u"--render"_s) && help.out.contains(u"--pick"_s)) << help.out.toStdString();
    const auto version = runBare({u"--version"_s});
    ASSERT_EQ(version.status, QProcess::NormalExit) << version.errors.toStdString();
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(QRegularExpression(u"^orvane-widgets \\d+\\.\\d+\\.\\d+\\n$"_s).match(version.out).hasMatch())
        << version.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out(u"face.png"_s)));
}

} // namespace
} // namespace orvane::test
