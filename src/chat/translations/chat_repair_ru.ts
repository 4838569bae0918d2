<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The message is in line and goes as soon as the session is free.</source>
        <translation>Сообщение в очереди и уйдёт, как только сессия освободится.</translation>
    </message>
    <message>
        <source>The message is still on its way; its answer will appear in the chat.</source>
        <translation>Сообщение ещё в пути; ответ на него появится в чате.</translation>
    </message>
    <message>
        <source>The message may already have reached the agent, so Orvane did not send it again. If no answer comes, send it yourself.</source>
        <translation>Сообщение могло уже дойти до агента, поэтому Orvane не отправлял его снова. Если ответа не будет, отправьте его сами.</translation>
    </message>
    <message>
        <source>Orvane can find what broke, fix it in this folder and send the message again.</source>
        <translation>Orvane может найти, что сломалось, исправить это в этой папке и отправить сообщение снова.</translation>
    </message>
    <message>
        <source>Orvane can find what broke and fix it in this folder. The message may already have reached the agent, so it will not be sent again by itself.</source>
        <translation>Orvane может найти, что сломалось, и исправить это в этой папке. Сообщение могло уже дойти до агента, поэтому само оно снова не уйдёт.</translation>
    </message>
    <message>
        <source>Claude is looking for the cause in this folder…</source>
        <translation>Claude ищет причину в этой папке…</translation>
    </message>
    <message>
        <source>Codex is looking for the cause in this folder…</source>
        <translation>Codex ищет причину в этой папке…</translation>
    </message>
    <message>
        <source>Fixed something. Sending the message again…</source>
        <translation>Кое-что исправлено. Сообщение отправляется снова…</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Понятно</translation>
    </message>
    <message>
        <source>Fix it</source>
        <translation>Исправить</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Отправить ещё раз</translation>
    </message>
    <message>
        <source>An anonymous report is queued for Orvane's makers, so this can get fixed in an update.</source>
        <translation>Анонимный отчёт ждёт в очереди к создателям Orvane, чтобы это исправили в обновлении.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Попробовать ещё раз</translation>
    </message>
    <message>
        <source>Check readiness</source>
        <translation>Проверить готовность</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Скрыть подробности</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопировано</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copy the error and what the repair found</source>
        <translation>Скопировать ошибку и то, что нашёл ремонт</translation>
    </message>
    <message>
        <source>Orvane is fixing what stopped the message</source>
        <translation>Orvane исправляет то, что остановило сообщение</translation>
    </message>
    <message>
        <source>Codex is looking for the cause in “%@”. Once it is fixed, the message goes again.</source>
        <translation>Codex ищет причину в «%@». Как только это будет исправлено, сообщение уйдёт снова.</translation>
    </message>
    <message>
        <source>Codex is looking for the cause in “%@”. The message may already have arrived, so it will not be sent again by itself.</source>
        <translation>Codex ищет причину в «%@». Сообщение могло уже дойти, поэтому само оно снова не уйдёт.</translation>
    </message>
    <message>
        <source>The repair found nothing to change.</source>
        <translation>Ремонт не нашёл, что изменить.</translation>
    </message>
    <message>
        <source>Neither Codex nor Claude answered. The readiness screen shows whether they are signed in.</source>
        <translation>Ни Codex, ни Claude не ответили. Экран готовности покажет, выполнен ли вход.</translation>
    </message>
    <message>
        <source>The repair did not finish, so nothing was sent again.</source>
        <translation>Ремонт не завершился, поэтому ничего не отправлено снова.</translation>
    </message>
    <message>
        <source>Fixed. The message now waits for your answer under it.</source>
        <translation>Исправлено. Теперь сообщение ждёт вашего ответа под ним.</translation>
    </message>
    <message>
        <source>The message still did not go through.</source>
        <translation>Сообщение всё равно не прошло.</translation>
    </message>
    <message>
        <source>Fixed, and the message went</source>
        <translation>Исправлено, и сообщение ушло</translation>
    </message>
    <message>
        <source>Fixed, and the message is in line</source>
        <translation>Исправлено, и сообщение в очереди</translation>
    </message>
    <message>
        <source>Fixed, and the message is on its way</source>
        <translation>Исправлено, и сообщение в пути</translation>
    </message>
    <message>
        <source>Fixed, not sent again</source>
        <translation>Исправлено, но не отправлено снова</translation>
    </message>
    <message>
        <source>Orvane could not fix it</source>
        <translation>Orvane не удалось это исправить</translation>
    </message>
    <message>
        <source>Open the chat</source>
        <translation>Открыть чат</translation>
    </message>
    <message>
        <source>This one is yours to do</source>
        <translation>Это нужно сделать вам</translation>
    </message>
    <message>
        <source>Claude is looking for the cause in “%@”. Once it is fixed, the message goes again.</source>
        <translation>Claude ищет причину в «%@». Как только её исправят, сообщение уйдёт снова.</translation>
    </message>
    <message>
        <source>Claude is looking for the cause in “%@”. The message may already have arrived, so it will not be sent again by itself.</source>
        <translation>Claude ищет причину в «%@». Сообщение, возможно, уже дошло, поэтому само снова не уйдёт.</translation>
    </message>
    <message>
        <source>The message was not delivered.</source>
        <translation>Сообщение не доставлено.</translation>
    </message>
</context>
</TS>
