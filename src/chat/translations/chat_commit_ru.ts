<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld files, all in one commit.</source>
        <translation>
            <numerusform>%lld файл, всё в одном коммите.</numerusform>
            <numerusform>%lld файла, всё в одном коммите.</numerusform>
            <numerusform>%lld файлов, всё в одном коммите.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files, all in one commit on “%@”.</source>
        <translation>
            <numerusform>%lld файл, всё в одном коммите на «%@».</numerusform>
            <numerusform>%lld файла, всё в одном коммите на «%@».</numerusform>
            <numerusform>%lld файлов, всё в одном коммите на «%@».</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
        </translation>
    </message>
    <message>
        <source>Some of it is staged and some is not. The commit takes all of it.</source>
        <translation>Часть изменений проиндексирована, а часть нет. Коммит возьмёт всё.</translation>
    </message>
    <message>
        <source>Claude is reading the changes to name the commit and check what goes in…</source>
        <translation>Claude читает изменения, чтобы назвать коммит и проверить, что в него попадёт…</translation>
    </message>
    <message>
        <source>Claude wrote the title; change it if you like. Nothing here looks like it should stay out.</source>
        <translation>Claude написал заголовок; измените его, если хотите. Ничего здесь не похоже на то, что стоит оставить вне коммита.</translation>
    </message>
    <message>
        <source>Claude could not be asked for a title, so this one is Orvane's own. The commit works the same.</source>
        <translation>Не удалось попросить Claude о заголовке, так что этот — от Orvane. Коммит работает так же.</translation>
    </message>
    <message>
        <source>The changes could not be checked for keys and passwords, so they cannot be committed from here. Start without committing, or close this and try again.</source>
        <translation>Не удалось проверить изменения на ключи и пароли, поэтому закоммитить их отсюда нельзя. Начните без коммита или закройте это окно и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>These look like they hold a key or a password, so they will not be committed. Take them out or add them to .gitignore, or start without committing.</source>
        <translation>Похоже, здесь есть ключ или пароль, поэтому эти файлы не будут закоммичены. Уберите их или добавьте в .gitignore, либо начните без коммита.</translation>
    </message>
</context>
</TS>
