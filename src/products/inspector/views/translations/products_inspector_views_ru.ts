<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Project context</source>
        <translation>Контекст проекта</translation>
    </message>
    <message>
        <source>Add a resource</source>
        <translation>Добавить ресурс</translation>
    </message>
    <message>
        <source>Nothing connected yet. Add a folder, a repository or a site.</source>
        <translation>Пока ничего не подключено. Добавьте папку, репозиторий или сайт.</translation>
    </message>
    <message>
        <source>Primary</source>
        <translation>Основной</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Доступ</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Показать в Файлах</translation>
    </message>
    <message>
        <source>Open in editor</source>
        <translation>Открыть в редакторе</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Could not look through all of it, so there may be more.</source>
        <translation>Не удалось просмотреть всё, поэтому их может быть больше.</translation>
    </message>
    <message>
        <source>Connect them separately</source>
        <translation>Подключить по отдельности</translation>
    </message>
    <message>
        <source>The folder stays on disk, untouched.</source>
        <translation>Папка остаётся на диске нетронутой.</translation>
    </message>
</context>
</TS>
