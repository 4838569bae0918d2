<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld files, all in one commit.</source>
        <translation>
            <numerusform>%lld файл, усе в одному коміті.</numerusform>
            <numerusform>%lld файли, усе в одному коміті.</numerusform>
            <numerusform>%lld файлів, усе в одному коміті.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files, all in one commit on “%@”.</source>
        <translation>
            <numerusform>%lld файл, усе в одному коміті на «%@».</numerusform>
            <numerusform>%lld файли, усе в одному коміті на «%@».</numerusform>
            <numerusform>%lld файлів, усе в одному коміті на «%@».</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
        </translation>
    </message>
    <message>
        <source>Some of it is staged and some is not. The commit takes all of it.</source>
        <translation>Частину змін проіндексовано, а частину ні. Коміт візьме все.</translation>
    </message>
    <message>
        <source>Claude is reading the changes to name the commit and check what goes in…</source>
        <translation>Claude читає зміни, щоб назвати коміт і перевірити, що до нього потрапить…</translation>
    </message>
    <message>
        <source>Claude wrote the title; change it if you like. Nothing here looks like it should stay out.</source>
        <translation>Claude написав заголовок; змініть його, якщо хочете. Нічого тут не схоже на те, що варто залишити поза комітом.</translation>
    </message>
    <message>
        <source>Claude could not be asked for a title, so this one is Orvane's own. The commit works the same.</source>
        <translation>Не вдалося попросити Claude про заголовок, тож цей — від Orvane. Коміт працює так само.</translation>
    </message>
    <message>
        <source>The changes could not be checked for keys and passwords, so they cannot be committed from here. Start without committing, or close this and try again.</source>
        <translation>Не вдалося перевірити зміни на ключі й паролі, тож закомітити їх звідси не можна. Почніть без коміту або закрийте це вікно й спробуйте ще раз.</translation>
    </message>
    <message>
        <source>These look like they hold a key or a password, so they will not be committed. Take them out or add them to .gitignore, or start without committing.</source>
        <translation>Схоже, тут є ключ або пароль, тож ці файли не буде закомічено. Приберіть їх або додайте до .gitignore, або почніть без коміту.</translation>
    </message>
</context>
</TS>
