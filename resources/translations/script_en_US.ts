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
    <message>
        <source>ScriptStoppedTime</source>
        <translation>Script was terminated: it ran longer than %1 s. Its variables were reset.</translation>
    </message>
    <message>
        <source>ScriptStoppedMemory</source>
        <translation>Script was terminated: it used more than %1 MB of memory. Its variables were reset.</translation>
    </message>
    <message>
        <source>ScriptStoppedCrash</source>
        <translation>Script was terminated: the script engine failed. Its variables were reset.</translation>
    </message>
    <message>
        <source>ReceiveScriptFellBehind</source>
        <translation>The receive script could not keep up: %1 bytes received were not given to it.</translation>
    </message>
</context>
</TS>
