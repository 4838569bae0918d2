<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Веб-сайт</translation>
    </message>
    <message>
        <source>Integration</source>
        <translation>Интеграция</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можно редактировать</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Спрашивать перед редактированием</translation>
    </message>
    <message>
        <source>This was already handled on your computer.</source>
        <translation>Это уже сделано на вашем компьютере.</translation>
    </message>
    <message>
        <source>Let agents edit “%@” without asking first?</source>
        <translation>Разрешить агентам редактировать «%@», не спрашивая сначала?</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Everything done so far</source>
        <translation>Всё, что сделано до сих пор</translation>
    </message>
    <message>
        <source>Questions for you</source>
        <translation>Вопросы к вам</translation>
    </message>
    <message>
        <source>Latest report</source>
        <translation>Последний отчёт</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>Open the questions</source>
        <translation>Открыть вопросы</translation>
    </message>
    <message>
        <source>Create report</source>
        <translation>Создать отчёт</translation>
    </message>
    <message>
        <source>It will be saved in the project’s artifacts folder and ignored by Git.</source>
        <translation>Он будет сохранён в папке артефактов проекта, и Git не будет его отслеживать.</translation>
    </message>
</context>
</TS>
