<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>No project to act on.</source>
        <translation>Немає проєкту, у якому це зробити.</translation>
    </message>
    <message>
        <source>Updating %@ — it is re-audited first</source>
        <translation>Оновлюю %@ — спершу навичку знову перевіряють</translation>
    </message>
    <message>
        <source>Deleted %@</source>
        <translation>Видалено %@</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>Оновлено %@</translation>
    </message>
    <message>
        <source>counting uses…</source>
        <translation>рахую використання…</translation>
    </message>
    <message numerus="yes">
        <source>%lld uses</source>
        <translation>
            <numerusform>%lld використання</numerusform>
            <numerusform>%lld використання</numerusform>
            <numerusform>%lld використань</numerusform>
        </translation>
    </message>
    <message>
        <source>never used</source>
        <translation>не використовувалася</translation>
    </message>
    <message>
        <source>never used · %@</source>
        <translation>не використовувалася · %@</translation>
    </message>
    <message numerus="yes">
        <source>%lld uses here</source>
        <translation>
            <numerusform>%lld використання тут</numerusform>
            <numerusform>%lld використання тут</numerusform>
            <numerusform>%lld використань тут</numerusform>
        </translation>
    </message>
    <message>
        <source>never used anywhere</source>
        <translation>ніде не використовувалася</translation>
    </message>
    <message>
        <source>not used here · %@ elsewhere</source>
        <translation>тут не використовувалася · %@ деінде</translation>
    </message>
    <message>
        <source>%@ chars of context every session</source>
        <translation>%@ символів контексту в кожній сесії</translation>
    </message>
    <message>
        <source>this product</source>
        <translation>цей продукт</translation>
    </message>
    <message>
        <source>everywhere</source>
        <translation>всюди</translation>
    </message>
    <message>
        <source>from a plugin</source>
        <translation>із плагіна</translation>
    </message>
    <message numerus="yes">
        <source>%lld unused</source>
        <translation>
            <numerusform>%lld невикористана</numerusform>
            <numerusform>%lld невикористані</numerusform>
            <numerusform>%lld невикористаних</numerusform>
        </translation>
    </message>
    <message>
        <source>Update from its source — re-audited like a new skill</source>
        <translation>Оновити з джерела — її перевірять знову, як нову навичку</translation>
    </message>
    <message>
        <source>Delete this skill</source>
        <translation>Видалити цю навичку</translation>
    </message>
    <message>
        <source>Reading how much each one gets used…</source>
        <translation>Дізнаюся, як часто використовується кожна…</translation>
    </message>
    <message>
        <source>Nothing installed for this product yet. Orvane adds one when a project turns out to need it.</source>
        <translation>Для цього продукту ще нічого не встановлено. Orvane додасть навичку, коли вона знадобиться проєкту.</translation>
    </message>
    <message numerus="yes">
        <source>“Never used” means no record of use in %lld transcripts, not proof it is useless.</source>
        <translation>
            <numerusform>«Не використовувалася» означає, що в %lld транскрипті немає запису про використання, а не що навичка марна.</numerusform>
            <numerusform>«Не використовувалася» означає, що в %lld транскриптах немає запису про використання, а не що навичка марна.</numerusform>
            <numerusform>«Не використовувалася» означає, що в %lld транскриптах немає запису про використання, а не що навичка марна.</numerusform>
        </translation>
    </message>
    <message>
        <source>All skills on this machine</source>
        <translation>Усі навички на цьому комп’ютері</translation>
    </message>
    <message>
        <source>Skills</source>
        <translation>Навички</translation>
    </message>
    <message>
        <source>Hide skills</source>
        <translation>Сховати навички</translation>
    </message>
    <message>
        <source>Show skills</source>
        <translation>Показати навички</translation>
    </message>
    <message>
        <source>Delete “%@”?</source>
        <translation>Видалити «%@»?</translation>
    </message>
    <message>
        <source>It is deleted from disk. Installing it again goes through the audit like any new skill.</source>
        <translation>Її буде видалено з диска. Повторне встановлення пройде перевірку, як для будь-якої нової навички.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Залишити</translation>
    </message>
    <message>
        <source>“%@” is not a name a skill can have, so nothing was changed.</source>
        <translation>«%@» не може бути назвою навички, тож нічого не змінено.</translation>
    </message>
</context>
</TS>
