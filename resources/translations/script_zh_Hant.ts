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
    <message>
        <source>ScriptStoppedTime</source>
        <translation>腳本已被終止：執行時間超過 %1 秒。腳本的變數已被重設。</translation>
    </message>
    <message>
        <source>ScriptStoppedMemory</source>
        <translation>腳本已被終止：使用的記憶體超過 %1 MB。腳本的變數已被重設。</translation>
    </message>
    <message>
        <source>ScriptStoppedCrash</source>
        <translation>腳本已被終止：腳本引擎發生錯誤。腳本的變數已被重設。</translation>
    </message>
    <message>
        <source>ReceiveScriptFellBehind</source>
        <translation>接收腳本跟不上資料速度：已接收的 %1 位元組未交給腳本處理。</translation>
    </message>
</context>
</TS>
