<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Claude asked to be signed in again, so there is nothing to explain yet. A login happens in a terminal: claude auth login</source>
        <translation>Claude попросив увійти знову, тож пояснювати поки нічого. Вхід виконується в терміналі: claude auth login</translation>
    </message>
    <message>
        <source>Claude did not answer. It is either signed out or out of quota — Settings → Diagnostics says which.</source>
        <translation>Claude не відповів. Або вхід закінчився, або вичерпано квоту — Вигляд ▸ Перевірити готовність… покаже, що саме.</translation>
    </message>
    <message>
        <source>A short read-only explanation of this result, in plain words. It changes nothing and does not interrupt the work.</source>
        <translation>Коротке пояснення цього результату простими словами, лише для читання. Воно нічого не змінює і не перериває роботу.</translation>
    </message>
    <message>
        <source>A short read-only explanation of this result, written through the background you set in Settings. It changes nothing and does not interrupt the work.</source>
        <translation>Коротке пояснення цього результату, лише для читання, написане через досвід, який ви вказали в Налаштуваннях. Воно нічого не змінює і не перериває роботу.</translation>
    </message>
    <message>
        <source>In plain words.</source>
        <translation>Простими словами.</translation>
    </message>
    <message>
        <source>Through what you already know: %@</source>
        <translation>Через те, що ви вже знаєте: %@</translation>
    </message>
    <message>
        <source>There is nothing readable in this result yet.</source>
        <translation>У цьому результаті ще немає нічого, що можна прочитати.</translation>
    </message>
</context>
</TS>
