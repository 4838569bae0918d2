<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>Every %lld hours</source>
        <translation>
            <numerusform>Every %lld hour</numerusform>
            <numerusform>Every %lld hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld new things</source>
        <translation>
            <numerusform>%lld new thing</numerusform>
            <numerusform>%lld new things</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld events</source>
        <translation>
            <numerusform>%lld event</numerusform>
            <numerusform>%lld events</numerusform>
        </translation>
    </message>
</context>
</TS>
