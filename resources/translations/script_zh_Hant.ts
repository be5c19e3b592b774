<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>UartRes</name>
    <message>
        <source>ScriptFileReadError</source>
        <translation>無法讀取腳本檔案。</translation>
    </message>
    <message>
        <source>ScriptFolderError</source>
        <translation>無法寫入腳本資料夾。</translation>
    </message>
</context>
</TS>
