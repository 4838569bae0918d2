<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>No project to act on.</source>
        <translation>Нет проекта, в котором это сделать.</translation>
    </message>
    <message>
        <source>Updating %@ — it is re-audited first</source>
        <translation>Обновляю %@ — сначала навык снова проверяют</translation>
    </message>
    <message>
        <source>Deleted %@</source>
        <translation>Удалено %@</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>Обновлено %@</translation>
    </message>
    <message>
        <source>counting uses…</source>
        <translation>считаю использования…</translation>
    </message>
    <message numerus="yes">
        <source>%lld uses</source>
        <translation>
            <numerusform>%lld использование</numerusform>
            <numerusform>%lld использования</numerusform>
            <numerusform>%lld использований</numerusform>
        </translation>
    </message>
    <message>
        <source>never used</source>
        <translation>не использовался</translation>
    </message>
    <message>
        <source>never used · %@</source>
        <translation>не использовался · %@</translation>
    </message>
    <message numerus="yes">
        <source>%lld uses here</source>
        <translation>
            <numerusform>%lld использование здесь</numerusform>
            <numerusform>%lld использования здесь</numerusform>
            <numerusform>%lld использований здесь</numerusform>
        </translation>
    </message>
    <message>
        <source>never used anywhere</source>
        <translation>нигде не использовался</translation>
    </message>
    <message>
        <source>not used here · %@ elsewhere</source>
        <translation>здесь не использовался · %@ в других местах</translation>
    </message>
    <message>
        <source>%@ chars of context every session</source>
        <translation>%@ символов контекста в каждой сессии</translation>
    </message>
    <message>
        <source>this product</source>
        <translation>этот продукт</translation>
    </message>
    <message>
        <source>everywhere</source>
        <translation>везде</translation>
    </message>
    <message>
        <source>from a plugin</source>
        <translation>из плагина</translation>
    </message>
    <message numerus="yes">
        <source>%lld unused</source>
        <translation>
            <numerusform>%lld неиспользуемый</numerusform>
            <numerusform>%lld неиспользуемых</numerusform>
            <numerusform>%lld неиспользуемых</numerusform>
        </translation>
    </message>
    <message>
        <source>Update from its source — re-audited like a new skill</source>
        <translation>Обновить из источника — его проверят заново, как новый навык</translation>
    </message>
    <message>
        <source>Delete this skill</source>
        <translation>Удалить этот навык</translation>
    </message>
    <message>
        <source>Reading how much each one gets used…</source>
        <translation>Узнаю, как часто используется каждый…</translation>
    </message>
    <message>
        <source>Nothing installed for this product yet. Orvane adds one when a project turns out to need it.</source>
        <translation>Для этого продукта пока ничего не установлено. Orvane добавит навык, когда он понадобится проекту.</translation>
    </message>
    <message numerus="yes">
        <source>“Never used” means no record of use in %lld transcripts, not proof it is useless.</source>
        <translation>
            <numerusform>«Не использовался» значит, что в %lld транскрипте нет записи об использовании, а не что навык бесполезен.</numerusform>
            <numerusform>«Не использовался» значит, что в %lld транскриптах нет записи об использовании, а не что навык бесполезен.</numerusform>
            <numerusform>«Не использовался» значит, что в %lld транскриптах нет записи об использовании, а не что навык бесполезен.</numerusform>
        </translation>
    </message>
    <message>
        <source>All skills on this machine</source>
        <translation>Все навыки на этом компьютере</translation>
    </message>
    <message>
        <source>Skills</source>
        <translation>Навыки</translation>
    </message>
    <message>
        <source>Hide skills</source>
        <translation>Скрыть навыки</translation>
    </message>
    <message>
        <source>Show skills</source>
        <translation>Показать навыки</translation>
    </message>
    <message>
        <source>Delete “%@”?</source>
        <translation>Удалить «%@»?</translation>
    </message>
    <message>
        <source>It is deleted from disk. Installing it again goes through the audit like any new skill.</source>
        <translation>Он будет удалён с диска. Повторная установка пройдёт проверку, как для любого нового навыка.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Оставить</translation>
    </message>
    <message>
        <source>“%@” is not a name a skill can have, so nothing was changed.</source>
        <translation>«%@» не может быть названием навыка, поэтому ничего не изменено.</translation>
    </message>
</context>
</TS>
