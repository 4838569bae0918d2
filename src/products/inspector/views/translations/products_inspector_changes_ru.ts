<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld more files</source>
        <translation>
            <numerusform>ещё %lld файл</numerusform>
            <numerusform>ещё %lld файла</numerusform>
            <numerusform>ещё %lld файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Добавлено</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Изменён</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Удалено</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>Переименовано</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопировано</translation>
    </message>
    <message>
        <source>Untracked</source>
        <translation>Не отслеживается</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Конфликт</translation>
    </message>
    <message>
        <source>Type changed</source>
        <translation>Изменён тип</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Изменено</translation>
    </message>
    <message>
        <source>Project root</source>
        <translation>Корень проекта</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Loading diff…</source>
        <translation>Загрузка изменений…</translation>
    </message>
    <message>
        <source>No textual diff is available for this file.</source>
        <translation>Для этого файла нет текстовых изменений.</translation>
    </message>
    <message>
        <source>The diff is cut short: this is only its beginning. Open the file to see all of it.</source>
        <translation>Изменения обрезаны: это только их начало. Откройте файл, чтобы увидеть всё.</translation>
    </message>
</context>
</TS>
