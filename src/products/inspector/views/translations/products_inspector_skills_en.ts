<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld uses</source>
        <translation>
            <numerusform>%lld use</numerusform>
            <numerusform>%lld uses</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld uses here</source>
        <translation>
            <numerusform>%lld use here</numerusform>
            <numerusform>%lld uses here</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>“Never used” means no record of use in %lld transcripts, not proof it is useless.</source>
        <translation>
            <numerusform>“Never used” means no record of use in %lld transcript, not proof it is useless.</numerusform>
            <numerusform>“Never used” means no record of use in %lld transcripts, not proof it is useless.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld unused</source>
        <translation>
            <numerusform>%lld unused</numerusform>
            <numerusform>%lld unused</numerusform>
        </translation>
    </message>
</context>
</TS>
