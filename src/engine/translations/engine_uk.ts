<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>I cannot read the folder of “%@” (%@). Check that your user may open it, or connect another path.</source>
        <translation>Я не можу прочитати папку «%@» (%@). Перевірте, чи ваш користувач має до неї доступ, або підключіть інший шлях.</translation>
    </message>
    <message>
        <source>The folder of “%@” is not there (%@). Was it moved or deleted? Update the project's path and start again.</source>
        <translation>Теки «%@» немає (%@). Її перемістили чи видалили? Оновіть шлях проєкту й запустіть знову.</translation>
    </message>
    <message>
        <source>This build carries no engine — nothing to install.</source>
        <translation>Ця збірка не містить рушія — нема чого встановлювати.</translation>
    </message>
    <message>
        <source>The engine needs python3 and git, and this system does not have them yet. Install them (for example: sudo apt install python3 git), then install the engine again.</source>
        <translation>Рушію потрібні python3 і git, а в цій системі їх ще немає. Встановіть їх (наприклад: sudo apt install python3 git), а потім встановіть рушій знову.</translation>
    </message>
    <message>
        <source>Another installation is already running.</source>
        <translation>Уже триває інше встановлення.</translation>
    </message>
    <message>
        <source>The engine's version file could not be replaced, so nothing was copied.</source>
        <translation>Не вдалося замінити файл версії рушія, тож нічого не скопійовано.</translation>
    </message>
    <message>
        <source>The engine was copied but carries no installer.</source>
        <translation>Рушій скопійовано, але в ньому немає інсталятора.</translation>
    </message>
    <message>
        <source>The engine was installed, but its version could not be written down.</source>
        <translation>Рушій встановлено, але не вдалося записати його версію.</translation>
    </message>
    <message>
        <source>“%@” is working</source>
        <translation>«%@» працює</translation>
    </message>
    <message>
        <source>“%@” is being reviewed</source>
        <translation>«%@» зараз перевіряють</translation>
    </message>
    <message>
        <source>“%@” has a message it has not delivered yet</source>
        <translation>«%@» має ще не доставлене повідомлення</translation>
    </message>
    <message>
        <source>“%@” is still being supervised</source>
        <translation>«%@» досі під наглядом</translation>
    </message>
    <message>
        <source>a %@ from an earlier run is still going</source>
        <translation>%@ з попереднього запуску досі працює</translation>
    </message>
    <message>
        <source>a worker session is still open in tmux</source>
        <translation>сеанс виконавця досі відкритий у tmux</translation>
    </message>
    <message>
        <source>This engine has no Vusk yet.</source>
        <translation>У цьому рушії ще немає Vusk.</translation>
    </message>
    <message>
        <source>Paste the key first.</source>
        <translation>Спершу вставте ключ.</translation>
    </message>
    <message>
        <source>That does not look like a TypeSafe API key.</source>
        <translation>Це не схоже на ключ API TypeSafe.</translation>
    </message>
    <message>
        <source>The system keyring did not take the key.</source>
        <translation>Системне сховище ключів не прийняло ключ.</translation>
    </message>
    <message>
        <source>The message queue cannot be read.</source>
        <translation>Чергу повідомлень неможливо прочитати.</translation>
    </message>
    <message>
        <source>The engine keeps the message queue busy.</source>
        <translation>Рушій тримає чергу повідомлень зайнятою.</translation>
    </message>
    <message>
        <source>The engine could not take the message back (exit %@).</source>
        <translation>Рушію не вдалося забрати повідомлення (код виходу %@).</translation>
    </message>
    <message>
        <source>Codex read this too</source>
        <translation>Codex теж це прочитав</translation>
    </message>
    <message>
        <source>Codex</source>
        <translation>Codex</translation>
    </message>
    <message>
        <source>Wait for Codex</source>
        <translation>Зачекати на Codex</translation>
    </message>
    <message>
        <source>Go on with Claude instead</source>
        <translation>Продовжити з Claude</translation>
    </message>
    <message>
        <source>Nothing finishes until Codex has read it. The work is kept exactly as it is.</source>
        <translation>Нічого не завершиться, доки Codex це не прочитає. Роботу збережено точно такою, як є.</translation>
    </message>
    <message>
        <source>A separate Claude takes Codex's place for this run — same job, same read-only access, no memory of this conversation.</source>
        <translation>Окремий Claude заступає Codex у цьому запуску — та сама робота, той самий доступ лише для читання, без пам’яті про цю розмову.</translation>
    </message>
    <message>
        <source>no reset time given</source>
        <translation>час відновлення не вказано</translation>
    </message>
    <message>
        <source>back around %@</source>
        <translation>повернеться близько %@</translation>
    </message>
    <message>
        <source>Codex is signed out — wait for it, or go on with Claude?</source>
        <translation>Codex вийшов з облікового запису — зачекати на нього чи продовжити з Claude?</translation>
    </message>
    <message>
        <source>Codex did not answer in time — wait for it, or go on with Claude?</source>
        <translation>Codex не відповів вчасно — зачекати на нього чи продовжити з Claude?</translation>
    </message>
    <message>
        <source>Codex answered nothing — wait for it, or go on with Claude?</source>
        <translation>Codex нічого не відповів — зачекати на нього чи продовжити з Claude?</translation>
    </message>
    <message>
        <source>The stand-in changed files instead of reading them — wait for Codex, or let Claude try again?</source>
        <translation>Заступник змінив файли замість того, щоб їх прочитати, — зачекати на Codex чи дати Claude спробувати ще раз?</translation>
    </message>
    <message>
        <source>Codex stopped with an error — wait for it, or go on with Claude?</source>
        <translation>Codex зупинився з помилкою — зачекати на нього чи продовжити з Claude?</translation>
    </message>
    <message>
        <source>Codex has no window left (%@) — wait for it, or go on with Claude?</source>
        <translation>У Codex не лишилося вікна (%@) — зачекати на нього чи продовжити з Claude?</translation>
    </message>
    <message>
        <source>Wait — that is what you asked for by default.</source>
        <translation>Зачекати — саме це ви обрали за замовчуванням.</translation>
    </message>
    <message>
        <source>Nothing happens until you answer. The run stays parked.</source>
        <translation>Нічого не відбудеться, доки ви не відповісте. Запуск залишається на паузі.</translation>
    </message>
    <message>
        <source>It carries something that looks like an access key. Take it out of the prompt first: everyone binds their own keys.</source>
        <translation>У ньому є щось схоже на ключ доступу. Спершу приберіть його з підказки: кожен підключає власні ключі.</translation>
    </message>
    <message>
        <source>“%@” cannot be used as a pipeline id.</source>
        <translation>«%@» не можна використати як ідентифікатор конвеєра.</translation>
    </message>
    <message>
        <source>Claude Code is asking on its own screen.</source>
        <translation>Claude Code питає на власному екрані.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Так</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продовжити</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Another copy of Orvane drives the engine in this folder; nothing was sent.</source>
        <translation>Інша копія Orvane керує рушієм у цій теці; нічого не надіслано.</translation>
    </message>
    <message>
        <source>Its pipeline.json cannot be read as a pipeline (%@).</source>
        <translation>Його pipeline.json не вдається прочитати як конвеєр (%@).</translation>
    </message>
    <message>
        <source>Nobody answered in time: the worker went on with the option it recommends.</source>
        <translation>Ніхто не відповів вчасно: працівник пішов далі з варіантом, який сам радить.</translation>
    </message>
    <message>
        <source>The checks sent the work back:</source>
        <translation>Перевірки повернули роботу:</translation>
    </message>
    <message>
        <source>The skill check sent the work back:</source>
        <translation>Перевірка навички повернула роботу:</translation>
    </message>
    <message>
        <source>The review sent the work back:</source>
        <translation>Рев’ю повернуло роботу:</translation>
    </message>
</context>
</TS>
