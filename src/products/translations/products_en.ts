<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>and %lld more</numerusform>
            <numerusform>and %lld more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld repositories</source>
        <translation>
            <numerusform>%lld repository</numerusform>
            <numerusform>%lld repositories</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Connected %lld repositories</source>
        <translation>
            <numerusform>Connected %lld repository</numerusform>
            <numerusform>Connected %lld repositories</numerusform>
        </translation>
    </message>
    <message>
        <source>Orvane could not open Terminal. The command is on your clipboard: %@</source>
        <translation>Orvane could not open a terminal. The command is on your clipboard: %@</translation>
    </message>
</context>
</TS>
