#include "FakeTools.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QUuid>

namespace orvane::test {

FakeTools::FakeTools()
    : m_folder(makeTempDir(QStringLiteral("tools-") + QUuid::createUuid().toString(QUuid::Id128)))
{
    for (const char* basic : {"env", "sleep", "cat", "pwd", "ls"})
        link(QString::fromLatin1(basic));
}

void FakeTools::add(const QString& name, const QString& body)
{
    const QString file = path(name);
    writeFile(file, (QStringLiteral("#!/bin/sh\n") + body + QLatin1Char('\n')).toUtf8());
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

void FakeTools::link(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (!found.isEmpty())
        QFile::link(found, path(name));
}

} // namespace orvane::test
