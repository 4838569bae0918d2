<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Show in Finder</source>
        <translation>Show in Files</translation>
    </message>
    <message numerus="yes">
        <source>%lld runs with nothing new</source>
        <translation>
            <numerusform>%lld run with nothing new</numerusform>
            <numerusform>%lld runs with nothing new</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld skipped</source>
        <translation>
            <numerusform>%lld skipped</numerusform>
            <numerusform>%lld skipped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld changed files</source>
        <translation>
            <numerusform>%lld changed file</numerusform>
            <numerusform>%lld changed files</numerusform>
        </translation>
    </message>
</context>
</TS>
