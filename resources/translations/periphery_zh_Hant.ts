<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>Resources</name>
    <message>
        <source>HexOddLength</source>
        <translation>第 %1 筆記錄的字元數為奇數。</translation>
    </message>
    <message>
        <source>HexBadDigit</source>
        <translation>第 %1 筆記錄含有非十六進位字元。</translation>
    </message>
    <message>
        <source>HexRecordTooShort</source>
        <translation>第 %1 筆記錄太短。</translation>
    </message>
    <message>
        <source>HexBadChecksum</source>
        <translation>第 %1 筆記錄的檢查碼錯誤。</translation>
    </message>
    <message>
        <source>HexCountPastEnd</source>
        <translation>第 %1 筆記錄的位元組數超出了記錄長度。</translation>
    </message>
    <message>
        <source>HexNoEndRecord</source>
        <translation>檔案在第 %1 筆記錄後結束，缺少檔案結束記錄。</translation>
    </message>
    <message>
        <source>HexFileReadError</source>
        <translation>無法讀取檔案。</translation>
    </message>
    <message>
        <source>HexFileTooLarge</source>
        <translation>檔案太大。</translation>
    </message>
</context>
<context>
    <name>GraphRes</name>
    <message>
        <source>YAxisMiddle</source>
        <translation>置中</translation>
    </message>
    <message>
        <source>YAxisBottom</source>
        <translation>底部</translation>
    </message>
    <message>
        <source>DuplicateName</source>
        <translation>已有同名的波形。</translation>
    </message>
</context>
</TS>
