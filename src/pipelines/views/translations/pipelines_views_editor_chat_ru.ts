<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Describe what you want, and Orvane changes the pipeline.</source>
        <translation>Опишите, чего хотите, и Orvane изменит конвейер.</translation>
    </message>
    <message>
        <source>This one is built in, so a change you accept becomes a new pipeline of yours.</source>
        <translation>Этот конвейер встроенный, поэтому принятое изменение станет вашим новым конвейером.</translation>
    </message>
    <message>
        <source>You see every change before it is made, and Undo takes it back.</source>
        <translation>Вы видите каждое изменение до того, как оно внесено, а «Отменить» возвращает всё назад.</translation>
    </message>
    <message>
        <source>Make Codex review the research report, two rounds at most</source>
        <translation>Пусть Codex проверяет отчёт исследования, не больше двух кругов</translation>
    </message>
    <message>
        <source>Require the minimalist-ui skill before the work is accepted</source>
        <translation>Требуй навык minimalist-ui, прежде чем работа будет принята</translation>
    </message>
    <message>
        <source>Skip the independent positions; I want it fast</source>
        <translation>Пропусти независимые позиции; мне нужно быстро</translation>
    </message>
    <message>
        <source>Working out the change…</source>
        <translation>Готовлю изменение…</translation>
    </message>
    <message>
        <source>Apply as a new pipeline</source>
        <translation>Применить как новый конвейер</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Отбросить</translation>
    </message>
    <message>
        <source>Applied</source>
        <translation>Применено</translation>
    </message>
    <message>
        <source>Discarded</source>
        <translation>Отброшено</translation>
    </message>
    <message>
        <source>Replaced by the proposal below</source>
        <translation>Заменено предложением ниже</translation>
    </message>
    <message>
        <source>What should change?</source>
        <translation>Что изменить?</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
</context>
</TS>
