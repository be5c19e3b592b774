<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Resources</name>
    <message>
        <source>HexOddLength</source>
        <translation>Record %1 has an odd number of characters.</translation>
    </message>
    <message>
        <source>HexBadDigit</source>
        <translation>Record %1 contains a character that is not a hexadecimal digit.</translation>
    </message>
    <message>
        <source>HexRecordTooShort</source>
        <translation>Record %1 is too short.</translation>
    </message>
    <message>
        <source>HexBadChecksum</source>
        <translation>Record %1 has a wrong checksum.</translation>
    </message>
    <message>
        <source>HexCountPastEnd</source>
        <translation>The byte count of record %1 reaches past its end.</translation>
    </message>
    <message>
        <source>HexNoEndRecord</source>
        <translation>The file ends after record %1 without an end-of-file record.</translation>
    </message>
    <message>
        <source>HexFileReadError</source>
        <translation>The file could not be read.</translation>
    </message>
    <message>
        <source>HexFileTooLarge</source>
        <translation>The file is too large.</translation>
    </message>
</context>
<context>
    <name>GraphRes</name>
    <message>
        <source>YAxisMiddle</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>YAxisBottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>DuplicateName</source>
        <translation>A line with this name already exists.</translation>
    </message>
</context>
</TS>
