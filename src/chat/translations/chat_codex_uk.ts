<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Me</source>
        <translation>Я</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Ви</translation>
    </message>
    <message>
        <source>The agent is still working in this chat. Change the folder once it has finished.</source>
        <translation>Агент ще працює в цьому чаті. Змініть папку, коли він закінчить.</translation>
    </message>
    <message>
        <source>This chat works in a separate copy of its folder, so its folder cannot be changed.</source>
        <translation>Цей чат працює в окремій копії своєї папки, тож його папку змінити не можна.</translation>
    </message>
    <message>
        <source>An automation's run works in the automation's folder.</source>
        <translation>Запуск автоматизації працює в папці автоматизації.</translation>
    </message>
    <message>
        <source>This chat was moved from the folder %@ to %@, so you are starting a new session here.</source>
        <translation>Цей чат перенесли з папки %@ до %@, тож ти починаєш тут нову сесію.</translation>
    </message>
    <message>
        <source>The last messages of this chat, so you know what we were working on:</source>
        <translation>Останні повідомлення цього чату, щоб ти знав, над чим ми працювали:</translation>
    </message>
    <message>
        <source>My new message:</source>
        <translation>Моє нове повідомлення:</translation>
    </message>
    <message>
        <source>That folder is no longer part of this product.</source>
        <translation>Ця папка більше не належить до цього продукту.</translation>
    </message>
    <message>
        <source>This folder is marked “ask before editing”, so a chat cannot work in it. The agent can read it from any folder of the product.</source>
        <translation>Ця папка позначена «питати перед зміною», тож чат не може в ній працювати. Агент може читати її з будь-якої папки продукту.</translation>
    </message>
    <message>
        <source>Now working in %@. The next message starts a new session there and passes it the last messages of this chat.</source>
        <translation>Тепер працює в %@. Наступне повідомлення почне там нову сесію й передасть їй останні повідомлення цього чату.</translation>
    </message>
    <message>
        <source>Choose a primary project folder before sending.</source>
        <translation>Перед надсиланням виберіть основну папку проєкту.</translation>
    </message>
</context>
</TS>
