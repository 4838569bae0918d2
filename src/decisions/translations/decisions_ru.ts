<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Decisions</source>
        <translation>Решения</translation>
    </message>
    <message>
        <source>Take it</source>
        <translation>Берём</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>An answer names a choice this report does not offer.</source>
        <translation>Ответ называет вариант, которого этот отчёт не предлагает.</translation>
    </message>
    <message>
        <source>A comment is too long, or belongs to nothing in this report.</source>
        <translation>Комментарий слишком длинный или не относится ни к чему в этом отчёте.</translation>
    </message>
    <message>
        <source>The report's decisions are not there any more.</source>
        <translation>Решений этого отчёта больше нет.</translation>
    </message>
    <message>
        <source>The report changed while it was open. Look at it again before sending.</source>
        <translation>Отчёт изменился, пока был открыт. Посмотрите его ещё раз, прежде чем отправлять.</translation>
    </message>
    <message>
        <source>Decisions for this report were sent from another device meanwhile. Look at them before sending yours.</source>
        <translation>Тем временем решения по этому отчёту отправили с другого устройства. Посмотрите их, прежде чем отправлять свои.</translation>
    </message>
    <message>
        <source>Nothing is chosen or written yet.</source>
        <translation>Пока ничего не выбрано и не написано.</translation>
    </message>
    <message>
        <source>The chat this report belongs to is not there any more.</source>
        <translation>Чата, к которому относится этот отчёт, больше нет.</translation>
    </message>
    <message>
        <source>Corrected decisions on “%@” (they replace the ones sent at %@):</source>
        <translation>Исправленные решения по «%@» (заменяют отправленные в %@):</translation>
    </message>
    <message>
        <source>My decisions on “%@”:</source>
        <translation>Мои решения по «%@»:</translation>
    </message>
    <message>
        <source>not decided — do not start it, ask me</source>
        <translation>не решено — не начинай, спроси меня</translation>
    </message>
    <message>
        <source>Comment: %@</source>
        <translation>Комментарий: %@</translation>
    </message>
    <message>
        <source>Overall: %@</source>
        <translation>В целом: %@</translation>
    </message>
    <message>
        <source>The request is not readable.</source>
        <translation>Запрос не удаётся прочитать.</translation>
    </message>
    <message>
        <source>Only what is inside a project folder Orvane knows can be shared.</source>
        <translation>Делиться можно только тем, что лежит в папке проекта, известного Orvane.</translation>
    </message>
    <message>
        <source>Hidden files and folders are never shared.</source>
        <translation>Скрытые файлы и папки никогда не передаются.</translation>
    </message>
    <message>
        <source>There is nothing at that path to share.</source>
        <translation>По этому пути ничего нет.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Ход этого чата уже завершён. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>В запросе не сказано, какой чат просит. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>No chat is working in that project now.</source>
        <translation>Сейчас в этом проекте не работает ни один чат.</translation>
    </message>
    <message>
        <source>Decided: %lld of %lld</source>
        <translation>Решено: %lld из %lld</translation>
    </message>
    <message>
        <source>sent at %@</source>
        <translation>отправлено в %@</translation>
    </message>
    <message>
        <source>This is what you sent. Change anything to send a correction.</source>
        <translation>Это то, что вы отправили. Измените что угодно, чтобы отправить исправление.</translation>
    </message>
    <message>
        <source>Undecided items stay undecided: nothing is started on them.</source>
        <translation>Нерешённые пункты остаются нерешёнными: за них никто не берётся.</translation>
    </message>
    <message>
        <source>Send a correction</source>
        <translation>Отправить исправление</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>This goes to the chat “%@” as your message</source>
        <translation>Это уйдёт в чат «%@» как ваше сообщение</translation>
    </message>
    <message>
        <source>This goes to the report's chat as your message</source>
        <translation>Это уйдёт в чат отчёта как ваше сообщение</translation>
    </message>
    <message>
        <source>Decisions sent to the chat.</source>
        <translation>Решения отправлены в чат.</translation>
    </message>
    <message>
        <source>Orvane is not ready yet.</source>
        <translation>Orvane ещё не готов.</translation>
    </message>
    <message>
        <source>Orvane cannot save these answers: its decisions folder cannot be written.</source>
        <translation>Orvane не может сохранить эти ответы: в его папку решений невозможно записать.</translation>
    </message>
</context>
</TS>
