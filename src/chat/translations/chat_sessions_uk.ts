<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Claude Code is not signed in on this Mac, so this was not sent. Sign in and send it again.</source>
        <translation>Claude Code не ввійшов в обліковий запис на цьому комп’ютері, тож це не надіслано. Увійдіть і надішліть знову.</translation>
    </message>
    <message>
        <source>Claude Code closed after its question at start was answered, so this was not sent. Send it again and the question will come back.</source>
        <translation>Claude Code закрився після відповіді на його питання під час запуску, тож це не надіслано. Надішліть знову — і питання повернеться.</translation>
    </message>
    <message>
        <source>%@ is not installed on this Mac, so this was not sent. Orvane needs it to run a chat.</source>
        <translation>%@ не встановлено на цьому комп’ютері, тож це не надіслано. Orvane потрібен він, щоб вести чат.</translation>
    </message>
    <message>
        <source>Corvathane did not start.</source>
        <translation>Corvathane не запустився.</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустити зараз</translation>
    </message>
    <message>
        <source>Could not stop the current answer.</source>
        <translation>Не вдалося зупинити поточну відповідь.</translation>
    </message>
    <message>
        <source>The report file is missing.</source>
        <translation>Файлу звіту немає.</translation>
    </message>
    <message>
        <source>Claude Code was told not to use the API key in its environment, so this was not sent. Let it use the key and send it again.</source>
        <translation>Claude Code сказали не використовувати API-ключ із його середовища, тож це не надіслано. Дозвольте йому використати ключ і надішліть знову.</translation>
    </message>
</context>
</TS>
