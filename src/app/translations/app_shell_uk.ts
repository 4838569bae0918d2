<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Checking for updates…</source>
        <translation>Перевірка оновлень…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Перевірити оновлення…</translation>
    </message>
    <message>
        <source>No product yet.</source>
        <translation>Ще немає продукту.</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Налаштування…</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Quit Orvane</source>
        <translation>Вийти з Orvane</translation>
    </message>
    <message>
        <source>New Product…</source>
        <translation>Новий продукт…</translation>
    </message>
    <message>
        <source>New Chat</source>
        <translation>Новий чат</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Знайти…</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Знайти наступне</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Знайти попереднє</translation>
    </message>
    <message>
        <source>Go to…</source>
        <translation>Перейти до…</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>Product Details</source>
        <translation>Відомості про продукт</translation>
    </message>
    <message>
        <source>Switch Appearance</source>
        <translation>Змінити вигляд</translation>
    </message>
    <message>
        <source>All Products</source>
        <translation>Усі продукти</translation>
    </message>
    <message>
        <source>Skills</source>
        <translation>Навички</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>Автоматизації</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперед</translation>
    </message>
    <message>
        <source>Check Readiness…</source>
        <translation>Перевірити готовність…</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редагування</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вигляд</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Довідка</translation>
    </message>
    <message>
        <source>Archived</source>
        <translation>В архіві</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Звіт</translation>
    </message>
    <message numerus="yes">
        <source>%lld resources</source>
        <translation>
            <numerusform>%lld ресурс</numerusform>
            <numerusform>%lld ресурси</numerusform>
            <numerusform>%lld ресурсів</numerusform>
        </translation>
    </message>
</context>
</TS>
