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
        <source>Send (%@) · New line (%@ or %@)</source>
        <translation>Надіслати (%@) · Новий рядок (%@ або %@)</translation>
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
    <message>
        <source>A run of “%@”</source>
        <translation>Запуск «%@»</translation>
    </message>
    <message>
        <source>Its copy has been cleaned up. What it did is in the conversation below.</source>
        <translation>Його копію вже прибрано. Що він зробив — у розмові нижче.</translation>
    </message>
    <message>
        <source>Working in a separate copy on %@, from %@</source>
        <translation>Працює в окремій копії на %@, від %@</translation>
    </message>
    <message>
        <source>nothing changed yet</source>
        <translation>ще нічого не змінено</translation>
    </message>
    <message>
        <source>Open the automation</source>
        <translation>Відкрити автоматизацію</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Зміни</translation>
    </message>
    <message>
        <source>Show the copy in the file manager</source>
        <translation>Показати копію у файловому менеджері</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>The changes are too large to show in full; only their beginning is here.</source>
        <translation>Зміни надто великі, щоб показати їх повністю; тут лише їхній початок.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Chat name</source>
        <translation>Назва чату</translation>
    </message>
    <message>
        <source>What this conversation is about</source>
        <translation>Про що ця розмова</translation>
    </message>
    <message>
        <source>Use “%@”</source>
        <translation>Використати «%@»</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n зміна</numerusform>
            <numerusform>%n зміни</numerusform>
            <numerusform>%n змін</numerusform>
        </translation>
    </message>
    <message>
        <source>The pipeline this chat's messages run through</source>
        <translation>Конвеєр, через який проходять повідомлення цього чату</translation>
    </message>
    <message>
        <source>Pipeline</source>
        <translation>Конвеєр</translation>
    </message>
    <message>
        <source>Could not start recording: %@</source>
        <translation>Не вдалося почати запис: %@</translation>
    </message>
    <message>
        <source>no recorder is available</source>
        <translation>немає доступного засобу запису</translation>
    </message>
    <message>
        <source>Orvane needs microphone access to take dictation</source>
        <translation>Orvane потребує доступу до мікрофона, щоб приймати диктування</translation>
    </message>
    <message>
        <source>Could not make out the dictation. The recording is kept in its folder.</source>
        <translation>Не вдалося розібрати диктування. Запис збережено в його теці.</translation>
    </message>
    <message>
        <source>Kept the recording — could not transcribe it</source>
        <translation>Запис збережено — розпізнати його не вдалося</translation>
    </message>
    <message>
        <source>Say it instead</source>
        <translation>Сказати голосом</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Зупинити запис</translation>
    </message>
    <message>
        <source>Reading what you said…</source>
        <translation>Читаю, що ви сказали…</translation>
    </message>
    <message>
        <source>That file is no longer on disk</source>
        <translation>Цього файлу більше немає на диску</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Показати у файловому менеджері</translation>
    </message>
    <message>
        <source>Claude model</source>
        <translation>Модель Claude</translation>
    </message>
    <message>
        <source>Codex model</source>
        <translation>Модель Codex</translation>
    </message>
</context>
</TS>
