<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>The Mac was asleep or Orvane was closed at that time.</source>
        <translation>The computer was asleep or Orvane was closed at that time.</translation>
    </message>
</context>
</TS>
