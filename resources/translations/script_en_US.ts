<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>UartRes</name>
    <message>
        <source>ScriptFileReadError</source>
        <translation>The script file could not be read.</translation>
    </message>
    <message>
        <source>ScriptFolderError</source>
        <translation>The script folder could not be written.</translation>
    </message>
</context>
</TS>
