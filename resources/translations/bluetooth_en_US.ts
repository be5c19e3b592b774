<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Resources</name>
    <message>
        <source>Error01</source>
        <translation>No Bluetooth device is selected.</translation>
    </message>
    <message>
        <source>Error02</source>
        <translation>The selected Bluetooth device was not found. Check that it is paired and try again.</translation>
    </message>
    <message>
        <source>Error03</source>
        <translation>The Bluetooth serial service is not available. Check that Bluetooth is on and the device is in range.</translation>
    </message>
    <message>
        <source>Error04</source>
        <translation>The Bluetooth device did not accept the connection.</translation>
    </message>
    <message>
        <source>Error05</source>
        <translation>The Bluetooth serial service is already in use.</translation>
    </message>
</context>
</TS>
