<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld more files</source>
        <translation>
            <numerusform>%lld more file</numerusform>
            <numerusform>%lld more files</numerusform>
        </translation>
    </message>
</context>
</TS>
