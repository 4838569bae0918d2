<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld calls</source>
        <translation>
            <numerusform>%lld call</numerusform>
            <numerusform>%lld calls</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read from %lld sessions</source>
        <translation>
            <numerusform>read from %lld session</numerusform>
            <numerusform>read from %lld sessions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read from %lld sessions of this product</source>
        <translation>
            <numerusform>read from %lld session of this product</numerusform>
            <numerusform>read from %lld sessions of this product</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld installed</source>
        <translation>
            <numerusform>%lld installed</numerusform>
            <numerusform>%lld installed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld used here</source>
        <translation>
            <numerusform>%lld used here</numerusform>
            <numerusform>%lld used here</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld never used anywhere</source>
        <translation>
            <numerusform>%lld never used anywhere</numerusform>
            <numerusform>%lld never used anywhere</numerusform>
        </translation>
    </message>
</context>
</TS>
