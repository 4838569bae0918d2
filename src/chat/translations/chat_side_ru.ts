<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Drop files here; add folders as product resources.</source>
        <translation>Перетащите сюда файлы; папки добавляйте как ресурсы продукта.</translation>
    </message>
    <message>
        <source>Could not attach %@</source>
        <translation>Не удалось прикрепить %@</translation>
    </message>
    <message>
        <source>Could not attach the image</source>
        <translation>Не удалось прикрепить изображение</translation>
    </message>
    <message>
        <source>Pasted image</source>
        <translation>Вставленное изображение</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>До и после</translation>
    </message>
    <message>
        <source>What the work produced: %@</source>
        <translation>Что дала работа: %@</translation>
    </message>
    <message numerus="yes">
        <source>%lld frames</source>
        <translation>
            <numerusform>%lld кадр</numerusform>
            <numerusform>%lld кадра</numerusform>
            <numerusform>%lld кадров</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files</source>
        <translation>
            <numerusform>%lld файл</numerusform>
            <numerusform>%lld файла</numerusform>
            <numerusform>%lld файлов</numerusform>
        </translation>
    </message>
</context>
</TS>
