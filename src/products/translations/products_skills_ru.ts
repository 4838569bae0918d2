<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>a Mac app — the native patterns are a different set from iOS</source>
        <translation>приложение для Mac — его родные шаблоны другие, чем на iOS</translation>
    </message>
    <message>
        <source>web UI in the repository</source>
        <translation>в репозитории есть веб-интерфейс</translation>
    </message>
    <message>
        <source>there is an interface to audit and polish</source>
        <translation>есть интерфейс, который стоит проверить и отшлифовать</translation>
    </message>
    <message>
        <source>there is prose a person reads</source>
        <translation>есть текст, который читает человек</translation>
    </message>
    <message>
        <source>the look this product already wears</source>
        <translation>вид, который у этого продукта уже есть</translation>
    </message>
    <message>
        <source>two looks have been applied here — only one can be right</source>
        <translation>здесь применены два вида — правильным может быть только один</translation>
    </message>
    <message>
        <source>one of these, and only one — a brand decision, so yours</source>
        <translation>один из них, и только один — это решение о бренде, так что за вами</translation>
    </message>
    <message>
        <source>Applies to this product</source>
        <translation>Подходит этому продукту</translation>
    </message>
    <message>
        <source>Read off the repository, from the skills you already have — they are global, so they load here already. The ones marked with a question are a look, and only one of those can be right.</source>
        <translation>Прочитано из репозитория, среди навыков, которые у вас уже есть, — они глобальные, так что здесь уже загружаются. Отмеченные знаком вопроса — это вид, и правильным может быть только один из них.</translation>
    </message>
    <message>
        <source>Used by this product</source>
        <translation>Использует этот продукт</translation>
    </message>
    <message>
        <source>Whatever scope they live in. This is what this product's work actually reaches for.</source>
        <translation>Где бы они ни лежали. Именно к ним на деле обращается работа над этим продуктом.</translation>
    </message>
    <message>
        <source>No sessions of this product on disk yet, so there is nothing to count.</source>
        <translation>На диске ещё нет сессий этого продукта, так что считать нечего.</translation>
    </message>
    <message>
        <source>None of the installed skills has been used in this product's sessions.</source>
        <translation>Ни один из установленных навыков не использовался в сессиях этого продукта.</translation>
    </message>
    <message>
        <source>Installed in a project folder</source>
        <translation>Установлены в папке проекта</translation>
    </message>
    <message>
        <source>These live in the project's own .claude/skills and load only there.</source>
        <translation>Они лежат в собственной папке .claude/skills проекта и загружаются только там.</translation>
    </message>
    <message>
        <source>Loaded everywhere</source>
        <translation>Загружаются везде</translation>
    </message>
    <message>
        <source>Loaded in every project, so every one of them costs context in every session. These are the ones worth pruning.</source>
        <translation>Загружаются в каждом проекте, так что каждый из них занимает контекст в каждой сессии. Именно их стоит прореживать.</translation>
    </message>
    <message>
        <source>From plugins</source>
        <translation>Из плагинов</translation>
    </message>
    <message>
        <source>These belong to their plugin — remove the plugin, not the skill.</source>
        <translation>Они принадлежат своему плагину — удаляйте плагин, а не навык.</translation>
    </message>
    <message>
        <source>Called, but not in a skills folder</source>
        <translation>Вызывались, но их нет в папке навыков</translation>
    </message>
    <message>
        <source>Usually Claude Code's own built-in skills, which are inside the CLI rather than files on disk. Nothing to install.</source>
        <translation>Обычно это встроенные навыки самого Claude Code, которые живут в CLI, а не в файлах на диске. Устанавливать нечего.</translation>
    </message>
    <message>
        <source>Counted from Claude Code's own transcripts — %lld sessions. Transcripts keep what was kept, so “never used” means no record of use, not proof it is useless.</source>
        <translation>Посчитано по собственным транскриптам Claude Code — сессий: %lld. Транскрипты хранят лишь то, что сохранилось, так что «ни разу» значит, что записи об использовании нет, а не доказательство, что навык бесполезен.</translation>
    </message>
    <message numerus="yes">
        <source>%lld installed</source>
        <translation>
            <numerusform>%lld установлен</numerusform>
            <numerusform>%lld установлено</numerusform>
            <numerusform>%lld установлено</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld used here</source>
        <translation>
            <numerusform>%lld используется здесь</numerusform>
            <numerusform>%lld используются здесь</numerusform>
            <numerusform>%lld используются здесь</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read from %lld sessions of this product</source>
        <translation>
            <numerusform>прочитано из %lld сессии этого продукта</numerusform>
            <numerusform>прочитано из %lld сессий этого продукта</numerusform>
            <numerusform>прочитано из %lld сессий этого продукта</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read from %lld sessions</source>
        <translation>
            <numerusform>прочитано из %lld сессии</numerusform>
            <numerusform>прочитано из %lld сессий</numerusform>
            <numerusform>прочитано из %lld сессий</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld never used anywhere</source>
        <translation>
            <numerusform>%lld нигде не использовался</numerusform>
            <numerusform>%lld нигде не использовались</numerusform>
            <numerusform>%lld нигде не использовались</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld calls</source>
        <translation>
            <numerusform>%lld вызов</numerusform>
            <numerusform>%lld вызова</numerusform>
            <numerusform>%lld вызовов</numerusform>
        </translation>
    </message>
</context>
</TS>
