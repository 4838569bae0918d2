<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Drop files here; add folders as product resources.</source>
        <translation>Перетягніть сюди файли; теки додавайте як ресурси продукту.</translation>
    </message>
    <message>
        <source>Could not attach %@</source>
        <translation>Не вдалося прикріпити %@</translation>
    </message>
    <message>
        <source>Could not attach the image</source>
        <translation>Не вдалося прикріпити зображення</translation>
    </message>
    <message>
        <source>Pasted image</source>
        <translation>Вставлене зображення</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>До і після</translation>
    </message>
    <message>
        <source>What the work produced: %@</source>
        <translation>Що дала робота: %@</translation>
    </message>
    <message numerus="yes">
        <source>%lld frames</source>
        <translation>
            <numerusform>%lld кадр</numerusform>
            <numerusform>%lld кадри</numerusform>
            <numerusform>%lld кадрів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files</source>
        <translation>
            <numerusform>%lld файл</numerusform>
            <numerusform>%lld файли</numerusform>
            <numerusform>%lld файлів</numerusform>
        </translation>
    </message>
</context>
</TS>
