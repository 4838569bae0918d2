<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Preparing the dictation model</source>
        <translation>Готую модель диктування</translation>
    </message>
    <message>
        <source>Fetching the dictation model — once only</source>
        <translation>Завантажую модель диктування — лише один раз</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
</context>
</TS>
