<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Someone changed this pipeline in the meantime.</source>
        <translation>Тим часом хтось змінив цей конвеєр.</translation>
    </message>
    <message>
        <source>Claude did not answer. Check that it is signed in, then try again.</source>
        <translation>Claude не відповів. Перевірте, чи виконано вхід, і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The change Claude proposed does not fit this pipeline: %@</source>
        <translation>Зміна, яку запропонував Claude, не підходить до цього конвеєра: %@</translation>
    </message>
    <message>
        <source>Your last change is not saved (%@), so nothing is proposed: a proposal would be worked out on the old version and undo it. It stays in the editor; ask again once it is saved.</source>
        <translation>Вашу останню зміну не збережено (%@), тож нічого не запропоновано: пропозицію склали б для старої версії, і вона скасувала б цю зміну. Зміна лишається в редакторі; попросіть ще раз, коли її буде збережено.</translation>
    </message>
    <message>
        <source>This pipeline was changed elsewhere. Reload it or keep your version first, then ask again.</source>
        <translation>Цей конвеєр змінили деінде. Спершу перезавантажте його або залиште свою версію, а тоді попросіть ще раз.</translation>
    </message>
    <message>
        <source>Your last change is not saved yet, so nothing is proposed. Ask again in a moment.</source>
        <translation>Вашу останню зміну ще не збережено, тож нічого не запропоновано. Попросіть ще раз за мить.</translation>
    </message>
    <message>
        <source>The proposal no longer fits the pipeline as you changed it. Asking again.</source>
        <translation>Пропозиція вже не підходить до конвеєра після ваших змін. Питаю ще раз.</translation>
    </message>
    <message>
        <source>The pipeline changed while this proposal waited. Here is the same change on top of your edits: check it and apply again.</source>
        <translation>Поки пропозиція чекала, конвеєр змінився. Ось та сама зміна поверх ваших правок: перевірте її та застосуйте ще раз.</translation>
    </message>
    <message>
        <source>%@ — copy</source>
        <translation>%@ — копія</translation>
    </message>
    <message>
        <source>The copy “%@” was made, but it could not be read back. Apply again to finish it.</source>
        <translation>Копію «%@» створено, але її не вдалося прочитати. Застосуйте ще раз, щоб завершити.</translation>
    </message>
    <message>
        <source>The copy “%@” was made, but the change could not be written into it: %@. Apply again to try once more.</source>
        <translation>Копію «%@» створено, але зміну не вдалося записати в неї: %@. Застосуйте ще раз, щоб спробувати знову.</translation>
    </message>
</context>
</TS>
