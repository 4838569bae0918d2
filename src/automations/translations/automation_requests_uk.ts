<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>An automation's own run does not make automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизації не створює автоматизацій. Попросіть про це в одному з чатів продукту.</translation>
    </message>
    <message>
        <source>“%@” already has an automation called “%@”.</source>
        <translation>У «%@» уже є автоматизація «%@».</translation>
    </message>
    <message>
        <source>The product has no folder for an automation to work in.</source>
        <translation>У продукту немає теки, у якій могла б працювати автоматизація.</translation>
    </message>
    <message>
        <source>“%@” has no git, so an automation cannot work on its code. If the job is not about code, make it with --job.</source>
        <translation>У «%@» немає git, тож автоматизація не може працювати з його кодом. Якщо завдання не про код, створіть її з --job.</translation>
    </message>
    <message>
        <source>--reads: “%@” is not a folder on this Mac.</source>
        <translation>--reads: «%@» — не тека на цьому комп'ютері.</translation>
    </message>
    <message>
        <source>Automation “%@” made: %@.</source>
        <translation>Автоматизацію «%@» створено: %@.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a folder of its own, and your folders are only read.</source>
        <translation>Створено на ваше прохання в цьому чаті. Перший запуск чекає, доки ви прочитаєте її опис і запустите його; далі кожен запуск — новий чат в окремій теці, а ваші теки лише читаються.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a copy of the folder.</source>
        <translation>Створено на ваше прохання в цьому чаті. Перший запуск чекає, доки ви прочитаєте її опис і запустите його; далі кожен запуск — новий чат у копії теки.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Вимкнути</translation>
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
        <source>No chat is working in that project now.</source>
        <translation>Зараз у цьому проєкті не працює жоден чат.</translation>
    </message>
    <message>
        <source>An automation's own run does not change automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизації не змінює автоматизацій. Попросіть про це в одному з чатів продукту.</translation>
    </message>
    <message>
        <source>“%@” has no automation called “%@”.</source>
        <translation>У «%@» немає автоматизації «%@».</translation>
    </message>
    <message>
        <source>“%@” has more than one automation called “%@”; rename one in Orvane first.</source>
        <translation>У «%@» кілька автоматизацій «%@»; спершу перейменуйте одну в Orvane.</translation>
    </message>
    <message>
        <source>The new brief could not be saved. Nothing was changed.</source>
        <translation>Новий опис не вдалося зберегти. Нічого не змінено.</translation>
    </message>
    <message>
        <source>Automation “%@”: its brief was changed in this chat (version %@). The next run follows it; a run already under way keeps the old one.</source>
        <translation>Автоматизація «%@»: її опис змінено в цьому чаті (версія %@). Наступний запуск іде за ним; запуск, що вже триває, лишається зі старим.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>У запиті не сказано, який чат просить. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>Made or changed by an agent: it reads folders outside the product or uses tools without asking. Turn it on to allow that.</source>
        <translation>Створено або змінено агентом: вона читає теки поза продуктом або без запиту користується інструментами. Увімкніть її, щоб дозволити це.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. It reads folders outside the product or uses tools without asking, so it stays off until you turn it on.</source>
        <translation>Створено на ваше прохання в цьому чаті. Вона читає теки поза продуктом або без запиту користується інструментами, тож лишається вимкненою, доки ви її не ввімкнете.</translation>
    </message>
    <message>
        <source>It reads folders outside the product or uses tools without asking, so it is off until you turn it on again.</source>
        <translation>Вона читає теки поза продуктом або без запиту користується інструментами, тож вимкнена, доки ви знову її не ввімкнете.</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Увімкнути</translation>
    </message>
    <message>
        <source>The request holds its session's secret, which no file may hold. Nothing was done.</source>
        <translation>Запит містить секрет своєї сесії, якого не може містити жоден файл. Нічого не зроблено.</translation>
    </message>
    <message>
        <source>This request was answered before. Nothing was done again.</source>
        <translation>На цей запит уже відповіли. Нічого не зроблено вдруге.</translation>
    </message>
    <message>
        <source>The request is too old. Ask again.</source>
        <translation>Запит застарів. Попросіть ще раз.</translation>
    </message>
</context>
</TS>
