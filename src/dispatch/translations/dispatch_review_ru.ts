<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Set the engine path in Settings to verify</source>
        <translation>Укажи путь к движку в Настройках, чтобы проверить</translation>
    </message>
    <message>
        <source>The verifier produced no evidence</source>
        <translation>Проверка не дала доказательств</translation>
    </message>
    <message>
        <source>Verified: build and tests pass</source>
        <translation>Проверено: сборка и тесты проходят</translation>
    </message>
    <message>
        <source>Verify: %@</source>
        <translation>Проверка: %@</translation>
    </message>
    <message>
        <source>Cannot open a PR — the branch or its target is not known</source>
        <translation>Не могу открыть PR — неизвестна ветка или её цель</translation>
    </message>
    <message>
        <source>Could not open a PR — the branch or its target is not known. Have a look in Review.</source>
        <translation>Не удалось открыть PR — неизвестна ветка или её цель. Загляни в Review.</translation>
    </message>
    <message>
        <source>Approved · PR opened %@ → %@</source>
        <translation>Принято · PR открыт %@ → %@</translation>
    </message>
    <message>
        <source>PR opened: %@ → %@%@. Opened it in the browser.</source>
        <translation>PR открыт: %@ → %@%@. Открыл его в браузере.</translation>
    </message>
    <message>
        <source>Could not open a PR: %@.</source>
        <translation>Не удалось открыть PR: %@.</translation>
    </message>
    <message>
        <source> (local git — no PR)</source>
        <translation> (локальный git — без PR)</translation>
    </message>
    <message>
        <source>Approved and merged %@ → %@</source>
        <translation>Принято и слито %@ → %@</translation>
    </message>
    <message>
        <source>Done — merged %@ → %@%@. “%@” is closed.</source>
        <translation>Готово — слито %@ → %@%@. «%@» закрыта.</translation>
    </message>
    <message>
        <source>the branch</source>
        <translation>ветку</translation>
    </message>
    <message>
        <source>the main branch</source>
        <translation>главную ветку</translation>
    </message>
    <message>
        <source>The merge did not go through: %@. Left in Review — have a look by hand.</source>
        <translation>Слияние не прошло: %@. Оставляю в Review — посмотри вручную.</translation>
    </message>
    <message>
        <source>This task changed something — accept it through Review, with its evidence.</source>
        <translation>Эта задача что-то изменила — принимай её через Review, с доказательствами.</translation>
    </message>
    <message>
        <source>Marked as reviewed</source>
        <translation>Отмечено как просмотренное</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Закрыто</translation>
    </message>
</context>
</TS>
