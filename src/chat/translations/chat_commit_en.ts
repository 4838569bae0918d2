<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld files, all in one commit.</source>
        <translation>
            <numerusform>%lld file, all in one commit.</numerusform>
            <numerusform>%lld files, all in one commit.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files, all in one commit on “%@”.</source>
        <translation>
            <numerusform>%lld file, all in one commit on “%@”.</numerusform>
            <numerusform>%lld files, all in one commit on “%@”.</numerusform>
        </translation>
    </message>
</context>
</TS>
