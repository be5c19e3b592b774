<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Resources</name>
    <message>
        <source>ColorPickerDefault</source>
        <translation>既定</translation>
    </message>
</context>
</TS>
