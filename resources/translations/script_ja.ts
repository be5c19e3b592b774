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
    <message>
        <source>ScriptStoppedTime</source>
        <translation>スクリプトを停止しました：実行時間が %1 秒を超えました。スクリプトの変数はリセットされました。</translation>
    </message>
    <message>
        <source>ScriptStoppedMemory</source>
        <translation>スクリプトを停止しました：使用メモリが %1 MB を超えました。スクリプトの変数はリセットされました。</translation>
    </message>
    <message>
        <source>ScriptStoppedCrash</source>
        <translation>スクリプトを停止しました：スクリプトエンジンが異常終了しました。スクリプトの変数はリセットされました。</translation>
    </message>
    <message>
        <source>ReceiveScriptFellBehind</source>
        <translation>受信スクリプトの処理が追いつきませんでした：受信した %1 バイトはスクリプトに渡されませんでした。</translation>
    </message>
</context>
</TS>
