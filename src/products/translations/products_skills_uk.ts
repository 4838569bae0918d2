<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>a Mac app — the native patterns are a different set from iOS</source>
        <translation>застосунок для Mac — його рідні шаблони інші, ніж на iOS</translation>
    </message>
    <message>
        <source>web UI in the repository</source>
        <translation>у репозиторії є вебінтерфейс</translation>
    </message>
    <message>
        <source>there is an interface to audit and polish</source>
        <translation>є інтерфейс, який варто перевірити й відшліфувати</translation>
    </message>
    <message>
        <source>there is prose a person reads</source>
        <translation>є текст, який читає людина</translation>
    </message>
    <message>
        <source>the look this product already wears</source>
        <translation>вигляд, який цей продукт уже має</translation>
    </message>
    <message>
        <source>two looks have been applied here — only one can be right</source>
        <translation>тут застосовано два вигляди — правильним може бути лише один</translation>
    </message>
    <message>
        <source>one of these, and only one — a brand decision, so yours</source>
        <translation>один із них, і лише один — це рішення про бренд, тож за вами</translation>
    </message>
    <message>
        <source>Applies to this product</source>
        <translation>Підходить цьому продукту</translation>
    </message>
    <message>
        <source>Read off the repository, from the skills you already have — they are global, so they load here already. The ones marked with a question are a look, and only one of those can be right.</source>
        <translation>Прочитано з репозиторію, серед навичок, які у вас уже є, — вони глобальні, тож тут уже завантажуються. Позначені знаком питання — це вигляд, і правильним може бути лише один із них.</translation>
    </message>
    <message>
        <source>Used by this product</source>
        <translation>Використовує цей продукт</translation>
    </message>
    <message>
        <source>Whatever scope they live in. This is what this product's work actually reaches for.</source>
        <translation>Хоч би де вони лежали. Саме до них насправді звертається робота над цим продуктом.</translation>
    </message>
    <message>
        <source>No sessions of this product on disk yet, so there is nothing to count.</source>
        <translation>На диску ще немає сесій цього продукту, тож рахувати нічого.</translation>
    </message>
    <message>
        <source>None of the installed skills has been used in this product's sessions.</source>
        <translation>Жодна зі встановлених навичок не використовувалася в сесіях цього продукту.</translation>
    </message>
    <message>
        <source>Installed in a project folder</source>
        <translation>Встановлені в теці проєкту</translation>
    </message>
    <message>
        <source>These live in the project's own .claude/skills and load only there.</source>
        <translation>Вони лежать у власній теці .claude/skills проєкту й завантажуються лише там.</translation>
    </message>
    <message>
        <source>Loaded everywhere</source>
        <translation>Завантажуються всюди</translation>
    </message>
    <message>
        <source>Loaded in every project, so every one of them costs context in every session. These are the ones worth pruning.</source>
        <translation>Завантажуються в кожному проєкті, тож кожна з них забирає контекст у кожній сесії. Саме їх варто проріджувати.</translation>
    </message>
    <message>
        <source>From plugins</source>
        <translation>З плагінів</translation>
    </message>
    <message>
        <source>These belong to their plugin — remove the plugin, not the skill.</source>
        <translation>Вони належать своєму плагіну — видаляйте плагін, а не навичку.</translation>
    </message>
    <message>
        <source>Called, but not in a skills folder</source>
        <translation>Викликалися, але їх немає в теці навичок</translation>
    </message>
    <message>
        <source>Usually Claude Code's own built-in skills, which are inside the CLI rather than files on disk. Nothing to install.</source>
        <translation>Зазвичай це вбудовані навички самого Claude Code, які живуть у CLI, а не у файлах на диску. Встановлювати нічого.</translation>
    </message>
    <message>
        <source>Counted from Claude Code's own transcripts — %lld sessions. Transcripts keep what was kept, so “never used” means no record of use, not proof it is useless.</source>
        <translation>Пораховано з власних транскриптів Claude Code — сесій: %lld. Транскрипти зберігають лише те, що збереглося, тож «жодного разу» означає, що запису про використання немає, а не доказ, що навичка марна.</translation>
    </message>
    <message numerus="yes">
        <source>%lld installed</source>
        <translation>
            <numerusform>%lld встановлена</numerusform>
            <numerusform>%lld встановлені</numerusform>
            <numerusform>%lld встановлених</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld used here</source>
        <translation>
            <numerusform>%lld використовується тут</numerusform>
            <numerusform>%lld використовуються тут</numerusform>
            <numerusform>%lld використовуються тут</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read from %lld sessions of this product</source>
        <translation>
            <numerusform>прочитано з %lld сесії цього продукту</numerusform>
            <numerusform>прочитано з %lld сесій цього продукту</numerusform>
            <numerusform>прочитано з %lld сесій цього продукту</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read from %lld sessions</source>
        <translation>
            <numerusform>прочитано з %lld сесії</numerusform>
            <numerusform>прочитано з %lld сесій</numerusform>
            <numerusform>прочитано з %lld сесій</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld never used anywhere</source>
        <translation>
            <numerusform>%lld ніде не використовувалася</numerusform>
            <numerusform>%lld ніде не використовувалися</numerusform>
            <numerusform>%lld ніде не використовувалися</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld calls</source>
        <translation>
            <numerusform>%lld виклик</numerusform>
            <numerusform>%lld виклики</numerusform>
            <numerusform>%lld викликів</numerusform>
        </translation>
    </message>
</context>
</TS>
