<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Rounds back to the worker: no limit</source>
        <translation>Повернень до виконавця: без обмежень</translation>
    </message>
    <message>
        <source>Rounds back to the worker, at most: %lld</source>
        <translation>Повернень до виконавця, не більше: %lld</translation>
    </message>
    <message>
        <source>When the check fails, the work goes back to the worker with the findings — at most this many times, then it waits for you.</source>
        <translation>Коли перевірка не проходить, робота повертається до виконавця разом із зауваженнями — не більше стількох разів, далі вона чекає на вас.</translation>
    </message>
    <message>
        <source>What the step on the left produces goes into the step on the right.</source>
        <translation>Те, що дає крок ліворуч, надходить у крок праворуч.</translation>
    </message>
    <message>
        <source>Use the built-in one</source>
        <translation>Використати вбудований</translation>
    </message>
    <message>
        <source>Write my own</source>
        <translation>Написати свій</translation>
    </message>
    <message>
        <source>Select a step to see what it does and the prompt it uses. To change anything, duplicate the pipeline.</source>
        <translation>Виберіть крок, щоб побачити, що він робить і який промпт використовує. Щоб щось змінити, створіть копію конвеєра.</translation>
    </message>
    <message>
        <source>Select a step on the canvas to change it, or drag from an output dot to an input dot to connect two steps.</source>
        <translation>Виберіть крок на полотні, щоб змінити його, або протягніть від точки виходу до точки входу, щоб з’єднати два кроки.</translation>
    </message>
    <message>
        <source>This text replaces the built-in prompt for this step. {{TASK}}, {{CONTEXT}} and the other names in double braces are filled in when it runs.</source>
        <translation>Цей текст замінює вбудований промпт цього кроку. {{TASK}}, {{CONTEXT}} та інші назви в подвійних фігурних дужках заповнюються під час запуску.</translation>
    </message>
    <message>
        <source>Your text is added to what the engine always sends; the parts that keep a run safe stay in place.</source>
        <translation>Ваш текст додається до того, що рушій надсилає завжди; частини, які бережуть запуск від помилок, лишаються на місці.</translation>
    </message>
</context>
</TS>
