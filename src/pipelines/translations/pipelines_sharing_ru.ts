<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The audit found nothing wrong</source>
        <translation>Аудит не нашёл ничего плохого</translation>
    </message>
    <message>
        <source>Rejected by the audit</source>
        <translation>Отклонено аудитом</translation>
    </message>
    <message>
        <source>Read the prompts before you switch it on</source>
        <translation>Прочитайте промпты, прежде чем включать</translation>
    </message>
    <message>
        <source>Could not download it: </source>
        <translation>Не удалось скачать: </translation>
    </message>
    <message>
        <source>That is not an address I can read. Give it as owner/repository or as a link to the repository on github.com.</source>
        <translation>Не могу прочитать этот адрес. Укажите его как владелец/репозиторий или как ссылку на репозиторий на github.com.</translation>
    </message>
    <message>
        <source>There is no pipeline.json there.</source>
        <translation>Там нет pipeline.json.</translation>
    </message>
    <message>
        <source>The audit rejected it.</source>
        <translation>Аудит его отклонил.</translation>
    </message>
    <message>
        <source>The audit rejected it, so it cannot be added.</source>
        <translation>Аудит его отклонил, поэтому добавить его нельзя.</translation>
    </message>
    <message>
        <source>It could not be added.</source>
        <translation>Не удалось добавить.</translation>
    </message>
    <message>
        <source>Someone changed this pipeline in the meantime.</source>
        <translation>Тем временем кто-то изменил этот конвейер.</translation>
    </message>
    <message>
        <source>Saved to </source>
        <translation>Сохранено в </translation>
    </message>
    <message>
        <source>Published privately. People you give access to can import it in Orvane.</source>
        <translation>Опубликовано приватно. Те, кому вы дадите доступ, могут импортировать его в Orvane.</translation>
    </message>
    <message>
        <source>Published. Anyone with the link can import it in Orvane.</source>
        <translation>Опубликовано. Любой, у кого есть ссылка, может импортировать его в Orvane.</translation>
    </message>
    <message>
        <source>The pipeline is written into a new folder named after it.</source>
        <translation>Конвейер записывается в новую папку с его названием.</translation>
    </message>
    <message>
        <source>Export here</source>
        <translation>Экспортировать сюда</translation>
    </message>
    <message>
        <source>This repository holds several pipelines but did not say which. Type the folder of the one you want under “Folder inside it, if it holds several”.</source>
        <translation>В этом репозитории несколько конвейеров, но не сказано, какие именно. Введите папку нужного в поле «Папка в нём, если их там несколько».</translation>
    </message>
    <message>
        <source>There is no private folder to prepare the repository in.</source>
        <translation>Нет приватной папки, чтобы подготовить в ней репозиторий.</translation>
    </message>
    <message>
        <source>It cannot be added: the field %1 holds a control character (an invisible key such as Escape).</source>
        <translation>Его нельзя добавить: поле %1 содержит управляющий символ (невидимую клавишу, например Escape).</translation>
    </message>
    <message>
        <source>It cannot be added: the field %1 holds an invisible character (%2) that changes what a reader sees.</source>
        <translation>Его нельзя добавить: поле %1 содержит невидимый символ (%2), который меняет то, что видит читатель.</translation>
    </message>
</context>
</TS>
