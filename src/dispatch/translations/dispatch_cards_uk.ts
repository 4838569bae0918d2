<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane noticed</source>
        <translation>Orvane помітив</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Заплановано</translation>
    </message>
    <message>
        <source>Working on it</source>
        <translation>Працюю над цим</translation>
    </message>
    <message>
        <source>Waiting on you</source>
        <translation>Чекає на вас</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Виконано частково</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Зупинено</translation>
    </message>
    <message>
        <source>It stopped</source>
        <translation>Зупинилося</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Виконується</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Звіт готовий</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Зупинено — варто поглянути</translation>
    </message>
    <message>
        <source>Open all %lld variants</source>
        <translation>Відкрити всі варіанти: %lld</translation>
    </message>
    <message>
        <source>Open %lld variants — %lld of the %lld asked for</source>
        <translation>Відкрити варіанти: %lld — %lld із %lld замовлених</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Відкрити звіт</translation>
    </message>
    <message>
        <source>Report on what is in (%lld of %lld)</source>
        <translation>Звіт про готове (%lld із %lld)</translation>
    </message>
    <message>
        <source>past its deadline</source>
        <translation>термін минув</translation>
    </message>
    <message>
        <source>due %@</source>
        <translation>до %@</translation>
    </message>
    <message>
        <source>paused for urgent work — goes back automatically</source>
        <translation>призупинено заради термінової роботи — повернеться саме</translation>
    </message>
    <message>
        <source>waits for %@</source>
        <translation>чекає на: %@</translation>
    </message>
    <message>
        <source>next in this task</source>
        <translation>наступне в цій задачі</translation>
    </message>
    <message>
        <source>Variants</source>
        <translation>Варіанти</translation>
    </message>
    <message>
        <source>One task, several streams</source>
        <translation>Одна задача, кілька потоків</translation>
    </message>
    <message>
        <source>%lld of %lld done</source>
        <translation>готово %lld із %lld</translation>
    </message>
    <message>
        <source>%lld failed</source>
        <translation>не вдалося: %lld</translation>
    </message>
    <message>
        <source>%lld never started</source>
        <translation>не почато: %lld</translation>
    </message>
</context>
</TS>
