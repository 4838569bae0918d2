/*
 * Checks the two halves of opening a report: open, which puts a local file into the model's viewer
 * or posts an error toast, and allowed, which decides whether a path may be opened given a list of
 * root folders. The cases use real temporary files, folders and links, because both answers depend
 * on what is on the disk.
 */
#include "SessionsTestSupport.h"

#include "chat/sessions/ReportOpening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ReportOpening, OpenShowsAFileOrSaysItIsMissing)
{
    SessionsFixture f{QStringLiteral("report-open")};
    const QString folder = makeTempDir(QStringLiteral("stop-report"));
    const QString path = folder + QStringLiteral("/report.html");
    writeFile(path, "<html></html>");
    ReportOpening::open(f.model, path, QStringLiteral("Report"));
    ASSERT_TRUE(f.model.reportViewer());
    EXPECT_EQ(*f.model.reportViewer(),
              (ReportViewer{std::nullopt, std::nullopt, QStringLiteral("Report"), QUrl::fromLocalFile(path), false}));

    QFile::remove(path);
    ReportOpening::open(f.model, path, QStringLiteral("Other"));
    // The viewer keeps the first report, so a failed open changes nothing but the toasts.
    EXPECT_EQ(f.model.reportViewer()->title, QStringLiteral("Report"));
    ASSERT_EQ(f.model.toasts().size(), 1);
    EXPECT_EQ(f.model.toasts().front().text, QStringLiteral("The report file is missing."));
    EXPECT_EQ(f.model.toasts().front().kind, ToastMessage::Kind::Error);

    // A folder is no page: the same notice, the viewer left as it was.
    f.model.dismissToast(f.model.toasts().front().id);
    ReportOpening::open(f.model, folder, QStringLiteral("Folder"));
    EXPECT_EQ(f.model.reportViewer()->title, QStringLiteral("Report"));
    // The earlier toast was dismissed, so this single one comes from opening the folder.
    ASSERT_EQ(f.model.toasts().size(), 1);
    EXPECT_EQ(f.model.toasts().front().text, QStringLiteral("The report file is missing."));
}

TEST(ReportOpening, ReportsOpenOnlyAsFilesInsideTheirRoots)
{
    const QString root = test::makeTempDir(QStringLiteral("palette-reports"));
    const QString outside = test::makeTempDir(QStringLiteral("palette-reports-outside"));
    test::writeFile(root + "/report.html", "<p>ok</p>");
    test::writeFile(outside + "/secret.html", "x");
    // A folder with a page's name, so a check of the ending alone would wrongly accept it.
    QDir().mkpath(root + "/folder.html");
    // The link's own path lies inside the root; only resolving it shows the target outside.
    ASSERT_TRUE(QFile::link(outside + "/secret.html", root + "/link.html"));
    EXPECT_TRUE(ReportOpening::allowed(root + "/report.html", {root}));
    // The path with "/../" begins with the root's text yet leaves it, and the bare "report.html"
    // is relative.
    for (const QString& path : {outside + "/secret.html", root + "/link.html", root + "/folder.html", root + "/gone.html",
                                root + "/../" + QFileInfo(outside).fileName() + "/secret.html", QStringLiteral("report.html")})
        EXPECT_FALSE(ReportOpening::allowed(path, {root})) << qPrintable(path);
    // With no roots nothing is allowed, not even an existing file.
    EXPECT_FALSE(ReportOpening::allowed(root + "/report.html", {}));
}

} // namespace
} // namespace orvane::test
