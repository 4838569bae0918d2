/*
 * Builds a real folder tree on disk and three share records pointing into it, all in the
 * constructor, so a test only has to create the struct. Files go in first, then the links and
 * FIFOs, and last the records, which store paths and tokens. Links with a relative target resolve
 * inside the site, while those with an absolute target lead to a file beside it. Nothing here
 * opens the FIFOs for writing, so a plain blocking open for reading would hang on them.
 */
#pragma once

#include "share/ShareLink.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {

// A shared site with pages, hidden pieces, links in and out, a FIFO and files for ranges.
struct SharedTree {
    // Must stay declared before the two roots: members initialise in declaration order, and both
    // paths are built from this one.
    QString base = makeTempDir(QStringLiteral("share-server"));
    QString root = QDir::cleanPath(base + QStringLiteral("/site"));
    QString swappedRoot = QDir::cleanPath(base + QStringLiteral("/swapped"));
    ShareLink site;
    ShareLink file;
    ShareLink swapped;

    SharedTree()
    {
        // Creates the parent folders first, so nested paths such as assets/app.js need no separate
        // setup.
        const auto put = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).path());
            writeFile(path, bytes);
        };
        put(root + QStringLiteral("/index.html"), "<h1>home</h1>");
        put(root + QStringLiteral("/about.txt"), "about");
        put(root + QStringLiteral("/assets/app.js"), "app()");
        put(root + QStringLiteral("/onlyhtm/index.htm"), "htm");
        // The two index files differ in content, so a response body shows which one was picked.
        put(root + QStringLiteral("/both/index.html"), "html");
        put(root + QStringLiteral("/both/index.htm"), "htm");
        QDir().mkpath(root + QStringLiteral("/empty"));
        put(root + QStringLiteral("/.env"), "SECRET=1");
        put(root + QStringLiteral("/.git/config"), "[core]");
        put(root + QStringLiteral("/report final.pdf"), "%PDF");
        put(root + QStringLiteral("/PHOTO.JPG"), "jpg");
        put(root + QStringLiteral("/noext"), "x");
        // Each byte equals its offset, so a slice proves its own position: bytes 10 to 19 hold the
        // values 10 to 19.
        QByteArray hundred;
        for (int i = 0; i < 100; ++i)
            hundred.append(char(i));
        put(root + QStringLiteral("/hundred.bin"), hundred);
        put(root + QStringLiteral("/zero.bin"), {});
        // Sits next to the site root, not under it, so it is reachable from the site only through
        // a link.
        put(base + QStringLiteral("/secret.txt"), "ssh key");
        put(root + QStringLiteral("/notes.md"), "# Notes\n\nSee <b>this</b> & [that](https://example.org).\n");
        // A lone 0xE9 followed by a space is valid Latin-1 but not valid UTF-8.
        put(root + QStringLiteral("/latin1.md"), "caf\xe9 menu\n");
        // Past the size a page is rendered for; sparse, so it costs no disk.
        put(root + QStringLiteral("/big.md"), "# big\n");
        // Grows the 6-byte file to 3145728 bytes; the added part reads as zeros.
        if (::truncate(QFile::encodeName(root + QStringLiteral("/big.md")).constData(), 3 * 1024 * 1024) != 0)
            ::perror("truncate");
        ::symlink("about.txt", QFile::encodeName(root + QStringLiteral("/inside-link")).constData());
        ::symlink(QFile::encodeName(base + QStringLiteral("/secret.txt")).constData(),
                  QFile::encodeName(root + QStringLiteral("/outside-link")).constData());
        ::symlink("assets", QFile::encodeName(root + QStringLiteral("/linked-folder")).constData());
        ::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.bin")).constData(), 0600);
        ::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.md")).constData(), 0600);
        // An entry page swapped for a link after it was shared.
        QDir().mkpath(swappedRoot);
        ::symlink(QFile::encodeName(base + QStringLiteral("/secret.txt")).constData(),
                  QFile::encodeName(swappedRoot + QStringLiteral("/index.html")).constData());

        site.token = QStringLiteral("SiteSiteSiteSiteSite01");
        site.root = root;
        site.entry = QStringLiteral("index.html");
        site.scope = ShareLink::Scope::Site;
        site.title = QStringLiteral("site");
        site.createdAt = QDateTime::currentDateTimeUtc();
        // Copied only once site is complete, so root, title and creation time carry over.
        file = site;
        file.token = QStringLiteral("FileFileFileFileFile01");
        file.entry = QStringLiteral("about.txt");
        file.scope = ShareLink::Scope::File;
        // Keeps the index.html entry and Site scope; under the new root that entry is the link to
        // secret.txt.
        swapped = site;
        swapped.token = QStringLiteral("SwapSwapSwapSwapSwap01");
        swapped.root = swappedRoot;
    }
};

} // namespace orvane::test
