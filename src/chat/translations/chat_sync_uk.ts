<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Your message from %@ reached the agent at %@.</source>
        <translation>Ваше повідомлення від %@ дійшло до агента о %@.</translation>
    </message>
    <message>
        <source>Claude's login has run out, so this was never answered. Sign in and send it again.</source>
        <translation>Вхід у Claude закінчився, тож на це так і не відповіли. Увійдіть і надішліть знову.</translation>
    </message>
    <message>
        <source>This chat does not have a resumable Corvathane session yet.</source>
        <translation>У цього чату ще немає сеансу Corvathane, який можна продовжити.</translation>
    </message>
    <message>
        <source>Could not generate the report.</source>
        <translation>Не вдалося створити звіт.</translation>
    </message>
    <message>
        <source>Claude Code was told not to use the API key in its environment, so this was never answered. Let it use the key and send it again.</source>
        <translation>Claude Code сказали не використовувати API-ключ із його середовища, тож на це так і не відповіли. Дозвольте йому використати ключ і надішліть знову.</translation>
    </message>
    <message>
        <source>This message never reached the worker — it was typed into its session, but Claude Code did not take it. Send it again: “%@”</source>
        <translation>Це повідомлення так і не дійшло до виконавця — його набрано в сеансі, але Claude Code його не взяв. Надішліть його знову: “%@”</translation>
    </message>
</context>
</TS>
