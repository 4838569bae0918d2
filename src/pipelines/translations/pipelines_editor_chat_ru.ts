<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Someone changed this pipeline in the meantime.</source>
        <translation>Тем временем кто-то изменил этот конвейер.</translation>
    </message>
    <message>
        <source>Claude did not answer. Check that it is signed in, then try again.</source>
        <translation>Claude не ответил. Проверьте, выполнен ли вход, и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>The change Claude proposed does not fit this pipeline: %@</source>
        <translation>Изменение, которое предложил Claude, не подходит к этому конвейеру: %@</translation>
    </message>
    <message>
        <source>Your last change is not saved (%@), so nothing is proposed: a proposal would be worked out on the old version and undo it. It stays in the editor; ask again once it is saved.</source>
        <translation>Ваше последнее изменение не сохранено (%@), поэтому ничего не предложено: предложение составили бы для старой версии, и оно отменило бы это изменение. Изменение остаётся в редакторе; попросите ещё раз, когда оно будет сохранено.</translation>
    </message>
    <message>
        <source>This pipeline was changed elsewhere. Reload it or keep your version first, then ask again.</source>
        <translation>Этот конвейер изменили в другом месте. Сначала перезагрузите его или оставьте свою версию, а затем попросите ещё раз.</translation>
    </message>
    <message>
        <source>Your last change is not saved yet, so nothing is proposed. Ask again in a moment.</source>
        <translation>Ваше последнее изменение ещё не сохранено, поэтому ничего не предложено. Попросите ещё раз через мгновение.</translation>
    </message>
    <message>
        <source>The proposal no longer fits the pipeline as you changed it. Asking again.</source>
        <translation>Предложение больше не подходит к конвейеру после ваших изменений. Спрашиваю ещё раз.</translation>
    </message>
    <message>
        <source>The pipeline changed while this proposal waited. Here is the same change on top of your edits: check it and apply again.</source>
        <translation>Пока предложение ждало, конвейер изменился. Вот то же изменение поверх ваших правок: проверьте его и примените ещё раз.</translation>
    </message>
    <message>
        <source>%@ — copy</source>
        <translation>%@ — копия</translation>
    </message>
    <message>
        <source>The copy “%@” was made, but it could not be read back. Apply again to finish it.</source>
        <translation>Копия «%@» создана, но её не удалось прочитать. Примените ещё раз, чтобы завершить.</translation>
    </message>
    <message>
        <source>The copy “%@” was made, but the change could not be written into it: %@. Apply again to try once more.</source>
        <translation>Копия «%@» создана, но изменение не удалось записать в неё: %@. Примените ещё раз, чтобы попробовать снова.</translation>
    </message>
</context>
</TS>
