<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Project context</source>
        <translation>Контекст проєкту</translation>
    </message>
    <message>
        <source>Add a resource</source>
        <translation>Додати ресурс</translation>
    </message>
    <message>
        <source>Nothing connected yet. Add a folder, a repository or a site.</source>
        <translation>Ще нічого не під’єднано. Додайте теку, репозиторій або сайт.</translation>
    </message>
    <message>
        <source>Primary</source>
        <translation>Основний</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Доступ</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Показати у Файлах</translation>
    </message>
    <message>
        <source>Open in editor</source>
        <translation>Відкрити в редакторі</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Від’єднати</translation>
    </message>
    <message>
        <source>Could not look through all of it, so there may be more.</source>
        <translation>Не вдалося переглянути все, тож їх може бути більше.</translation>
    </message>
    <message>
        <source>Connect them separately</source>
        <translation>Під’єднати окремо</translation>
    </message>
    <message>
        <source>The folder stays on disk, untouched.</source>
        <translation>Тека залишається на диску недоторканою.</translation>
    </message>
</context>
</TS>
