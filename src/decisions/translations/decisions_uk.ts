<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Decisions</source>
        <translation>Рішення</translation>
    </message>
    <message>
        <source>Take it</source>
        <translation>Беремо</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Пізніше</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
    </message>
    <message>
        <source>An answer names a choice this report does not offer.</source>
        <translation>Відповідь називає варіант, якого цей звіт не пропонує.</translation>
    </message>
    <message>
        <source>A comment is too long, or belongs to nothing in this report.</source>
        <translation>Коментар задовгий або не стосується нічого в цьому звіті.</translation>
    </message>
    <message>
        <source>The report's decisions are not there any more.</source>
        <translation>Рішень цього звіту більше немає.</translation>
    </message>
    <message>
        <source>The report changed while it was open. Look at it again before sending.</source>
        <translation>Звіт змінився, поки був відкритий. Перегляньте його ще раз, перш ніж надсилати.</translation>
    </message>
    <message>
        <source>Decisions for this report were sent from another device meanwhile. Look at them before sending yours.</source>
        <translation>Тим часом рішення щодо цього звіту надіслали з іншого пристрою. Перегляньте їх, перш ніж надсилати свої.</translation>
    </message>
    <message>
        <source>Nothing is chosen or written yet.</source>
        <translation>Ще нічого не вибрано й не написано.</translation>
    </message>
    <message>
        <source>The chat this report belongs to is not there any more.</source>
        <translation>Чату, до якого належить цей звіт, більше немає.</translation>
    </message>
    <message>
        <source>Corrected decisions on “%@” (they replace the ones sent at %@):</source>
        <translation>Виправлені рішення щодо «%@» (замінюють надіслані о %@):</translation>
    </message>
    <message>
        <source>My decisions on “%@”:</source>
        <translation>Мої рішення щодо «%@»:</translation>
    </message>
    <message>
        <source>not decided — do not start it, ask me</source>
        <translation>не вирішено — не починай, спитай мене</translation>
    </message>
    <message>
        <source>Comment: %@</source>
        <translation>Коментар: %@</translation>
    </message>
    <message>
        <source>Overall: %@</source>
        <translation>Загалом: %@</translation>
    </message>
    <message>
        <source>The request is not readable.</source>
        <translation>Запит не вдається прочитати.</translation>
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
        <source>There is nothing at that path to share.</source>
        <translation>За цим шляхом нічого немає.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Хід цього чату вже завершився. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>У запиті не сказано, який чат просить. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>No chat is working in that project now.</source>
        <translation>Зараз у цьому проєкті не працює жоден чат.</translation>
    </message>
    <message>
        <source>Decided: %lld of %lld</source>
        <translation>Вирішено: %lld з %lld</translation>
    </message>
    <message>
        <source>sent at %@</source>
        <translation>надіслано о %@</translation>
    </message>
    <message>
        <source>This is what you sent. Change anything to send a correction.</source>
        <translation>Це те, що ви надіслали. Змініть будь-що, щоб надіслати виправлення.</translation>
    </message>
    <message>
        <source>Undecided items stay undecided: nothing is started on them.</source>
        <translation>Невирішені пункти лишаються невирішеними: за них ніхто не береться.</translation>
    </message>
    <message>
        <source>Send a correction</source>
        <translation>Надіслати виправлення</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
    <message>
        <source>This goes to the chat “%@” as your message</source>
        <translation>Це піде в чат «%@» як ваше повідомлення</translation>
    </message>
    <message>
        <source>This goes to the report's chat as your message</source>
        <translation>Це піде в чат звіту як ваше повідомлення</translation>
    </message>
    <message>
        <source>Decisions sent to the chat.</source>
        <translation>Рішення надіслано в чат.</translation>
    </message>
    <message>
        <source>Orvane is not ready yet.</source>
        <translation>Orvane ще не готовий.</translation>
    </message>
    <message>
        <source>Orvane cannot save these answers: its decisions folder cannot be written.</source>
        <translation>Orvane не може зберегти ці відповіді: до його теки рішень неможливо записати.</translation>
    </message>
</context>
</TS>
