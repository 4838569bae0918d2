<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not open a port for links to the phone.</source>
        <translation>Orvane не вдалося відкрити порт для посилань на телефон.</translation>
    </message>
    <message>
        <source>That address is not a valid one.</source>
        <translation>Ця адреса недійсна.</translation>
    </message>
    <message>
        <source>Nothing is shared at this address. A link from Orvane opens what it was made for.</source>
        <translation>За цією адресою нічого не поширено. Посилання з Orvane відкриває те, для чого його створено.</translation>
    </message>
    <message>
        <source>This link was removed in Orvane, or never existed.</source>
        <translation>Це посилання вилучено в Orvane або його ніколи не було.</translation>
    </message>
    <message>
        <source>Nothing is shared at this address.</source>
        <translation>За цією адресою нічого не поширено.</translation>
    </message>
    <message>
        <source>This link opens one file only.</source>
        <translation>Це посилання відкриває лише один файл.</translation>
    </message>
    <message>
        <source>That file is not there any more. It may have been moved or deleted on this computer.</source>
        <translation>Цього файлу там уже немає. Можливо, його перемістили або видалили на комп’ютері.</translation>
    </message>
    <message>
        <source>Only reading is allowed here.</source>
        <translation>Тут дозволено лише читання.</translation>
    </message>
    <message>
        <source>This address is not one Orvane answers to.</source>
        <translation>Orvane не відповідає на цю адресу.</translation>
    </message>
    <message>
        <source>Open on the phone</source>
        <translation>Відкрити на телефоні</translation>
    </message>
    <message>
        <source>Point the phone&apos;s camera at the code. It opens on the same Wi-Fi as this Mac.</source>
        <translation>Наведіть камеру телефона на код. Сторінка відкриється в тій самій мережі Wi-Fi, що й цей комп’ютер.</translation>
    </message>
    <message>
        <source>A code with the link to </source>
        <translation>Код із посиланням на </translation>
    </message>
    <message>
        <source>Copy the link</source>
        <translation>Копіювати посилання</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопійовано</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Shared with the phone</source>
        <translation>Поширено на телефон</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Прибрати все</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Прибрати</translation>
    </message>
    <message>
        <source>Remove the link to </source>
        <translation>Прибрати посилання на </translation>
    </message>
    <message>
        <source>There is nothing at that path to share.</source>
        <translation>За цим шляхом нічого немає.</translation>
    </message>
    <message>
        <source>Only what is inside a project folder Orvane knows can be shared.</source>
        <translation>Поширювати можна лише те, що лежить у теці проєкту, відомого Orvane.</translation>
    </message>
    <message>
        <source>Hidden files and folders are never shared.</source>
        <translation>Приховані файли й теки ніколи не поширюються.</translation>
    </message>
    <message>
        <source>A whole project folder is never shared. Put the result in a folder of its own, such as artifacts/.</source>
        <translation>Цілу теку проєкту ніколи не поширюють. Покладіть результат в окрему теку, наприклад artifacts/.</translation>
    </message>
    <message>
        <source>That folder has no index.html to open.</source>
        <translation>У цій теці немає index.html, який можна відкрити.</translation>
    </message>
    <message>
        <source>Only ordinary files can be shared.</source>
        <translation>Поширювати можна лише звичайні файли.</translation>
    </message>
    <message>
        <source>Links to the phone are switched off in Orvane&apos;s settings.</source>
        <translation>Посилання на телефон вимкнено в налаштуваннях Orvane.</translation>
    </message>
    <message>
        <source>The request is not readable.</source>
        <translation>Запит не вдається прочитати.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Хід цього чату вже завершився. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>У запиті не сказано, який чат просить. Попросіть ще раз у чаті.</translation>
    </message>
</context>
</TS>
