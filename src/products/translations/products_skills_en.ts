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
</context>
</TS>
