<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Answer in your own words…</source>
        <translation>Відповідайте своїми словами…</translation>
    </message>
    <message>
        <source>Needs an access you have and Orvane does not</source>
        <translation>Потрібен доступ, який є у вас, а не в Orvane</translation>
    </message>
    <message>
        <source>This cannot be undone</source>
        <translation>Цього не можна скасувати</translation>
    </message>
    <message>
        <source>This changes what your users will see</source>
        <translation>Це змінює те, що побачать ваші користувачі</translation>
    </message>
    <message>
        <source>This needs more room than we agreed</source>
        <translation>Для цього потрібно більше, ніж ми домовлялися</translation>
    </message>
    <message>
        <source>There is no safe way to find out by trying</source>
        <translation>Немає безпечного способу з’ясувати це спробою</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>I would</source>
        <translation>Я б</translation>
    </message>
    <message>
        <source>If you never answer</source>
        <translation>Якщо не відповісте</translation>
    </message>
    <message>
        <source>Unblocks it</source>
        <translation>Це розблокує</translation>
    </message>
    <message>
        <source>several allowed</source>
        <translation>можна кілька</translation>
    </message>
    <message>
        <source>several allowed — list them, comma separated</source>
        <translation>можна кілька — перелічіть їх через кому</translation>
    </message>
    <message>
        <source>Merged into the target branch</source>
        <translation>Злито в цільову гілку</translation>
    </message>
    <message>
        <source>An answer, not a change</source>
        <translation>Відповідь, а не зміна</translation>
    </message>
    <message>
        <source>Reviewed and ready for you</source>
        <translation>Перевірено й готово для вас</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>До і після</translation>
    </message>
    <message>
        <source>Recorded walkthrough</source>
        <translation>Записаний огляд</translation>
    </message>
    <message>
        <source>Written report</source>
        <translation>Письмовий звіт</translation>
    </message>
    <message>
        <source>Installs it with apt in a terminal window. When it finishes, press Send again.</source>
        <translation>Встановлює його через apt у вікні термінала. Коли закінчить, натисніть «Надіслати ще раз».</translation>
    </message>
    <message>
        <source>Install %@, then press Send again.</source>
        <translation>Встановіть %@, потім натисніть «Надіслати ще раз».</translation>
    </message>
    <message>
        <source>Claude Code asks before working in a folder for the first time.</source>
        <translation>Claude Code питає, перш ніж уперше працювати в теці.</translation>
    </message>
    <message>
        <source>Trust and send</source>
        <translation>Довіряти й надіслати</translation>
    </message>
    <message>
        <source>On its first start Claude Code waits for a colour theme to be picked, and a worker in the background cannot pick one.</source>
        <translation>Під час першого запуску Claude Code чекає, поки оберуть колірну тему, а виконавець у фоні не може її обрати.</translation>
    </message>
    <message>
        <source>Finish setup and send</source>
        <translation>Завершити налаштування й надіслати</translation>
    </message>
    <message>
        <source>Install with apt</source>
        <translation>Встановити через apt</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Тут немає git, тож запуск не матиме шляху назад і нічого не покаже на перевірку.</translation>
    </message>
    <message>
        <source>Create git and send</source>
        <translation>Створити git і надіслати</translation>
    </message>
    <message>
        <source>One project, one run at a time. Stopping it ends whatever it is doing now.</source>
        <translation>Один проєкт — один запуск водночас. Зупинка завершить усе, що він зараз робить.</translation>
    </message>
    <message>
        <source>Stop “%@” and send</source>
        <translation>Зупинити «%@» і надіслати</translation>
    </message>
    <message>
        <source>Nothing was sent to anybody else. Claude can take this one if you want it now.</source>
        <translation>Нікому іншому нічого не надіслано. Claude може взяти це, якщо вам потрібно зараз.</translation>
    </message>
    <message>
        <source>Answer with Claude</source>
        <translation>Відповісти через Claude</translation>
    </message>
    <message>
        <source>Claude asked to be signed in again. It happens in a terminal — a login cannot be done for you.</source>
        <translation>Claude просить увійти знову. Це робиться в терміналі — увійти за вас неможливо.</translation>
    </message>
    <message>
        <source>Sign in…</source>
        <translation>Увійти…</translation>
    </message>
    <message>
        <source>Yes, do it</source>
        <translation>Так, зробити</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не зараз</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показати</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Сховати</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Something this version cannot show yet</source>
        <translation>Щось, чого ця версія ще не вміє показати</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Попередній</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Наступний</translation>
    </message>
    <message>
        <source>%lld of %lld</source>
        <translation>%lld з %lld</translation>
    </message>
    <message>
        <source>This picture cannot be shown.</source>
        <translation>Цю картинку неможливо показати.</translation>
    </message>
    <message>
        <source>This file is no longer where it was made</source>
        <translation>Цього файлу вже немає там, де його створили</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Переглянути</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Показати в теці</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message numerus="yes">
        <source>%lld of these are no longer on disk</source>
        <translation>
            <numerusform>%lld з них уже немає на диску</numerusform>
            <numerusform>%lld з них уже немає на диску</numerusform>
            <numerusform>%lld з них уже немає на диску</numerusform>
        </translation>
    </message>
    <message>
        <source>Claude Code was told not to use the API key in its environment, so it answers as not signed in. The key itself is fine: letting Claude Code use it is all it takes.</source>
        <translation>Claude Code сказали не використовувати API-ключ із його середовища, тож він відповідає, ніби вхід не виконано. Із самим ключем усе гаразд: досить дозволити Claude Code його використовувати.</translation>
    </message>
    <message>
        <source>Use the key and send</source>
        <translation>Використати ключ і надіслати</translation>
    </message>
    <message>
        <source>Answered: %@</source>
        <translation>Відповідь: %@</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Відповідь дано</translation>
    </message>
    <message>
        <source>Claude Code is not installed, so nothing can be sent yet. The readiness screen installs it; then press Send again.</source>
        <translation>Claude Code не встановлено, тож надіслати поки нічого не можна. Екран готовності встановить його; тоді натисніть «Надіслати ще раз».</translation>
    </message>
    <message>
        <source>Check readiness</source>
        <translation>Перевірити готовність</translation>
    </message>
</context>
</TS>
