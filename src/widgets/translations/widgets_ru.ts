<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Open Orvane and this fills in within minutes.</source>
        <translation>Откройте Orvane, и через несколько минут здесь появятся данные.</translation>
    </message>
    <message>
        <source>Connect to Orvane on your Mac and this fills in.</source>
        <translation>Подключитесь к Orvane на своём Mac, и здесь появятся данные.</translation>
    </message>
    <message>
        <source>Without you</source>
        <translation>Без тебя</translation>
    </message>
    <message>
        <source>How runs ended</source>
        <translation>Чем закончились запуски</translation>
    </message>
    <message>
        <source>Receipt of the week</source>
        <translation>Чек недели</translation>
    </message>
    <message>
        <source>Rhythm of the week</source>
        <translation>Ритм недели</translation>
    </message>
    <message>
        <source>Code changes</source>
        <translation>Изменения в коде</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Лимиты</translation>
    </message>
    <message>
        <source>Working now</source>
        <translation>Работают сейчас</translation>
    </message>
    <message>
        <source>The week at a glance</source>
        <translation>Неделя с первого взгляда</translation>
    </message>
    <message>
        <source>How long the agents worked this week, and how much work each of your messages started.</source>
        <translation>Сколько агенты работали на этой неделе и сколько работы запустило каждое твоё сообщение.</translation>
    </message>
    <message>
        <source>What review accepted this week, what it accepted with remarks, and what waited for you.</source>
        <translation>Что проверка приняла на этой неделе, что приняла с замечаниями и что ждало тебя.</translation>
    </message>
    <message>
        <source>What the week's work would have cost at API prices. An estimate, not what you pay.</source>
        <translation>Сколько работа недели стоила бы по ценам API. Это оценка, а не то, что ты платишь.</translation>
    </message>
    <message>
        <source>When the agents worked, day by day and hour by hour.</source>
        <translation>Когда работали агенты, день за днём и час за часом.</translation>
    </message>
    <message>
        <source>Lines the agents added and removed this week.</source>
        <translation>Строки, которые агенты добавили и удалили на этой неделе.</translation>
    </message>
    <message>
        <source>Claude's and Codex's limits, with a tick where an even pace would be.</source>
        <translation>Лимиты Claude и Codex с отметкой там, где был бы равномерный расход.</translation>
    </message>
    <message>
        <source>Which agents are working and which runs wait for you.</source>
        <translation>Какие агенты работают и какие запуски ждут тебя.</translation>
    </message>
    <message>
        <source>Hours without you, accepted runs, the receipt and the week's rhythm on one face.</source>
        <translation>Часы без тебя, принятые запуски, чек и ритм недели на одном виджете.</translation>
    </message>
    <message>
        <source>Place a week widget</source>
        <translation>Разместить виджет недели</translation>
    </message>
    <message>
        <source>Small size</source>
        <translation>Маленький размер</translation>
    </message>
    <message>
        <source>Medium size</source>
        <translation>Средний размер</translation>
    </message>
    <message>
        <source>Large size</source>
        <translation>Большой размер</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Add to the desktop</source>
        <translation>Добавить на рабочий стол</translation>
    </message>
    <message>
        <source>Added.</source>
        <translation>Добавлено.</translation>
    </message>
    <message>
        <source>This widget is not offered at that size.</source>
        <translation>Этот виджет не бывает такого размера.</translation>
    </message>
    <message>
        <source>The position is off every screen.</source>
        <translation>Это положение за пределами любого экрана.</translation>
    </message>
    <message>
        <source>%1 cannot be read, so it is left as it is.</source>
        <translation>%1 не удаётся прочитать, поэтому он оставлен как есть.</translation>
    </message>
    <message>
        <source>%1 is not a list of placed widgets, so it is left as it is.</source>
        <translation>%1 не список размещённых виджетов, поэтому он оставлен как есть.</translation>
    </message>
    <message>
        <source>The folder of %1 cannot be made.</source>
        <translation>Не удаётся создать папку для %1.</translation>
    </message>
    <message>
        <source>%1 has no room for another widget.</source>
        <translation>В %1 нет места для ещё одного виджета.</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>%1 не удаётся записать.</translation>
    </message>
    <message>
        <source>Week widgets</source>
        <translation>Виджеты недели</translation>
    </message>
    <message>
        <source>Position across</source>
        <translation>Положение по горизонтали</translation>
    </message>
    <message>
        <source>Position down</source>
        <translation>Положение по вертикали</translation>
    </message>
</context>
</TS>
