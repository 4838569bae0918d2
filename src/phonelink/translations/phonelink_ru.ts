<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not make its own certificate for the phone link.</source>
        <translation>Orvane не удалось создать собственный сертификат для связи с телефоном.</translation>
    </message>
    <message>
        <source>The phone link could not open a port: %@</source>
        <translation>Связь с телефоном не смогла открыть порт: %@</translation>
    </message>
    <message>
        <source>Expected hello.</source>
        <translation>Ожидалось приветствие.</translation>
    </message>
    <message>
        <source>This phone was removed on the Mac. Pair it again to use it.</source>
        <translation>Этот телефон удалён на компьютере. Чтобы пользоваться им, добавьте его снова.</translation>
    </message>
    <message>
        <source>This version of the app is too old for Orvane on your Mac. Update the app.</source>
        <translation>Эта версия приложения слишком старая для Orvane на вашем компьютере. Обновите приложение.</translation>
    </message>
    <message>
        <source>Orvane on your Mac is older than this app. Update Orvane on the Mac.</source>
        <translation>Orvane на вашем компьютере старше этого приложения. Обновите Orvane на компьютере.</translation>
    </message>
    <message>
        <source>This code has expired. Open the phone panel on your Mac for a new one.</source>
        <translation>Срок действия этого кода истёк. Откройте панель телефона на компьютере, чтобы получить новый.</translation>
    </message>
    <message>
        <source>This code was already used. Open the phone panel on your Mac for a new one.</source>
        <translation>Этот код уже использован. Откройте панель телефона на компьютере, чтобы получить новый.</translation>
    </message>
    <message>
        <source>This Mac does not recognise the phone. Pair it again.</source>
        <translation>Этот компьютер не узнаёт телефон. Добавьте его снова.</translation>
    </message>
    <message>
        <source>Pair the phone first.</source>
        <translation>Сначала добавьте телефон.</translation>
    </message>
    <message>
        <source>Orvane is starting.</source>
        <translation>Orvane запускается.</translation>
    </message>
    <message>
        <source>This is too large to send to the phone.</source>
        <translation>Это слишком велико, чтобы отправить на телефон.</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Automatic · %@</source>
        <translation>Автоматически · %@</translation>
    </message>
    <message>
        <source>Newest of each</source>
        <translation>Новейшая из каждой</translation>
    </message>
    <message>
        <source>A fixed version</source>
        <translation>Определённая версия</translation>
    </message>
    <message>
        <source>Fable</source>
        <translation>Fable</translation>
    </message>
    <message>
        <source>Opus</source>
        <translation>Opus</translation>
    </message>
    <message>
        <source>Sonnet</source>
        <translation>Sonnet</translation>
    </message>
    <message>
        <source>Haiku</source>
        <translation>Haiku</translation>
    </message>
    <message>
        <source>Orvane picks per task — deepest for a multi-step night job, lighter for research.</source>
        <translation>Orvane выбирает для каждой задачи — глубже всего для многошаговой ночной работы, легче для исследования.</translation>
    </message>
    <message>
        <source>Fastest and cheapest. For small, well-defined changes.</source>
        <translation>Быстрее и дешевле всего. Для небольших, чётко очерченных изменений.</translation>
    </message>
    <message>
        <source>A middle setting. Reading and reviewing work.</source>
        <translation>Среднее значение. Чтение и проверка работы.</translation>
    </message>
    <message>
        <source>Solid thinking on real changes.</source>
        <translation>Основательное обдумывание настоящих изменений.</translation>
    </message>
    <message>
        <source>More thinking, more time and quota.</source>
        <translation>Больше размышлений, больше времени и квоты.</translation>
    </message>
    <message>
        <source>As deep as the CLI goes on a single call.</source>
        <translation>Так глубоко, как CLI заходит за один вызов.</translation>
    </message>
    <message>
        <source>The deepest setting, and the slowest. What an overnight job wants.</source>
        <translation>Самое глубокое значение и самое медленное. То, что нужно ночной работе.</translation>
    </message>
    <message>
        <source>Claude thinks</source>
        <translation>Claude думает</translation>
    </message>
    <message>
        <source>Codex thinks</source>
        <translation>Codex думает</translation>
    </message>
    <message>
        <source>Whatever your subscription answers with by default.</source>
        <translation>То, чем ваша подписка отвечает по умолчанию.</translation>
    </message>
    <message>
        <source>The newest Fable. Long, careful work.</source>
        <translation>Новейшая Fable. Долгая, тщательная работа.</translation>
    </message>
    <message>
        <source>The newest Opus. The strongest for real changes.</source>
        <translation>Новейшая Opus. Сильнейшая для настоящих изменений.</translation>
    </message>
    <message>
        <source>The newest Sonnet. Quick and even-handed.</source>
        <translation>Новейшая Sonnet. Быстрая и уравновешенная.</translation>
    </message>
    <message>
        <source>The newest Haiku. Fastest and cheapest.</source>
        <translation>Новейшая Haiku. Самая быстрая и дешёвая.</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Лимиты</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Сессия</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Неделя</translation>
    </message>
    <message>
        <source>%lld%% used</source>
        <translation>использовано %lld%%</translation>
    </message>
    <message>
        <source>Not known yet — it fills in when something runs</source>
        <translation>Пока неизвестно — появится, когда что-то запустится</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Отчёт готов</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Запланировано</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Приостановлено</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Выполнено частично</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Остановлено — стоит взглянуть</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Sign in at the Mac</source>
        <translation>Войти на компьютере</translation>
    </message>
    <message>
        <source>%@ needs you to sign in</source>
        <translation>%@ просит вас войти</translation>
    </message>
    <message>
        <source>“%@” waits for your decisions</source>
        <translation>«%@» ждёт ваших решений</translation>
    </message>
    <message>
        <source>Open the questions</source>
        <translation>Открыть вопросы</translation>
    </message>
    <message>
        <source>and %lld more</source>
        <translation>и ещё %lld</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Автоматизация</translation>
    </message>
    <message>
        <source>Commit message</source>
        <translation>Сообщение коммита</translation>
    </message>
    <message>
        <source>The first commit</source>
        <translation>Первый коммит</translation>
    </message>
    <message>
        <source>A commit in your name</source>
        <translation>Коммит от вашего имени</translation>
    </message>
    <message>
        <source>Author: %@</source>
        <translation>Автор: %@</translation>
    </message>
    <message>
        <source>Some of it is staged and some is not. The commit takes all of it.</source>
        <translation>Часть изменений проиндексирована, а часть нет. Коммит возьмёт всё.</translation>
    </message>
    <message>
        <source>Git does not know who you are here: user.name and user.email are not set. Set them, or start without committing.</source>
        <translation>Git здесь не знает, кто вы: user.name и user.email не заданы. Задайте их или начните без коммита.</translation>
    </message>
    <message>
        <source>Everything below goes into one commit on “%@”.</source>
        <translation>Всё ниже войдёт в один коммит в «%@».</translation>
    </message>
    <message>
        <source>Everything below goes into one commit.</source>
        <translation>Всё ниже войдёт в один коммит.</translation>
    </message>
    <message>
        <source>This was already handled on your Mac.</source>
        <translation>Это уже сделано на вашем компьютере.</translation>
    </message>
    <message>
        <source>Folders are added on the Mac.</source>
        <translation>Папки добавляются на компьютере.</translation>
    </message>
</context>
</TS>
