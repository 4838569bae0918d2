<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Could not fetch from the remote; read what is on this computer.</source>
        <translation>Не вдалося отримати зміни з віддаленого репозиторію; прочитано те, що є на цьому комп’ютері.</translation>
    </message>
    <message>
        <source>Could not read the new commits; the next look tries again from the same place.</source>
        <translation>Не вдалося прочитати нові коміти; наступна перевірка спробує знову з того самого місця.</translation>
    </message>
    <message>
        <source>Could not tell which branch to watch.</source>
        <translation>Не вдалося визначити, за якою гілкою стежити.</translation>
    </message>
    <message>
        <source>Orvane has no calendar to read: no folder of .ics files is set for it.</source>
        <translation>Orvane не має календаря для читання: не вказано теку з файлами .ics.</translation>
    </message>
    <message>
        <source>The calendar did not answer in time; the next look tries again.</source>
        <translation>Календар не відповів вчасно; наступна перевірка спробує знову.</translation>
    </message>
    <message>
        <source>The folder %@ did not answer in time; the next look tries again.</source>
        <translation>Тека %@ не відповіла вчасно; наступна перевірка спробує знову.</translation>
    </message>
    <message>
        <source>The folder %@ is not there.</source>
        <translation>Теки %@ немає.</translation>
    </message>
    <message>
        <source>The folder cannot be read.</source>
        <translation>Теку неможливо прочитати.</translation>
    </message>
    <message>
        <source>The folder is not a git repository.</source>
        <translation>Ця тека не є git-репозиторієм.</translation>
    </message>
    <message>
        <source>There is no branch “%@” to watch.</source>
        <translation>Немає гілки «%@», за якою можна стежити.</translation>
    </message>
    <message>
        <source>This kind of watch is not available in this version of Orvane.</source>
        <translation>Цей вид стеження недоступний у цій версії Orvane.</translation>
    </message>
    <message>
        <source>git did not answer in time; the next look tries again.</source>
        <translation>git не відповів вчасно; наступна перевірка спробує знову.</translation>
    </message>
</context>
</TS>
