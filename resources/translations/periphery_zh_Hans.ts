<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>Resources</name>
    <message>
        <source>HexOddLength</source>
        <translation>第 %1 条记录的字符数为奇数。</translation>
    </message>
    <message>
        <source>HexBadDigit</source>
        <translation>第 %1 条记录含有非十六进制字符。</translation>
    </message>
    <message>
        <source>HexRecordTooShort</source>
        <translation>第 %1 条记录太短。</translation>
    </message>
    <message>
        <source>HexBadChecksum</source>
        <translation>第 %1 条记录的校验和错误。</translation>
    </message>
    <message>
        <source>HexCountPastEnd</source>
        <translation>第 %1 条记录的字节数超出了记录长度。</translation>
    </message>
    <message>
        <source>HexNoEndRecord</source>
        <translation>文件在第 %1 条记录后结束，缺少文件结束记录。</translation>
    </message>
    <message>
        <source>HexFileReadError</source>
        <translation>无法读取文件。</translation>
    </message>
    <message>
        <source>HexFileTooLarge</source>
        <translation>文件太大。</translation>
    </message>
</context>
<context>
    <name>GraphRes</name>
    <message>
        <source>YAxisMiddle</source>
        <translation>居中</translation>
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
