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
</context>
</TS>
