<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>%@ · separate copy</source>
        <translation>%@ · отдельная копия</translation>
    </message>
    <message>
        <source>A separate copy keeps this chat's changes off your folder until you merge them</source>
        <translation>Отдельная копия держит изменения этого чата вне вашей папки, пока вы их не сольёте</translation>
    </message>
    <message>
        <source>Attach files</source>
        <translation>Прикрепить файлы</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Automatic · %@</source>
        <translation>Автоматически · %@</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Choose a project folder</source>
        <translation>Выберите папку проекта</translation>
    </message>
    <message>
        <source>Choose the folder this chat works in, or a separate copy of it. The check after each answer runs in that folder.</source>
        <translation>Выберите папку, в которой работает этот чат, или её отдельную копию. Проверка после каждого ответа запускается в этой папке.</translation>
    </message>
    <message>
        <source>Choose the folder this chat works in. The check after each answer runs in that folder.</source>
        <translation>Выберите папку, в которой работает этот чат. Проверка после каждого ответа запускается в этой папке.</translation>
    </message>
    <message>
        <source>Claude works, Codex reviews and can send it back. Slower, and the result is verified.</source>
        <translation>Claude работает, Codex проверяет и может вернуть работу. Медленнее, зато результат проверен.</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Folders with a lock ask before editing: the agent reads them, but a chat cannot work in them</source>
        <translation>Папки с замком спрашивают перед изменением: агент их читает, но чат не может в них работать</translation>
    </message>
    <message>
        <source>In %@</source>
        <translation>В %@</translation>
    </message>
    <message>
        <source>In a separate copy</source>
        <translation>В отдельной копии</translation>
    </message>
    <message>
        <source>Message Corvathane…</source>
        <translation>Сообщение для Corvathane…</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Перенести</translation>
    </message>
    <message>
        <source>Move this chat to “%@”?</source>
        <translation>Перенести этот чат в «%@»?</translation>
    </message>
    <message>
        <source>No review gate. Fast, and nothing checks the work but you.</source>
        <translation>Без проверки. Быстро, и работу не проверяет никто, кроме вас.</translation>
    </message>
    <message>
        <source>Remove this attachment</source>
        <translation>Убрать это вложение</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустить сейчас</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Send (%@) · New line (%@ or %@)</source>
        <translation>Отправить (%@) · Новая строка (%@ или %@)</translation>
    </message>
    <message>
        <source>Stop the answer</source>
        <translation>Остановить ответ</translation>
    </message>
    <message>
        <source>Talk to Codex directly, in its own thread. Claude is not involved.</source>
        <translation>Разговор с Codex напрямую, в своей ветке. Claude не участвует.</translation>
    </message>
    <message>
        <source>The conversation stays here. The agent starts a new session in “%@” and gets the last messages of this chat. Its session in “%@” ends, along with anything it left running there.</source>
        <translation>Разговор остаётся здесь. Агент начинает новый сеанс в «%@» и получает последние сообщения этого чата. Его сеанс в «%@» завершается вместе со всем, что он там оставил запущенным.</translation>
    </message>
    <message>
        <source>This chat is already running — Claude picks the model up on its next session here.</source>
        <translation>Этот чат уже работает — Claude возьмёт модель в следующем сеансе здесь.</translation>
    </message>
    <message>
        <source>What this message runs on</source>
        <translation>На чём выполняется это сообщение</translation>
    </message>
    <message>
        <source>You can change the folder once the agent has finished</source>
        <translation>Папку можно сменить, когда агент закончит</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкая</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средняя</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокая</translation>
    </message>
    <message>
        <source>Very high</source>
        <translation>Очень высокая</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Максимальная</translation>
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
        <translation>Его копия уже удалена. Что он сделал — в разговоре ниже.</translation>
    </message>
    <message>
        <source>Working in a separate copy on %@, from %@</source>
        <translation>Работает в отдельной копии на %@, от %@</translation>
    </message>
    <message>
        <source>nothing changed yet</source>
        <translation>пока ничего не изменено</translation>
    </message>
    <message>
        <source>Open the automation</source>
        <translation>Открыть автоматизацию</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>Show the copy in the file manager</source>
        <translation>Показать копию в файловом менеджере</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>The changes are too large to show in full; only their beginning is here.</source>
        <translation>Изменения слишком велики, чтобы показать их полностью; здесь только их начало.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Chat name</source>
        <translation>Название чата</translation>
    </message>
    <message>
        <source>What this conversation is about</source>
        <translation>О чём этот разговор</translation>
    </message>
    <message>
        <source>Use “%@”</source>
        <translation>Использовать «%@»</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n изменение</numerusform>
            <numerusform>%n изменения</numerusform>
            <numerusform>%n изменений</numerusform>
        </translation>
    </message>
    <message>
        <source>The pipeline this chat's messages run through</source>
        <translation>Конвейер, через который проходят сообщения этого чата</translation>
    </message>
    <message>
        <source>Pipeline</source>
        <translation>Конвейер</translation>
    </message>
    <message>
        <source>Could not start recording: %@</source>
        <translation>Не удалось начать запись: %@</translation>
    </message>
    <message>
        <source>no recorder is available</source>
        <translation>нет доступного средства записи</translation>
    </message>
    <message>
        <source>Orvane needs microphone access to take dictation</source>
        <translation>Orvane нужен доступ к микрофону, чтобы принимать диктовку</translation>
    </message>
    <message>
        <source>Could not make out the dictation. The recording is kept in its folder.</source>
        <translation>Не удалось разобрать диктовку. Запись сохранена в её папке.</translation>
    </message>
    <message>
        <source>Kept the recording — could not transcribe it</source>
        <translation>Запись сохранена — распознать её не удалось</translation>
    </message>
    <message>
        <source>Say it instead</source>
        <translation>Сказать голосом</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>Reading what you said…</source>
        <translation>Читаю, что вы сказали…</translation>
    </message>
    <message>
        <source>That file is no longer on disk</source>
        <translation>Этого файла больше нет на диске</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Показать в файловом менеджере</translation>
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
