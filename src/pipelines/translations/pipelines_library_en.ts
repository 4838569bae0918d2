<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld steps</source>
        <translation>
            <numerusform>%lld step</numerusform>
            <numerusform>%lld steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld problems to fix before it can run</source>
        <translation>
            <numerusform>%lld problem to fix before it can run</numerusform>
            <numerusform>%lld problems to fix before it can run</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>used in %lld places</source>
        <translation>
            <numerusform>used in %lld place</numerusform>
            <numerusform>used in %lld places</numerusform>
        </translation>
    </message>
</context>
</TS>
