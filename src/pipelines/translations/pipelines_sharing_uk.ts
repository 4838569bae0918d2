<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The audit found nothing wrong</source>
        <translation>Аудит не знайшов нічого поганого</translation>
    </message>
    <message>
        <source>Rejected by the audit</source>
        <translation>Відхилено аудитом</translation>
    </message>
    <message>
        <source>Read the prompts before you switch it on</source>
        <translation>Прочитайте промпти, перш ніж вмикати</translation>
    </message>
    <message>
        <source>Could not download it: </source>
        <translation>Не вдалося завантажити: </translation>
    </message>
    <message>
        <source>That is not an address I can read. Give it as owner/repository or as a link to the repository on github.com.</source>
        <translation>Не можу прочитати цю адресу. Вкажіть її як власник/репозиторій або як посилання на репозиторій на github.com.</translation>
    </message>
    <message>
        <source>There is no pipeline.json there.</source>
        <translation>Там немає pipeline.json.</translation>
    </message>
    <message>
        <source>The audit rejected it.</source>
        <translation>Аудит його відхилив.</translation>
    </message>
    <message>
        <source>The audit rejected it, so it cannot be added.</source>
        <translation>Аудит його відхилив, тож додати його не можна.</translation>
    </message>
    <message>
        <source>It could not be added.</source>
        <translation>Не вдалося додати.</translation>
    </message>
    <message>
        <source>Someone changed this pipeline in the meantime.</source>
        <translation>Тим часом хтось змінив цей конвеєр.</translation>
    </message>
    <message>
        <source>Saved to </source>
        <translation>Збережено в </translation>
    </message>
    <message>
        <source>Published privately. People you give access to can import it in Orvane.</source>
        <translation>Опубліковано приватно. Ті, кому ви дасте доступ, можуть імпортувати його в Orvane.</translation>
    </message>
    <message>
        <source>Published. Anyone with the link can import it in Orvane.</source>
        <translation>Опубліковано. Будь-хто з посиланням може імпортувати його в Orvane.</translation>
    </message>
    <message>
        <source>The pipeline is written into a new folder named after it.</source>
        <translation>Конвеєр записується в нову теку з його назвою.</translation>
    </message>
    <message>
        <source>Export here</source>
        <translation>Експортувати сюди</translation>
    </message>
    <message>
        <source>This repository holds several pipelines but did not say which. Type the folder of the one you want under “Folder inside it, if it holds several”.</source>
        <translation>У цьому репозиторії кілька конвеєрів, але не сказано, які саме. Введіть теку потрібного в полі «Тека в ньому, якщо їх там кілька».</translation>
    </message>
    <message>
        <source>There is no private folder to prepare the repository in.</source>
        <translation>Немає приватної теки, щоб підготувати в ній репозиторій.</translation>
    </message>
    <message>
        <source>It cannot be added: the field %1 holds a control character (an invisible key such as Escape).</source>
        <translation>Його не можна додати: поле %1 містить керівний символ (невидиму клавішу, як-от Escape).</translation>
    </message>
    <message>
        <source>It cannot be added: the field %1 holds an invisible character (%2) that changes what a reader sees.</source>
        <translation>Його не можна додати: поле %1 містить невидимий символ (%2), що змінює те, що бачить читач.</translation>
    </message>
</context>
</TS>
