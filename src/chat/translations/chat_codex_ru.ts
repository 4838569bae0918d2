<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Me</source>
        <translation>Я</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Вы</translation>
    </message>
    <message>
        <source>The agent is still working in this chat. Change the folder once it has finished.</source>
        <translation>Агент ещё работает в этом чате. Смените папку, когда он закончит.</translation>
    </message>
    <message>
        <source>This chat works in a separate copy of its folder, so its folder cannot be changed.</source>
        <translation>Этот чат работает в отдельной копии своей папки, поэтому его папку сменить нельзя.</translation>
    </message>
    <message>
        <source>An automation's run works in the automation's folder.</source>
        <translation>Запуск автоматизации работает в папке автоматизации.</translation>
    </message>
    <message>
        <source>This chat was moved from the folder %@ to %@, so you are starting a new session here.</source>
        <translation>Этот чат перенесли из папки %@ в %@, поэтому ты начинаешь здесь новую сессию.</translation>
    </message>
    <message>
        <source>The last messages of this chat, so you know what we were working on:</source>
        <translation>Последние сообщения этого чата, чтобы ты знал, над чем мы работали:</translation>
    </message>
    <message>
        <source>My new message:</source>
        <translation>Моё новое сообщение:</translation>
    </message>
    <message>
        <source>That folder is no longer part of this product.</source>
        <translation>Эта папка больше не относится к этому продукту.</translation>
    </message>
    <message>
        <source>This folder is marked “ask before editing”, so a chat cannot work in it. The agent can read it from any folder of the product.</source>
        <translation>Эта папка помечена «спрашивать перед изменением», поэтому чат не может в ней работать. Агент может читать её из любой папки продукта.</translation>
    </message>
    <message>
        <source>Now working in %@. The next message starts a new session there and passes it the last messages of this chat.</source>
        <translation>Теперь работает в %@. Следующее сообщение начнёт там новую сессию и передаст ей последние сообщения этого чата.</translation>
    </message>
    <message>
        <source>Choose a primary project folder before sending.</source>
        <translation>Перед отправкой выберите основную папку проекта.</translation>
    </message>
</context>
</TS>
