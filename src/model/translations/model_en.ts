<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld of %lld streams produced a result.</source>
        <translation>
            <numerusform>%lld of %lld streams produced a result.</numerusform>
            <numerusform>%lld of %lld streams produced a result.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld failed — each one says why below.</source>
        <translation>
            <numerusform>%lld failed — it says why below.</numerusform>
            <numerusform>%lld failed — each one says why below.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld had not finished when this was written.</source>
        <translation>
            <numerusform>%lld had not finished when this was written.</numerusform>
            <numerusform>%lld had not finished when this was written.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld more were asked for and never started.</source>
        <translation>
            <numerusform>%lld more was asked for and never started.</numerusform>
            <numerusform>%lld more were asked for and never started.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld older finished tasks are not shown.</source>
        <translation>
            <numerusform>%lld older finished task is not shown.</numerusform>
            <numerusform>%lld older finished tasks are not shown.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files changed, +%lld / −%lld</source>
        <translation>
            <numerusform>%lld file changed, +%lld / −%lld</numerusform>
            <numerusform>%lld files changed, +%lld / −%lld</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read %lld files</source>
        <translation>
            <numerusform>read %lld file</numerusform>
            <numerusform>read %lld files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>edited %lld files</source>
        <translation>
            <numerusform>edited %lld file</numerusform>
            <numerusform>edited %lld files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>searched the code %lld times</source>
        <translation>
            <numerusform>searched the code %lld time</numerusform>
            <numerusform>searched the code %lld times</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ran %lld commands</source>
        <translation>
            <numerusform>ran %lld command</numerusform>
            <numerusform>ran %lld commands</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>worked in the browser %lld times</source>
        <translation>
            <numerusform>worked in the browser %lld time</numerusform>
            <numerusform>worked in the browser %lld times</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>worked on the device %lld times</source>
        <translation>
            <numerusform>worked on the device %lld time</numerusform>
            <numerusform>worked on the device %lld times</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>used tools %lld times</source>
        <translation>
            <numerusform>used tools %lld time</numerusform>
            <numerusform>used tools %lld times</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>deployed %lld times</source>
        <translation>
            <numerusform>deployed %lld time</numerusform>
            <numerusform>deployed %lld times</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>started %lld helpers</source>
        <translation>
            <numerusform>started %lld helper</numerusform>
            <numerusform>started %lld helpers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read %lld pages</source>
        <translation>
            <numerusform>read %lld page</numerusform>
            <numerusform>read %lld pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld other steps</source>
        <translation>
            <numerusform>%lld other step</numerusform>
            <numerusform>%lld other steps</numerusform>
        </translation>
    </message>
</context>
</TS>
