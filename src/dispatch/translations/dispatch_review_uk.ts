<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Set the engine path in Settings to verify</source>
        <translation>Вкажи шлях до рушія в Налаштуваннях, щоб перевірити</translation>
    </message>
    <message>
        <source>The verifier produced no evidence</source>
        <translation>Перевірка не дала доказів</translation>
    </message>
    <message>
        <source>Verified: build and tests pass</source>
        <translation>Перевірено: збірка й тести проходять</translation>
    </message>
    <message>
        <source>Verify: %@</source>
        <translation>Перевірка: %@</translation>
    </message>
    <message>
        <source>Cannot open a PR — the branch or its target is not known</source>
        <translation>Не можу відкрити PR — невідома гілка або її ціль</translation>
    </message>
    <message>
        <source>Could not open a PR — the branch or its target is not known. Have a look in Review.</source>
        <translation>Не вдалося відкрити PR — невідома гілка або її ціль. Поглянь у Review.</translation>
    </message>
    <message>
        <source>Approved · PR opened %@ → %@</source>
        <translation>Прийнято · PR відкрито %@ → %@</translation>
    </message>
    <message>
        <source>PR opened: %@ → %@%@. Opened it in the browser.</source>
        <translation>PR відкрито: %@ → %@%@. Відкрив його в браузері.</translation>
    </message>
    <message>
        <source>Could not open a PR: %@.</source>
        <translation>Не вдалося відкрити PR: %@.</translation>
    </message>
    <message>
        <source> (local git — no PR)</source>
        <translation> (локальний git — без PR)</translation>
    </message>
    <message>
        <source>Approved and merged %@ → %@</source>
        <translation>Прийнято та злито %@ → %@</translation>
    </message>
    <message>
        <source>Done — merged %@ → %@%@. “%@” is closed.</source>
        <translation>Готово — злито %@ → %@%@. «%@» закрито.</translation>
    </message>
    <message>
        <source>the branch</source>
        <translation>гілку</translation>
    </message>
    <message>
        <source>the main branch</source>
        <translation>головну гілку</translation>
    </message>
    <message>
        <source>The merge did not go through: %@. Left in Review — have a look by hand.</source>
        <translation>Злиття не вдалося: %@. Лишаю в Review — поглянь вручну.</translation>
    </message>
    <message>
        <source>This task changed something — accept it through Review, with its evidence.</source>
        <translation>Ця задача щось змінила — приймай її через Review, з доказами.</translation>
    </message>
    <message>
        <source>Marked as reviewed</source>
        <translation>Позначено як переглянуте</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Закрито</translation>
    </message>
</context>
</TS>
