<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>UartRes</name>
    <message>
        <source>SerialPort</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>ComName</source>
        <translation>COM</translation>
    </message>
    <message>
        <source>BaudRate</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>CustomTip</source>
        <translation>Use a custom baud rate</translation>
    </message>
    <message>
        <source>DataBits</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>StopBits</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>OpenPort</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>ClosedPort</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>HexShow</source>
        <translation>Hex display</translation>
    </message>
    <message>
        <source>HexShowShort</source>
        <translation>HEX view</translation>
    </message>
    <message>
        <source>SuspendShow</source>
        <translation>Pause display</translation>
    </message>
    <message>
        <source>BrokenFrame</source>
        <translation>Frame break</translation>
    </message>
    <message>
        <source>AutoBrokenFrameTip</source>
        <translation>When the line has been idle for this many character times, received data starts on a new line.</translation>
    </message>
    <message>
        <source>MinFrameByte</source>
        <translation>The frame-break length must be greater than 4.</translation>
    </message>
    <message>
        <source>ClearReceive</source>
        <translation>Clear received data</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>HexSend</source>
        <translation>Hex send</translation>
    </message>
    <message>
        <source>HexSendShort</source>
        <translation>HEX send</translation>
    </message>
    <message>
        <source>ShowSend</source>
        <translation>Show sent data</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>LineBreak</source>
        <translation>Line ending</translation>
    </message>
    <message>
        <source>TimeSend</source>
        <translation>Timed send</translation>
    </message>
    <message>
        <source>MinScheduledTime</source>
        <translation>The shortest interval is 0.05 s.</translation>
    </message>
    <message>
        <source>SendFile</source>
        <translation>Send a file</translation>
    </message>
    <message>
        <source>ChangeFile</source>
        <translation>Change file</translation>
    </message>
    <message>
        <source>SendsAnExternalFile</source>
        <translation>Sending an external file</translation>
    </message>
    <message>
        <source>ReadFileError</source>
        <translation>The file could not be read.</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>AddCheck</source>
        <translation>Check script</translation>
    </message>
    <message>
        <source>TipSendDataJs</source>
        <translation>Run the chosen script over the bytes before they are sent</translation>
    </message>
    <message>
        <source>ReceiveScript</source>
        <translation>Receive script</translation>
    </message>
    <message>
        <source>TipReceiveJs</source>
        <translation>Hand received data to the chosen script instead of showing it</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>ReadToFile</source>
        <translation>Save received data to a file</translation>
    </message>
    <message>
        <source>SaveToFile</source>
        <translation>Save received data once</translation>
    </message>
    <message>
        <source>WriteFileError</source>
        <translation>The file could not be written.</translation>
    </message>
    <message>
        <source>ReceiveNoData</source>
        <translation>There is no received data to save.</translation>
    </message>
    <message>
        <source>ReadCounter</source>
        <translation>Received:</translation>
    </message>
    <message>
        <source>SendCounter</source>
        <translation>Sent:</translation>
    </message>
    <message>
        <source>ResetCount</source>
        <translation>Reset counters</translation>
    </message>
    <message>
        <source>ExCommand</source>
        <translation>Multi-command panel</translation>
    </message>
    <message>
        <source>ComNoOpen</source>
        <translation>The port is not open.</translation>
    </message>
    <message>
        <source>HEXLegalChar</source>
        <translation>Hex input may only hold 0-9, A-F and blanks.</translation>
    </message>
    <message>
        <source>OnlyNumbers</source>
        <translation>Only numbers are allowed.</translation>
    </message>
    <message>
        <source>EnterTheBaudRate</source>
        <translation>Enter the baud rate.</translation>
    </message>
    <message>
        <source>NotSelectSerialDevice</source>
        <translation>No serial device is selected.</translation>
    </message>
    <message>
        <source>NoDevice</source>
        <translation>The device is not present.</translation>
    </message>
    <message>
        <source>DeviceUsed</source>
        <translation>The device is in use by another program.</translation>
    </message>
    <message>
        <source>DeviceNoAccess</source>
        <translation>You may not open this device (join the dialout group).</translation>
    </message>
    <message>
        <source>NoFindCom</source>
        <translation>No serial device was found.</translation>
    </message>
    <message>
        <source>ValueDoesNotFall</source>
        <translation>The device refused the line settings.</translation>
    </message>
    <message>
        <source>ExtendedExecutionDenied</source>
        <translation>The system does not keep the computer awake while the port is open.</translation>
    </message>
    <message>
        <source>SendFileFailed</source>
        <translation>The file could not be sent in full.</translation>
    </message>
    <message>
        <source>SendFailed</source>
        <translation>The data could not be written to the port; it was not sent.</translation>
    </message>
</context>
</TS>
