<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>No report for this task yet</source>
        <translation>Отчёта для этой задачи ещё нет</translation>
    </message>
    <message>
        <source>The separate copy this task was working in is gone, so it cannot be continued there. Start the task again — it starts from what the folder holds now.</source>
        <translation>Отдельной копии, в которой работала эта задача, больше нет, поэтому продолжить в ней не получится. Запустите задачу снова — она начнётся с того, что сейчас есть в папке.</translation>
    </message>
    <message>
        <source>The separate copy this task was working in could not be checked just now, so the task was not started. Its copy is kept — try again in a moment.</source>
        <translation>Отдельную копию, в которой работала эта задача, сейчас не удалось проверить, поэтому задача не запущена. Копия сохранена — попробуйте ещё раз через минуту.</translation>
    </message>
    <message>
        <source>Could not sign that decision — unlock the keyring and try again.</source>
        <translation>Не удалось подписать это решение — разблокируйте хранилище ключей и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Answer sent — %@ carries on</source>
        <translation>Ответ отправлен — %@ продолжает</translation>
    </message>
    <message>
        <source>Could not answer Claude.</source>
        <translation>Не удалось ответить Claude.</translation>
    </message>
    <message>
        <source>Could not hand the answer to the worker — it could not be written. Try again.</source>
        <translation>Не удалось передать ответ воркеру — его не удалось записать. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>That question had already expired, and its run has no chat to take the answer.</source>
        <translation>Этот вопрос уже истёк, а у его запуска нет чата, куда можно передать ответ.</translation>
    </message>
    <message>
        <source>A late answer to your question %@ (you had already gone on without it):</source>
        <translation>Запоздалый ответ на ваш вопрос %@ (вы уже продолжили без него):</translation>
    </message>
    <message>
        <source>The question had expired. The answer went to its chat.</source>
        <translation>Вопрос уже истёк. Ответ отправлен в его чат.</translation>
    </message>
    <message>
        <source>Orvane could not write its settings file, so this change is not saved: it holds until Orvane quits, and the file keeps the settings it had.</source>
        <translation>Orvane не удалось записать файл настроек, поэтому это изменение не сохранено: оно действует, пока Orvane не закроется, а в файле остаются прежние настройки.</translation>
    </message>
    <message>
        <source>That project folder is not one Orvane knows.</source>
        <translation>Orvane не знает такой папки проекта.</translation>
    </message>
    <message>
        <source>Another copy of Orvane works with the engine in %@, so this one leaves that engine alone: it starts no work there and answers no agents. Once the other copy quits, this one takes the engine over; to work meanwhile, choose another engine state folder in Settings.</source>
        <translation>Другая копия Orvane работает с движком в %@, поэтому эта его не трогает: не запускает там работу и не отвечает агентам. Как только другая копия закроется, эта перехватит движок; чтобы работать тем временем, выберите другую папку состояния движка в Настройках.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>В запросе не сказано, какой чат просит. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Ход этого чата уже завершён. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>The request holds its session's secret, which no file may hold. Nothing was done.</source>
        <translation>Запрос содержит секрет своей сессии, которого не может содержать ни один файл. Ничего не сделано.</translation>
    </message>
    <message>
        <source>This request was answered before. Nothing was done again.</source>
        <translation>На этот запрос уже ответили. Ничего не сделано повторно.</translation>
    </message>
    <message>
        <source>The request is too old. Ask again.</source>
        <translation>Запрос устарел. Попросите ещё раз.</translation>
    </message>
    <message>
        <source>products</source>
        <translation>продукты</translation>
    </message>
    <message>
        <source>chats</source>
        <translation>чаты</translation>
    </message>
    <message>
        <source>messages</source>
        <translation>сообщения</translation>
    </message>
    <message>
        <source>tasks</source>
        <translation>задачи</translation>
    </message>
    <message>
        <source>automations</source>
        <translation>автоматизации</translation>
    </message>
    <message>
        <source>settings</source>
        <translation>настройки</translation>
    </message>
    <message>
        <source>attachments</source>
        <translation>вложения</translation>
    </message>
    <message>
        <source>%@ and %@</source>
        <translation>%@ и %@</translation>
    </message>
    <message>
        <source>other data (%@)</source>
        <translation>другие данные (%@)</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>квота диска исчерпана</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>диск доступен только для чтения</translation>
    </message>
    <message>
        <source>the disk reports a write error</source>
        <translation>диск сообщает об ошибке записи</translation>
    </message>
    <message>
        <source>Orvane may not write there</source>
        <translation>Orvane не может туда записывать</translation>
    </message>
    <message>
        <source>another program holds the file</source>
        <translation>файл держит другая программа</translation>
    </message>
    <message>
        <source>Orvane cannot save</source>
        <translation>Orvane не может сохранять</translation>
    </message>
    <message>
        <source>Your %@ cannot be saved: %@. What you change or say from now on is kept only while Orvane runs. Orvane keeps trying and saves it all as soon as it can.</source>
        <translation>Не удаётся сохранить ваши %@: %@. Всё, что вы теперь меняете или пишете, хранится, только пока Orvane работает. Orvane пробует снова и сохранит всё, как только сможет.</translation>
    </message>
    <message>
        <source>Orvane can save again: everything that waited is saved.</source>
        <translation>Orvane снова может сохранять: всё, что ждало, сохранено.</translation>
    </message>
</context>
</TS>
