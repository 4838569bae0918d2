<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Queued up</source>
        <translation>У черзі</translation>
    </message>
    <message>
        <source>Return this chat to the list and write in it again</source>
        <translation>Повернути цей чат до списку й знову писати в ньому</translation>
    </message>
    <message>
        <source>This chat is archived</source>
        <translation>Цей чат в архіві</translation>
    </message>
    <message>
        <source>Unarchive</source>
        <translation>Повернути з архіву</translation>
    </message>
    <message>
        <source>Work stopped: %@</source>
        <translation>Роботу зупинено: %@</translation>
    </message>
    <message>
        <source>You can read it. Unarchive it to write here again.</source>
        <translation>Його можна читати. Поверніть його з архіву, щоб знову писати тут.</translation>
    </message>
    <message>
        <source>Find in this chat…</source>
        <translation>Пошук у цьому чаті…</translation>
    </message>
    <message>
        <source>Places this phrase appears in, in the order they were said</source>
        <translation>Місця, де трапляється ця фраза, у порядку, в якому їх сказано</translation>
    </message>
    <message>
        <source>Previous result (Shift+Ctrl+G)</source>
        <translation>Попередній результат (Shift+Ctrl+G)</translation>
    </message>
    <message>
        <source>Next result (Ctrl+G)</source>
        <translation>Наступний результат (Ctrl+G)</translation>
    </message>
    <message>
        <source>Close the search (Esc)</source>
        <translation>Закрити пошук (Esc)</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не знайдено</translation>
    </message>
    <message>
        <source>%lld mentions</source>
        <translation>Згадок: %lld</translation>
    </message>
    <message>
        <source>Drop files to attach them</source>
        <translation>Перетягніть файли сюди, щоб прикріпити їх</translation>
    </message>
    <message>
        <source>They will be added to this message</source>
        <translation>Їх буде додано до цього повідомлення</translation>
    </message>
    <message>
        <source>Start a Corvathane conversation</source>
        <translation>Почніть розмову з Corvathane</translation>
    </message>
    <message>
        <source>Write exactly as you would in the terminal. Follow-up messages stay in this chat, and you can resume it later.</source>
        <translation>Пишіть так само, як у терміналі. Наступні повідомлення лишаються в цьому чаті, і до нього можна повернутися пізніше.</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Залишити</translation>
    </message>
    <message>
        <source>Close it</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Mark this finished and take it out of the conversation</source>
        <translation>Позначити як завершене й прибрати з розмови</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Open log</source>
        <translation>Відкрити журнал</translation>
    </message>
    <message>
        <source>The next answer is then checked in that folder</source>
        <translation>Тоді наступну відповідь буде перевірено в тій папці</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Перенести</translation>
    </message>
    <message>
        <source>A Codex turn changed the project's Claude Code settings</source>
        <translation>Хід Codex змінив налаштування Claude Code цього проєкту</translation>
    </message>
    <message>
        <source>Claude Code in this chat runs without them until you take them. What they name runs as you, so look at them first.</source>
        <translation>Claude Code у цьому чаті працює без них, доки ви їх не приймете. Те, що в них вказано, запускається від вашого імені, тож спершу перегляньте їх.</translation>
    </message>
    <message>
        <source>Take the changes</source>
        <translation>Прийняти зміни</translation>
    </message>
    <message>
        <source>Taking the changes…</source>
        <translation>Приймаємо зміни…</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Надіслати ще раз</translation>
    </message>
</context>
</TS>
