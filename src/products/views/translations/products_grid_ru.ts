<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld finished</source>
        <translation>
            <numerusform>%lld завершена</numerusform>
            <numerusform>%lld завершены</numerusform>
            <numerusform>%lld завершено</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld ready to read</source>
        <translation>
            <numerusform>%lld готов к чтению</numerusform>
            <numerusform>%lld готовы к чтению</numerusform>
            <numerusform>%lld готовы к чтению</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld resources</source>
        <translation>
            <numerusform>%lld ресурс</numerusform>
            <numerusform>%lld ресурса</numerusform>
            <numerusform>%lld ресурсов</numerusform>
        </translation>
    </message>
    <message>
        <source>A product is whatever you actually ship — an app, a site, a backend, or all three at once. Connect the folders and Orvane will work out the rest.</source>
        <translation>Продукт — это то, что вы на самом деле выпускаете: приложение, сайт, бэкенд или всё сразу. Подключите папки, а остальное Orvane выяснит сам.</translation>
    </message>
    <message>
        <source>Add a product</source>
        <translation>Добавить продукт</translation>
    </message>
    <message>
        <source>Add your first product</source>
        <translation>Добавить первый продукт</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Без работы</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>Nothing connected yet</source>
        <translation>Пока ничего не подключено</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Выполнено частично</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Приостановлено</translation>
    </message>
    <message>
        <source>Pick a product to open its Corvathane chats.</source>
        <translation>Выберите продукт, чтобы открыть его чаты Corvathane.</translation>
    </message>
    <message>
        <source>Pin to top</source>
        <translation>Закрепить наверху</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Запланировано</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>Продукты</translation>
    </message>
    <message>
        <source>Remove product…</source>
        <translation>Удалить продукт…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Переименовать…</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Отчёт готов</translation>
    </message>
    <message>
        <source>Reveal %@</source>
        <translation>Показать %@ в файловом менеджере</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Остановлено — стоит взглянуть</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Открепить</translation>
    </message>
</context>
</TS>
