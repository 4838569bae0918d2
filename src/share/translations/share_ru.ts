<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not open a port for links to the phone.</source>
        <translation>Orvane не удалось открыть порт для ссылок на телефон.</translation>
    </message>
    <message>
        <source>That address is not a valid one.</source>
        <translation>Этот адрес недействителен.</translation>
    </message>
    <message>
        <source>Nothing is shared at this address. A link from Orvane opens what it was made for.</source>
        <translation>По этому адресу ничего не открыто. Ссылка из Orvane открывает то, для чего она создана.</translation>
    </message>
    <message>
        <source>This link was removed in Orvane, or never existed.</source>
        <translation>Эта ссылка удалена в Orvane или никогда не существовала.</translation>
    </message>
    <message>
        <source>Nothing is shared at this address.</source>
        <translation>По этому адресу ничего не открыто.</translation>
    </message>
    <message>
        <source>This link opens one file only.</source>
        <translation>Эта ссылка открывает только один файл.</translation>
    </message>
    <message>
        <source>That file is not there any more. It may have been moved or deleted on this computer.</source>
        <translation>Этого файла там больше нет. Возможно, его переместили или удалили на компьютере.</translation>
    </message>
    <message>
        <source>Only reading is allowed here.</source>
        <translation>Здесь разрешено только чтение.</translation>
    </message>
    <message>
        <source>This address is not one Orvane answers to.</source>
        <translation>Orvane не отвечает на этот адрес.</translation>
    </message>
    <message>
        <source>Open on the phone</source>
        <translation>Открыть на телефоне</translation>
    </message>
    <message>
        <source>Point the phone&apos;s camera at the code. It opens on the same Wi-Fi as this Mac.</source>
        <translation>Наведите камеру телефона на код. Страница откроется в той же сети Wi-Fi, что и этот компьютер.</translation>
    </message>
    <message>
        <source>A code with the link to </source>
        <translation>Код со ссылкой на </translation>
    </message>
    <message>
        <source>Copy the link</source>
        <translation>Копировать ссылку</translation>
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
        <source>Shared with the phone</source>
        <translation>Открыто для телефона</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Убрать все</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Remove the link to </source>
        <translation>Убрать ссылку на </translation>
    </message>
    <message>
        <source>There is nothing at that path to share.</source>
        <translation>По этому пути ничего нет.</translation>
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
        <source>A whole project folder is never shared. Put the result in a folder of its own, such as artifacts/.</source>
        <translation>Целой папкой проекта не делятся никогда. Положите результат в отдельную папку, например artifacts/.</translation>
    </message>
    <message>
        <source>That folder has no index.html to open.</source>
        <translation>В этой папке нет index.html, который можно открыть.</translation>
    </message>
    <message>
        <source>Only ordinary files can be shared.</source>
        <translation>Делиться можно только обычными файлами.</translation>
    </message>
    <message>
        <source>Links to the phone are switched off in Orvane&apos;s settings.</source>
        <translation>Ссылки на телефон выключены в настройках Orvane.</translation>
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
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>В запросе не сказано, какой чат просит. Попросите ещё раз в чате.</translation>
    </message>
</context>
</TS>
