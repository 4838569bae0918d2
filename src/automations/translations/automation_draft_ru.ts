<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Give it a name.</source>
        <translation>Дайте ей название.</translation>
    </message>
    <message>
        <source>Choose the product and the folder it works in.</source>
        <translation>Выберите продукт и папку, в которой она работает.</translation>
    </message>
    <message>
        <source>Say what it should do.</source>
        <translation>Скажите, что она должна делать.</translation>
    </message>
    <message>
        <source>This folder is not a git repository. Every run works in a separate git copy, so choose a folder under git.</source>
        <translation>Эта папка не репозиторий git. Каждый запуск работает в отдельной копии git, поэтому выберите папку под git.</translation>
    </message>
    <message>
        <source>Choose the repository to watch.</source>
        <translation>Выберите репозиторий, за которым следить.</translation>
    </message>
    <message>
        <source>The folder to watch is not a git repository.</source>
        <translation>Папка, за которой следить, не репозиторий git.</translation>
    </message>
    <message>
        <source>Give the feed's web address.</source>
        <translation>Укажите веб-адрес ленты.</translation>
    </message>
    <message>
        <source>Name the Hugging Face author to watch.</source>
        <translation>Укажите автора на Hugging Face, за которым следить.</translation>
    </message>
    <message>
        <source>Give the page's web address.</source>
        <translation>Укажите веб-адрес страницы.</translation>
    </message>
    <message>
        <source>Say whose letters, or which subject, should start it.</source>
        <translation>Скажите, чьи письма или какая тема должны её запускать.</translation>
    </message>
    <message>
        <source>Choose the folder to watch.</source>
        <translation>Выберите папку, за которой следить.</translation>
    </message>
    <message>
        <source>Allow what is marked above first: without it this automation cannot start.</source>
        <translation>Сначала разрешите то, что отмечено выше: без этого автоматизация не сможет запуститься.</translation>
    </message>
    <message>
        <source>Nothing reaches your branch until you merge it.</source>
        <translation>Ничто не попадёт в вашу ветку, пока вы не сольёте изменения.</translation>
    </message>
    <message>
        <source>A check never changes your folder or your branches.</source>
        <translation>Проверка никогда не меняет вашу папку или ваши ветки.</translation>
    </message>
    <message>
        <source>Your folders are only read. Nothing is left to merge.</source>
        <translation>Ваши папки только читаются. Сливать ничего не придётся.</translation>
    </message>
</context>
</TS>
