<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The answer was larger than 5 MiB, so it was not read.</source>
        <translation>Ответ больше 5 МиБ, поэтому он не прочитан.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, which is not encrypted, so it was not followed.</source>
        <translation>Адрес перенаправил проверку на %@, а это адрес без шифрования, поэтому проверка туда не пошла.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, which is not an http or https address.</source>
        <translation>Адрес перенаправил проверку на %@, а это не адрес http или https.</translation>
    </message>
    <message>
        <source>The address did not answer for %@ seconds.</source>
        <translation>Адрес не отвечал %@ с.</translation>
    </message>
    <message>
        <source>The feed answered %@.</source>
        <translation>Лента ответила %@.</translation>
    </message>
    <message>
        <source>That address is not an RSS or Atom feed.</source>
        <translation>По этому адресу нет ленты RSS или Atom.</translation>
    </message>
    <message>
        <source>That is not a web address.</source>
        <translation>Это не веб-адрес.</translation>
    </message>
    <message>
        <source>That author name cannot be looked up.</source>
        <translation>Такого автора не удаётся найти.</translation>
    </message>
    <message>
        <source>Hugging Face answered %@.</source>
        <translation>Hugging Face ответил %@.</translation>
    </message>
    <message>
        <source>Hugging Face sent something that is not a model list.</source>
        <translation>Hugging Face прислал что-то, что не является списком моделей.</translation>
    </message>
    <message>
        <source>The page answered %@.</source>
        <translation>Страница ответила %@.</translation>
    </message>
    <message>
        <source>Changed: %@</source>
        <translation>Изменено: %@</translation>
    </message>
    <message>
        <source>Mail watches are not available on this system, so no letters were read.</source>
        <translation>Слежение за почтой в этой системе недоступно, поэтому письма не прочитаны.</translation>
    </message>
    <message>
        <source>The feed broke off or is garbled (%@), so none of it was taken.</source>
        <translation>Лента оборвалась или повреждена (%@), поэтому из неё ничего не взято.</translation>
    </message>
    <message>
        <source>The address sent the look on more than %@ times, so it was not followed.</source>
        <translation>Адрес перенаправлял проверку дальше больше %@ раз, поэтому проверка дальше не пошла.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, which is this computer itself or a link-local address, so it was not followed.</source>
        <translation>Адрес перенаправил проверку на %@, а это сам этот компьютер или локальный адрес канала (link-local), поэтому проверка туда не пошла.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, whose name could not be looked up, so it was not followed.</source>
        <translation>Адрес перенаправил проверку на %@, но имя этого адреса не удалось найти, поэтому проверка туда не пошла.</translation>
    </message>
</context>
</TS>
