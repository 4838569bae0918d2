<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld finished</source>
        <translation>
            <numerusform>%lld завершене</numerusform>
            <numerusform>%lld завершені</numerusform>
            <numerusform>%lld завершених</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld ready to read</source>
        <translation>
            <numerusform>%lld готовий до читання</numerusform>
            <numerusform>%lld готові до читання</numerusform>
            <numerusform>%lld готових до читання</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld resources</source>
        <translation>
            <numerusform>%lld ресурс</numerusform>
            <numerusform>%lld ресурси</numerusform>
            <numerusform>%lld ресурсів</numerusform>
        </translation>
    </message>
    <message>
        <source>A product is whatever you actually ship — an app, a site, a backend, or all three at once. Connect the folders and Orvane will work out the rest.</source>
        <translation>Продукт — це те, що ви насправді випускаєте: застосунок, сайт, бекенд або все це разом. Під’єднайте теки, а решту Orvane з’ясує сам.</translation>
    </message>
    <message>
        <source>Add a product</source>
        <translation>Додати продукт</translation>
    </message>
    <message>
        <source>Add your first product</source>
        <translation>Додати перший продукт</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Без роботи</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>Nothing connected yet</source>
        <translation>Ще нічого не під’єднано</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Виконано частково</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message>
        <source>Pick a product to open its Corvathane chats.</source>
        <translation>Виберіть продукт, щоб відкрити його чати Corvathane.</translation>
    </message>
    <message>
        <source>Pin to top</source>
        <translation>Закріпити вгорі</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Заплановано</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>Продукти</translation>
    </message>
    <message>
        <source>Remove product…</source>
        <translation>Видалити продукт…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Перейменувати…</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Звіт готовий</translation>
    </message>
    <message>
        <source>Reveal %@</source>
        <translation>Показати %@ у файловому менеджері</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Виконується</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Зупинено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Зупинено — варто поглянути</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Відкріпити</translation>
    </message>
</context>
</TS>
