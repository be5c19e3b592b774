<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>The image could not be saved.</translation>
    </message>
</context>
</TS>
