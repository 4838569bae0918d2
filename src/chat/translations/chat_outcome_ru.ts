<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Merge into %@</source>
        <translation>Слить в %@</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>You have already merged or dealt with this. Marks it done so the next run is no longer held back.</source>
        <translation>Вы уже слили это или разобрались с этим. Отмечает как готовое, чтобы следующий запуск больше не ждал.</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Отбросить изменения</translation>
    </message>
    <message>
        <source>Mark reviewed</source>
        <translation>Отметить просмотренным</translation>
    </message>
    <message>
        <source>Create report</source>
        <translation>Создать отчёт</translation>
    </message>
    <message>
        <source>Writing the report…</source>
        <translation>Отчёт пишется…</translation>
    </message>
    <message>
        <source>Throw these changes away?</source>
        <translation>Выбросить эти изменения?</translation>
    </message>
    <message>
        <source>The changes and their branch are deleted. Your folder is not touched.</source>
        <translation>Изменения и их ветка будут удалены. Вашей папки это не коснётся.</translation>
    </message>
    <message>
        <source>The run is marked thrown away, and its branch is removed if it is still in your repo. Your folder is not touched.</source>
        <translation>Запуск будет отмечен как отброшенный, а его ветка удалена, если она ещё есть в вашем репозитории. Вашей папки это не коснётся.</translation>
    </message>
    <message>
        <source>This cannot be done from here yet.</source>
        <translation>Отсюда этого пока не сделать.</translation>
    </message>
    <message>
        <source>Close “%@”?</source>
        <translation>Закрыть «%@»?</translation>
    </message>
    <message>
        <source>All %lld steps in this card close together.</source>
        <translation>Все шаги этой карточки (%lld) закроются вместе.</translation>
    </message>
    <message>
        <source>The worker on it stops.</source>
        <translation>Исполнитель, который над этим работает, остановится.</translation>
    </message>
    <message>
        <source>The card leaves this chat. Nothing is merged and nothing is marked approved — it stays in Previous work as closed by you.</source>
        <translation>Карточка исчезнет из этого чата. Ничего не будет слито и ничего не будет отмечено одобренным — она останется в предыдущей работе как закрытая вами.</translation>
    </message>
    <message>
        <source>No checks ran: nothing changed in “%@”. The changes are in %@ and were not checked.</source>
        <translation>Проверки не запускались: в «%@» ничего не изменилось. Изменения есть в %@, и их не проверили.</translation>
    </message>
    <message>
        <source>The changes in %@ were not checked: the check after an answer runs only in “%@”.</source>
        <translation>Изменения в %@ не проверены: проверка после ответа запускается только в «%@».</translation>
    </message>
    <message>
        <source>Checks in “%@” passed: %@.</source>
        <translation>Проверки в «%@» пройдены: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” failed: %@.</source>
        <translation>Проверки в «%@» не пройдены: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” did not finish: %@.</source>
        <translation>Проверки в «%@» не завершились: %@.</translation>
    </message>
    <message>
        <source>Nothing in “%@” could be checked automatically.</source>
        <translation>В «%@» ничего не удалось проверить автоматически.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Проверить ещё раз</translation>
    </message>
    <message>
        <source>Check “%@”</source>
        <translation>Проверить «%@»</translation>
    </message>
    <message>
        <source>Checking “%@”…</source>
        <translation>Проверяем «%@»…</translation>
    </message>
    <message>
        <source>Move the chat to “%@”</source>
        <translation>Перенести чат в «%@»</translation>
    </message>
    <message>
        <source>Move this chat to “%@”?</source>
        <translation>Перенести этот чат в «%@»?</translation>
    </message>
    <message>
        <source>The conversation stays here. The agent starts a new session in “%@” and gets the last messages of this chat. Its session in “%@” ends, along with anything it left running there.</source>
        <translation>Разговор остаётся здесь. Агент начинает новый сеанс в «%@» и получает последние сообщения этого чата. Его сеанс в «%@» завершается вместе со всем, что он там оставил запущенным.</translation>
    </message>
    <message>
        <source>Could not take the changes: %@</source>
        <translation>Не удалось принять изменения: %@</translation>
    </message>
</context>
</TS>
