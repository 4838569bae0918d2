// A request head as a phone's browser (or anyone on the network) sends it: parsed, then
// routed against a shared folder, so the Host rule, the path decoder and the resolver all run.
#include "share/ShareServer.h"
#include "share/ShareSnapshot.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static ShareSnapshot snapshot;
    static bool prepared = [] {
        QDir(folder.path()).mkpath(QStringLiteral("site/assets"));
        for (const char* name : {"site/index.html", "site/assets/app.js", "site/notes.md"}) {
            QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("0123456789");
        }
        ShareLink site;
        site.token = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA");
        site.root = QDir(folder.path()).filePath(QStringLiteral("site"));
        site.entry = QStringLiteral("index.html");
        site.scope = ShareLink::Scope::Site;
        ShareLink file = site;
        file.token = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBB");
        file.entry = QStringLiteral("notes.md");
        file.scope = ShareLink::Scope::File;
        snapshot.replaceLinks({site, file});
        snapshot.setNameSource([] { return QSet<QString>{QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}; });
        return true;
    }();
    (void)prepared;
    const QByteArray head(reinterpret_cast<const char*>(data), qsizetype(size));
    const ShareServer::Response response = ShareServer::respond(head, snapshot, 47292);
    (void)ShareServer::headBytes(response);
    return 0;
}
