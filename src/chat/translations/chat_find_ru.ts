<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Queued up</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>Return this chat to the list and write in it again</source>
        <translation>Вернуть этот чат в список и снова писать в нём</translation>
    </message>
    <message>
        <source>This chat is archived</source>
        <translation>Этот чат в архиве</translation>
    </message>
    <message>
        <source>Unarchive</source>
        <translation>Вернуть из архива</translation>
    </message>
    <message>
        <source>Work stopped: %@</source>
        <translation>Работа остановлена: %@</translation>
    </message>
    <message>
        <source>You can read it. Unarchive it to write here again.</source>
        <translation>Его можно читать. Верните его из архива, чтобы снова писать здесь.</translation>
    </message>
    <message>
        <source>Find in this chat…</source>
        <translation>Поиск в этом чате…</translation>
    </message>
    <message>
        <source>Places this phrase appears in, in the order they were said</source>
        <translation>Места, где встречается эта фраза, в порядке, в котором их сказали</translation>
    </message>
    <message>
        <source>Previous result (Shift+Ctrl+G)</source>
        <translation>Предыдущий результат (Shift+Ctrl+G)</translation>
    </message>
    <message>
        <source>Next result (Ctrl+G)</source>
        <translation>Следующий результат (Ctrl+G)</translation>
    </message>
    <message>
        <source>Close the search (Esc)</source>
        <translation>Закрыть поиск (Esc)</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>%lld mentions</source>
        <translation>Упоминаний: %lld</translation>
    </message>
    <message>
        <source>Drop files to attach them</source>
        <translation>Перетащите файлы сюда, чтобы прикрепить их</translation>
    </message>
    <message>
        <source>They will be added to this message</source>
        <translation>Они будут добавлены к этому сообщению</translation>
    </message>
    <message>
        <source>Start a Corvathane conversation</source>
        <translation>Начните разговор с Corvathane</translation>
    </message>
    <message>
        <source>Write exactly as you would in the terminal. Follow-up messages stay in this chat, and you can resume it later.</source>
        <translation>Пишите так же, как в терминале. Следующие сообщения остаются в этом чате, и к нему можно вернуться позже.</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Оставить</translation>
    </message>
    <message>
        <source>Close it</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Mark this finished and take it out of the conversation</source>
        <translation>Отметить как завершённое и убрать из разговора</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Open log</source>
        <translation>Открыть журнал</translation>
    </message>
    <message>
        <source>The next answer is then checked in that folder</source>
        <translation>Тогда следующий ответ будет проверен в той папке</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Перенести</translation>
    </message>
    <message>
        <source>A Codex turn changed the project's Claude Code settings</source>
        <translation>Ход Codex изменил настройки Claude Code этого проекта</translation>
    </message>
    <message>
        <source>Claude Code in this chat runs without them until you take them. What they name runs as you, so look at them first.</source>
        <translation>Claude Code в этом чате работает без них, пока вы их не примете. То, что в них указано, запускается от вашего имени, поэтому сначала просмотрите их.</translation>
    </message>
    <message>
        <source>Take the changes</source>
        <translation>Принять изменения</translation>
    </message>
    <message>
        <source>Taking the changes…</source>
        <translation>Принимаем изменения…</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Отправить ещё раз</translation>
    </message>
</context>
</TS>
