<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>%@ · separate copy</source>
        <translation>%@ · окрема копія</translation>
    </message>
    <message>
        <source>A separate copy keeps this chat's changes off your folder until you merge them</source>
        <translation>Окрема копія тримає зміни цього чату поза вашою текою, доки ви їх не злиєте</translation>
    </message>
    <message>
        <source>Attach files</source>
        <translation>Прикріпити файли</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматично</translation>
    </message>
    <message>
        <source>Automatic · %@</source>
        <translation>Автоматично · %@</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Choose a project folder</source>
        <translation>Виберіть теку проєкту</translation>
    </message>
    <message>
        <source>Choose the folder this chat works in, or a separate copy of it. The check after each answer runs in that folder.</source>
        <translation>Виберіть теку, у якій працює цей чат, або її окрему копію. Перевірка після кожної відповіді запускається в цій теці.</translation>
    </message>
    <message>
        <source>Choose the folder this chat works in. The check after each answer runs in that folder.</source>
        <translation>Виберіть теку, у якій працює цей чат. Перевірка після кожної відповіді запускається в цій теці.</translation>
    </message>
    <message>
        <source>Claude works, Codex reviews and can send it back. Slower, and the result is verified.</source>
        <translation>Claude працює, Codex перевіряє і може повернути роботу. Повільніше, зате результат перевірено.</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глибина</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Тека</translation>
    </message>
    <message>
        <source>Folders with a lock ask before editing: the agent reads them, but a chat cannot work in them</source>
        <translation>Теки із замком питають перед зміною: агент їх читає, але чат не може в них працювати</translation>
    </message>
    <message>
        <source>In %@</source>
        <translation>У %@</translation>
    </message>
    <message>
        <source>In a separate copy</source>
        <translation>В окремій копії</translation>
    </message>
    <message>
        <source>Message Corvathane…</source>
        <translation>Повідомлення для Corvathane…</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Перенести</translation>
    </message>
    <message>
        <source>Move this chat to “%@”?</source>
        <translation>Перенести цей чат до «%@»?</translation>
    </message>
    <message>
        <source>No review gate. Fast, and nothing checks the work but you.</source>
        <translation>Без перевірки. Швидко, і роботу не перевіряє ніхто, крім вас.</translation>
    </message>
    <message>
        <source>Remove this attachment</source>
        <translation>Прибрати це вкладення</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустити зараз</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
    <message>
        <source>Send (↵) · New line (⇧↵ or ⌥↵)</source>
        <translation>Надіслати (↵) · Новий рядок (⇧↵ або ⌥↵)</translation>
    </message>
    <message>
        <source>Stop the answer</source>
        <translation>Зупинити відповідь</translation>
    </message>
    <message>
        <source>Talk to Codex directly, in its own thread. Claude is not involved.</source>
        <translation>Розмова з Codex напряму, у власній гілці. Claude не бере участі.</translation>
    </message>
    <message>
        <source>The conversation stays here. The agent starts a new session in “%@” and gets the last messages of this chat. Its session in “%@” ends, along with anything it left running there.</source>
        <translation>Розмова лишається тут. Агент починає новий сеанс у «%@» і отримує останні повідомлення цього чату. Його сеанс у «%@» завершується разом з усім, що він там лишив запущеним.</translation>
    </message>
    <message>
        <source>This chat is already running — Claude picks the model up on its next session here.</source>
        <translation>Цей чат уже працює — Claude візьме модель у наступному сеансі тут.</translation>
    </message>
    <message>
        <source>What this message runs on</source>
        <translation>На чому виконується це повідомлення</translation>
    </message>
    <message>
        <source>You can change the folder once the agent has finished</source>
        <translation>Теку можна змінити, коли агент закінчить</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низька</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Середня</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Висока</translation>
    </message>
    <message>
        <source>Very high</source>
        <translation>Дуже висока</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Максимальна</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ультра</translation>
    </message>
    <message>
        <source>Ultracode</source>
        <translation>Ultracode</translation>
    </message>
</context>
</TS>
