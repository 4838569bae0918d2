<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Corvathane for «%@» stopped unexpectedly and was brought back</source>
        <translation>Corvathane для «%@» неожиданно остановился, и его вернули к работе</translation>
    </message>
    <message>
        <source>The engine was not updated</source>
        <translation>Движок не обновлён</translation>
    </message>
    <message>
        <source>The engine cannot be replaced while %@. Try again when the work is done.</source>
        <translation>Движок нельзя заменить, пока %@. Попробуйте снова, когда работа закончится.</translation>
    </message>
    <message>
        <source>Show what is holding it</source>
        <translation>Показать, что его держит</translation>
    </message>
    <message>
        <source>The engine is ready — corvathane works in the terminal too.</source>
        <translation>Движок готов — corvathane работает и в терминале.</translation>
    </message>
    <message>
        <source>The engine could not be installed</source>
        <translation>Не удалось установить движок</translation>
    </message>
    <message>
        <source>Install command line tools</source>
        <translation>Установить инструменты командной строки</translation>
    </message>
    <message>
        <source>The installer stopped without saying why.</source>
        <translation>Установщик остановился, не объяснив почему.</translation>
    </message>
</context>
</TS>
