<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld of these are no longer on disk</source>
        <translation>
            <numerusform>%lld of these is no longer on disk</numerusform>
            <numerusform>%lld of these are no longer on disk</numerusform>
        </translation>
    </message>
</context>
</TS>
