<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>Resources</name>
    <message>
        <source>ColorPickerDefault</source>
        <translation>默认</translation>
    </message>
</context>
</TS>
