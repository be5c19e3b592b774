<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>UartRes</name>
    <message>
        <source>ExCmdStringSend</source>
        <translation>Run the selected command list</translation>
    </message>
    <message>
        <source>ExCmdstringZiDingYi</source>
        <translation>Edit command lists</translation>
    </message>
    <message>
        <source>ExCommandToolTip</source>
        <translation>Multi-command panel</translation>
    </message>
    <message>
        <source>ExCmdNoSetListName</source>
        <translation>No command list is selected.</translation>
    </message>
    <message>
        <source>ExCmdListEmpty</source>
        <translation>The command list is empty.</translation>
    </message>
    <message>
        <source>ExCmdCreateList</source>
        <translation>Create or select a command list first.</translation>
    </message>
    <message>
        <source>ExCmdNameNoEmpty</source>
        <translation>Enter a name for the list.</translation>
    </message>
    <message>
        <source>ExCmdNameRepeat</source>
        <translation>A list with this name already exists.</translation>
    </message>
    <message>
        <source>ExCmdNumberRange</source>
        <translation>Enter a row number from 1 to 600.</translation>
    </message>
    <message>
        <source>ExCmdDelayError</source>
        <translation>Enter a delay from 0.1 to 600 seconds.</translation>
    </message>
    <message>
        <source>ExCmdBadCommand</source>
        <translation>Invalid command line</translation>
    </message>
    <message>
        <source>ExCmdLineError</source>
        <translation>Line %1 “%2”: %3</translation>
    </message>
    <message>
        <source>ExCommandCacel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ParameterError</source>
        <translation>The file is not a valid panel file.</translation>
    </message>
    <message>
        <source>ExCmdSave</source>
        <translation>Save panel to file</translation>
    </message>
    <message>
        <source>ExCmdRestore</source>
        <translation>Restore panel from file</translation>
    </message>
    <message>
        <source>ExCmdSaveTip</source>
        <translation>Save or restore the panel</translation>
    </message>
    <message>
        <source>ExCmdNameHint</source>
        <translation>New list name</translation>
    </message>
    <message>
        <source>ExCmdNewList</source>
        <translation>New list</translation>
    </message>
    <message>
        <source>ExCmdRowHint</source>
        <translation>Row 1-600</translation>
    </message>
    <message>
        <source>ExCmdAddSend</source>
        <translation>Add send</translation>
    </message>
    <message>
        <source>ExCmdDelayHint</source>
        <translation>Seconds 0.1-600</translation>
    </message>
    <message>
        <source>ExCmdAddDelay</source>
        <translation>Add delay</translation>
    </message>
    <message>
        <source>ExCmdAddBaud</source>
        <translation>Add baud rate</translation>
    </message>
    <message>
        <source>ExCmdDelete</source>
        <translation>Delete list</translation>
    </message>
    <message>
        <source>ExCmdSaveText</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ExCmdHexTip</source>
        <translation>Send as hexadecimal</translation>
    </message>
    <message>
        <source>ExCmdCrlfTip</source>
        <translation>Add a line ending</translation>
    </message>
    <message>
        <source>ExCmdNotesTip</source>
        <translation>Note</translation>
    </message>
</context>
</TS>
