<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>“%@” was not listed completely, so its repositories were not connected. Try again later.</source>
        <translation>Теку «%@» переглянуто не повністю, тож її репозиторії не під’єднано. Спробуйте пізніше.</translation>
    </message>
    <message>
        <source>No repositories were found in “%@”, so it stays connected as it is.</source>
        <translation>У «%@» не знайдено жодного репозиторію, тож вона лишається під’єднаною як є.</translation>
    </message>
    <message>
        <source>A chat is still working in “%@”. Connect its repositories once that work has finished.</source>
        <translation>У «%@» ще працює чат. Під’єднайте її репозиторії, коли ця робота завершиться.</translation>
    </message>
</context>
</TS>
