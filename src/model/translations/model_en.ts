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
</context>
</TS>
