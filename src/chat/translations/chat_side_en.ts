<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld frames</source>
        <translation>
            <numerusform>%lld frame</numerusform>
            <numerusform>%lld frames</numerusform>
        </translation>
    </message>
</context>
</TS>
