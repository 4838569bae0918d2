<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>· %lld failed</source>
        <translation>
            <numerusform>· %lld failed</numerusform>
            <numerusform>· %lld failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld lines</source>
        <translation>
            <numerusform>%lld line</numerusform>
            <numerusform>%lld lines</numerusform>
        </translation>
    </message>
</context>
</TS>
