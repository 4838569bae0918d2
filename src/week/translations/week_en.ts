<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld messages from you</source>
        <translation>
            <numerusform>%lld message from you</numerusform>
            <numerusform>%lld messages from you</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld accepted</source>
        <translation>
            <numerusform>%lld accepted</numerusform>
            <numerusform>%lld accepted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld waited for you</source>
        <translation>
            <numerusform>%lld waited for you</numerusform>
            <numerusform>%lld waited for you</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files</source>
        <translation>
            <numerusform>%lld file</numerusform>
            <numerusform>%lld files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld commits</source>
        <translation>
            <numerusform>%lld commit</numerusform>
            <numerusform>%lld commits</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld agents</source>
        <translation>
            <numerusform>%lld agent</numerusform>
            <numerusform>%lld agents</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld runs wait for you</source>
        <translation>
            <numerusform>%lld run waits for you</numerusform>
            <numerusform>%lld runs wait for you</numerusform>
        </translation>
    </message>
    <message>
        <source>The Mac is out of reach</source>
        <translation>This computer is out of reach</translation>
    </message>
</context>
</TS>
