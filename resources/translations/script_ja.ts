<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>UartRes</name>
    <message>
        <source>ScriptFileReadError</source>
        <translation>スクリプト ファイルを読み込めませんでした。</translation>
    </message>
    <message>
        <source>ScriptFolderError</source>
        <translation>スクリプト フォルダーに書き込めませんでした。</translation>
    </message>
</context>
</TS>
