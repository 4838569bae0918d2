<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The answer was larger than 5 MiB, so it was not read.</source>
        <translation>Відповідь більша за 5 МіБ, тож її не прочитано.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, which is not encrypted, so it was not followed.</source>
        <translation>Адреса переслала перевірку на %@, а це адреса без шифрування, тож перевірка туди не пішла.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, which is not an http or https address.</source>
        <translation>Адреса переслала перевірку на %@, а це не адреса http чи https.</translation>
    </message>
    <message>
        <source>The address did not answer for %@ seconds.</source>
        <translation>Адреса не відповідала %@ с.</translation>
    </message>
    <message>
        <source>The feed answered %@.</source>
        <translation>Стрічка відповіла %@.</translation>
    </message>
    <message>
        <source>That address is not an RSS or Atom feed.</source>
        <translation>За цією адресою немає стрічки RSS чи Atom.</translation>
    </message>
    <message>
        <source>That is not a web address.</source>
        <translation>Це не веб-адреса.</translation>
    </message>
    <message>
        <source>That author name cannot be looked up.</source>
        <translation>Такого автора не вдається знайти.</translation>
    </message>
    <message>
        <source>Hugging Face answered %@.</source>
        <translation>Hugging Face відповів %@.</translation>
    </message>
    <message>
        <source>Hugging Face sent something that is not a model list.</source>
        <translation>Hugging Face надіслав щось, що не є списком моделей.</translation>
    </message>
    <message>
        <source>The page answered %@.</source>
        <translation>Сторінка відповіла %@.</translation>
    </message>
    <message>
        <source>Changed: %@</source>
        <translation>Змінено: %@</translation>
    </message>
    <message>
        <source>Mail watches are not available on this system, so no letters were read.</source>
        <translation>Стеження за поштою в цій системі недоступне, тож листи не прочитано.</translation>
    </message>
    <message>
        <source>The feed broke off or is garbled (%@), so none of it was taken.</source>
        <translation>Стрічка обірвалася або пошкоджена (%@), тож з неї нічого не взято.</translation>
    </message>
    <message>
        <source>The address sent the look on more than %@ times, so it was not followed.</source>
        <translation>Адреса пересилала перевірку далі понад %@ разів, тож перевірка далі не пішла.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, which is this computer itself or a link-local address, so it was not followed.</source>
        <translation>Адреса переслала перевірку на %@, а це сам цей комп’ютер або локальна адреса каналу (link-local), тож перевірка туди не пішла.</translation>
    </message>
    <message>
        <source>The address sent the look on to %@, whose name could not be looked up, so it was not followed.</source>
        <translation>Адреса переслала перевірку на %@, але ім’я цієї адреси не вдалося знайти, тож перевірка туди не пішла.</translation>
    </message>
</context>
</TS>
