<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Resources</name>
    <message>
        <source>HexOddLength</source>
        <translation>レコード %1 の文字数が奇数です。</translation>
    </message>
    <message>
        <source>HexBadDigit</source>
        <translation>レコード %1 に 16 進数字以外の文字があります。</translation>
    </message>
    <message>
        <source>HexRecordTooShort</source>
        <translation>レコード %1 が短すぎます。</translation>
    </message>
    <message>
        <source>HexBadChecksum</source>
        <translation>レコード %1 のチェックサムが正しくありません。</translation>
    </message>
    <message>
        <source>HexCountPastEnd</source>
        <translation>レコード %1 のバイト数がレコードの長さを超えています。</translation>
    </message>
    <message>
        <source>HexNoEndRecord</source>
        <translation>ファイルはレコード %1 の後で終わり、終了レコードがありません。</translation>
    </message>
    <message>
        <source>HexFileReadError</source>
        <translation>ファイルを読み込めませんでした。</translation>
    </message>
    <message>
        <source>HexFileTooLarge</source>
        <translation>ファイルが大きすぎます。</translation>
    </message>
</context>
<context>
    <name>GraphRes</name>
    <message>
        <source>YAxisMiddle</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>YAxisBottom</source>
        <translation>下端</translation>
    </message>
    <message>
        <source>DuplicateName</source>
        <translation>同じ名前の波形がすでにあります。</translation>
    </message>
</context>
</TS>
