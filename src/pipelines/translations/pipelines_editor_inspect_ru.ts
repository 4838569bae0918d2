<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Rounds back to the worker: no limit</source>
        <translation>Возвратов к исполнителю: без ограничений</translation>
    </message>
    <message>
        <source>Rounds back to the worker, at most: %lld</source>
        <translation>Возвратов к исполнителю, не больше: %lld</translation>
    </message>
    <message>
        <source>When the check fails, the work goes back to the worker with the findings — at most this many times, then it waits for you.</source>
        <translation>Когда проверка не проходит, работа возвращается к исполнителю вместе с замечаниями — не больше стольких раз, дальше она ждёт вас.</translation>
    </message>
    <message>
        <source>What the step on the left produces goes into the step on the right.</source>
        <translation>То, что выдаёт шаг слева, поступает в шаг справа.</translation>
    </message>
    <message>
        <source>Use the built-in one</source>
        <translation>Использовать встроенный</translation>
    </message>
    <message>
        <source>Write my own</source>
        <translation>Написать свой</translation>
    </message>
    <message>
        <source>Select a step to see what it does and the prompt it uses. To change anything, duplicate the pipeline.</source>
        <translation>Выберите шаг, чтобы увидеть, что он делает и какой промпт использует. Чтобы что-то изменить, создайте копию конвейера.</translation>
    </message>
    <message>
        <source>Select a step on the canvas to change it, or drag from an output dot to an input dot to connect two steps.</source>
        <translation>Выберите шаг на холсте, чтобы изменить его, или протяните от точки выхода к точке входа, чтобы соединить два шага.</translation>
    </message>
    <message>
        <source>This text replaces the built-in prompt for this step. {{TASK}}, {{CONTEXT}} and the other names in double braces are filled in when it runs.</source>
        <translation>Этот текст заменяет встроенный промпт этого шага. {{TASK}}, {{CONTEXT}} и другие имена в двойных фигурных скобках заполняются при запуске.</translation>
    </message>
    <message>
        <source>Your text is added to what the engine always sends; the parts that keep a run safe stay in place.</source>
        <translation>Ваш текст добавляется к тому, что движок отправляет всегда; части, которые оберегают запуск, остаются на месте.</translation>
    </message>
</context>
</TS>
