<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Merge into %@</source>
        <translation>Злити в %@</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Відкрити звіт</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>You have already merged or dealt with this. Marks it done so the next run is no longer held back.</source>
        <translation>Ви вже злили це або розібралися з цим. Позначає як готове, щоб наступний запуск більше не чекав.</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Відкинути зміни</translation>
    </message>
    <message>
        <source>Mark reviewed</source>
        <translation>Позначити переглянутим</translation>
    </message>
    <message>
        <source>Create report</source>
        <translation>Створити звіт</translation>
    </message>
    <message>
        <source>Writing the report…</source>
        <translation>Звіт пишеться…</translation>
    </message>
    <message>
        <source>Throw these changes away?</source>
        <translation>Викинути ці зміни?</translation>
    </message>
    <message>
        <source>The changes and their branch are deleted. Your folder is not touched.</source>
        <translation>Зміни та їхню гілку буде видалено. Вашої папки це не торкнеться.</translation>
    </message>
    <message>
        <source>The run is marked thrown away, and its branch is removed if it is still in your repo. Your folder is not touched.</source>
        <translation>Запуск буде позначено як відкинутий, а його гілку видалено, якщо вона ще є у вашому репозиторії. Вашої папки це не торкнеться.</translation>
    </message>
    <message>
        <source>This cannot be done from here yet.</source>
        <translation>Звідси цього поки що не зробити.</translation>
    </message>
    <message>
        <source>Close “%@”?</source>
        <translation>Закрити «%@»?</translation>
    </message>
    <message>
        <source>All %lld steps in this card close together.</source>
        <translation>Усі кроки цієї картки (%lld) закриються разом.</translation>
    </message>
    <message>
        <source>The worker on it stops.</source>
        <translation>Виконавець, який над цим працює, зупиниться.</translation>
    </message>
    <message>
        <source>The card leaves this chat. Nothing is merged and nothing is marked approved — it stays in Previous work as closed by you.</source>
        <translation>Картка зникне з цього чату. Нічого не буде злито й нічого не буде позначено схваленим — вона залишиться в попередній роботі як закрита вами.</translation>
    </message>
    <message>
        <source>No checks ran: nothing changed in “%@”. The changes are in %@ and were not checked.</source>
        <translation>Перевірки не запускалися: у «%@» нічого не змінилося. Зміни є в %@, і їх не перевірено.</translation>
    </message>
    <message>
        <source>The changes in %@ were not checked: the check after an answer runs only in “%@”.</source>
        <translation>Зміни в %@ не перевірено: перевірка після відповіді запускається лише в «%@».</translation>
    </message>
    <message>
        <source>Checks in “%@” passed: %@.</source>
        <translation>Перевірки в «%@» пройдено: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” failed: %@.</source>
        <translation>Перевірки в «%@» не пройдено: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” did not finish: %@.</source>
        <translation>Перевірки в «%@» не завершилися: %@.</translation>
    </message>
    <message>
        <source>Nothing in “%@” could be checked automatically.</source>
        <translation>У «%@» нічого не вдалося перевірити автоматично.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Перевірити ще раз</translation>
    </message>
    <message>
        <source>Check “%@”</source>
        <translation>Перевірити «%@»</translation>
    </message>
    <message>
        <source>Checking “%@”…</source>
        <translation>Перевіряємо «%@»…</translation>
    </message>
    <message>
        <source>Move the chat to “%@”</source>
        <translation>Перенести чат до «%@»</translation>
    </message>
    <message>
        <source>Move this chat to “%@”?</source>
        <translation>Перенести цей чат до «%@»?</translation>
    </message>
    <message>
        <source>The conversation stays here. The agent starts a new session in “%@” and gets the last messages of this chat. Its session in “%@” ends, along with anything it left running there.</source>
        <translation>Розмова лишається тут. Агент починає новий сеанс у «%@» і отримує останні повідомлення цього чату. Його сеанс у «%@» завершується разом з усім, що він там лишив запущеним.</translation>
    </message>
    <message>
        <source>Could not take the changes: %@</source>
        <translation>Не вдалося прийняти зміни: %@</translation>
    </message>
</context>
</TS>
