<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>An automation's own run does not make automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизации не создаёт автоматизаций. Попросите об этом в одном из чатов продукта.</translation>
    </message>
    <message>
        <source>“%@” already has an automation called “%@”.</source>
        <translation>У «%@» уже есть автоматизация «%@».</translation>
    </message>
    <message>
        <source>The product has no folder for an automation to work in.</source>
        <translation>У продукта нет папки, в которой могла бы работать автоматизация.</translation>
    </message>
    <message>
        <source>“%@” has no git, so an automation cannot work on its code. If the job is not about code, make it with --job.</source>
        <translation>В «%@» нет git, поэтому автоматизация не может работать с его кодом. Если задача не о коде, создайте её с --job.</translation>
    </message>
    <message>
        <source>--reads: “%@” is not a folder on this Mac.</source>
        <translation>--reads: «%@» — не папка на этом компьютере.</translation>
    </message>
    <message>
        <source>Automation “%@” made: %@.</source>
        <translation>Автоматизация «%@» создана: %@.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a folder of its own, and your folders are only read.</source>
        <translation>Создано по вашей просьбе в этом чате. Первый запуск ждёт, пока вы прочитаете её описание и запустите его; дальше каждый запуск — новый чат в отдельной папке, а ваши папки только читаются.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a copy of the folder.</source>
        <translation>Создано по вашей просьбе в этом чате. Первый запуск ждёт, пока вы прочитаете её описание и запустите его; дальше каждый запуск — новый чат в копии папки.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>The request is not readable.</source>
        <translation>Запрос не удаётся прочитать.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Ход этого чата уже завершён. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>No chat is working in that project now.</source>
        <translation>Сейчас в этом проекте не работает ни один чат.</translation>
    </message>
    <message>
        <source>An automation's own run does not change automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизации не меняет автоматизаций. Попросите об этом в одном из чатов продукта.</translation>
    </message>
    <message>
        <source>“%@” has no automation called “%@”.</source>
        <translation>У «%@» нет автоматизации «%@».</translation>
    </message>
    <message>
        <source>“%@” has more than one automation called “%@”; rename one in Orvane first.</source>
        <translation>У «%@» несколько автоматизаций «%@»; сначала переименуйте одну в Orvane.</translation>
    </message>
    <message>
        <source>The new brief could not be saved. Nothing was changed.</source>
        <translation>Новое описание не удалось сохранить. Ничего не изменено.</translation>
    </message>
    <message>
        <source>Automation “%@”: its brief was changed in this chat (version %@). The next run follows it; a run already under way keeps the old one.</source>
        <translation>Автоматизация «%@»: её описание изменено в этом чате (версия %@). Следующий запуск следует ему; уже идущий запуск остаётся со старым.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>В запросе не сказано, какой чат просит. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>Made or changed by an agent: it reads folders outside the product or uses tools without asking. Turn it on to allow that.</source>
        <translation>Создано или изменено агентом: она читает папки вне продукта или без запроса пользуется инструментами. Включите её, чтобы разрешить это.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. It reads folders outside the product or uses tools without asking, so it stays off until you turn it on.</source>
        <translation>Создано по вашей просьбе в этом чате. Она читает папки вне продукта или без запроса пользуется инструментами, поэтому остаётся выключенной, пока вы её не включите.</translation>
    </message>
    <message>
        <source>It reads folders outside the product or uses tools without asking, so it is off until you turn it on again.</source>
        <translation>Она читает папки вне продукта или без запроса пользуется инструментами, поэтому выключена, пока вы снова её не включите.</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Включить</translation>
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
</context>
</TS>
