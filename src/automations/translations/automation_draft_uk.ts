<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Give it a name.</source>
        <translation>Дайте їй назву.</translation>
    </message>
    <message>
        <source>Choose the product and the folder it works in.</source>
        <translation>Виберіть продукт і теку, в якій вона працює.</translation>
    </message>
    <message>
        <source>Say what it should do.</source>
        <translation>Скажіть, що вона має робити.</translation>
    </message>
    <message>
        <source>This folder is not a git repository. Every run works in a separate git copy, so choose a folder under git.</source>
        <translation>Ця тека не є репозиторієм git. Кожен запуск працює в окремій копії git, тож виберіть теку під git.</translation>
    </message>
    <message>
        <source>Choose the repository to watch.</source>
        <translation>Виберіть репозиторій, за яким стежити.</translation>
    </message>
    <message>
        <source>The folder to watch is not a git repository.</source>
        <translation>Тека, за якою стежити, не є репозиторієм git.</translation>
    </message>
    <message>
        <source>Give the feed's web address.</source>
        <translation>Вкажіть вебадресу стрічки.</translation>
    </message>
    <message>
        <source>Name the Hugging Face author to watch.</source>
        <translation>Вкажіть автора на Hugging Face, за яким стежити.</translation>
    </message>
    <message>
        <source>Give the page's web address.</source>
        <translation>Вкажіть вебадресу сторінки.</translation>
    </message>
    <message>
        <source>Say whose letters, or which subject, should start it.</source>
        <translation>Скажіть, чиї листи або яка тема мають її запускати.</translation>
    </message>
    <message>
        <source>Choose the folder to watch.</source>
        <translation>Виберіть теку, за якою стежити.</translation>
    </message>
    <message>
        <source>Allow what is marked above first: without it this automation cannot start.</source>
        <translation>Спершу дозвольте те, що позначено вище: без цього автоматизація не зможе запуститися.</translation>
    </message>
    <message>
        <source>Nothing reaches your branch until you merge it.</source>
        <translation>Ніщо не потрапить у вашу гілку, доки ви не зіллєте зміни.</translation>
    </message>
    <message>
        <source>A check never changes your folder or your branches.</source>
        <translation>Перевірка ніколи не змінює вашу теку чи ваші гілки.</translation>
    </message>
    <message>
        <source>Your folders are only read. Nothing is left to merge.</source>
        <translation>Ваші теки лише читаються. Зливати нічого не доведеться.</translation>
    </message>
</context>
</TS>
