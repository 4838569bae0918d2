<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Could not fetch from the remote; read what is on this computer.</source>
        <translation>Не удалось получить изменения из удалённого репозитория; прочитано то, что есть на этом компьютере.</translation>
    </message>
    <message>
        <source>Could not read the new commits; the next look tries again from the same place.</source>
        <translation>Не удалось прочитать новые коммиты; следующая проверка попробует снова с того же места.</translation>
    </message>
    <message>
        <source>Could not tell which branch to watch.</source>
        <translation>Не удалось определить, за какой веткой следить.</translation>
    </message>
    <message>
        <source>Orvane has no calendar to read: no folder of .ics files is set for it.</source>
        <translation>У Orvane нет календаря для чтения: не указана папка с файлами .ics.</translation>
    </message>
    <message>
        <source>The calendar did not answer in time; the next look tries again.</source>
        <translation>Календарь не ответил вовремя; следующая проверка попробует снова.</translation>
    </message>
    <message>
        <source>The folder %@ did not answer in time; the next look tries again.</source>
        <translation>Папка %@ не ответила вовремя; следующая проверка попробует снова.</translation>
    </message>
    <message>
        <source>The folder %@ is not there.</source>
        <translation>Папки %@ нет.</translation>
    </message>
    <message>
        <source>The folder cannot be read.</source>
        <translation>Папку невозможно прочитать.</translation>
    </message>
    <message>
        <source>The folder is not a git repository.</source>
        <translation>Эта папка не является git-репозиторием.</translation>
    </message>
    <message>
        <source>There is no branch “%@” to watch.</source>
        <translation>Нет ветки «%@», за которой можно следить.</translation>
    </message>
    <message>
        <source>This kind of watch is not available in this version of Orvane.</source>
        <translation>Этот вид наблюдения недоступен в этой версии Orvane.</translation>
    </message>
    <message>
        <source>git did not answer in time; the next look tries again.</source>
        <translation>git не ответил вовремя; следующая проверка попробует снова.</translation>
    </message>
</context>
</TS>
