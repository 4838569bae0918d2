<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld finished</source>
        <translation>
            <numerusform>%lld finished</numerusform>
            <numerusform>%lld finished</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld ready to read</source>
        <translation>
            <numerusform>%lld ready to read</numerusform>
            <numerusform>%lld ready to read</numerusform>
        </translation>
    </message>
    <message>
        <source>Reveal %@</source>
        <translation>Show %@ in Files</translation>
    </message>
</context>
</TS>
