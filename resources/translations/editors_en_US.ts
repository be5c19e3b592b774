<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>UartRes</name>
    <message>
        <source>ScriptEditorCheckTitle</source>
        <translation>Check scripts</translation>
    </message>
    <message>
        <source>ScriptEditorReceiveTitle</source>
        <translation>Receive scripts</translation>
    </message>
    <message>
        <source>ScriptEditorFiles</source>
        <translation>Script files</translation>
    </message>
    <message>
        <source>ScriptEditorScript</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>ScriptEditorSave</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ScriptEditorRun</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>ScriptEditorAdd</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>ScriptEditorDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ScriptEditorTemplate</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>ScriptEditorCreate</source>
        <translation>Create from template</translation>
    </message>
    <message>
        <source>ScriptEditorText</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>ScriptEditorHex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>ScriptEditorNewName</source>
        <translation>New script name</translation>
    </message>
    <message>
        <source>ScriptEditorInput</source>
        <translation>Test input</translation>
    </message>
    <message>
        <source>ScriptEditorOutput</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>ScriptEditorHelp</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>FileIsNotEmpty</source>
        <translation>Enter a file name.</translation>
    </message>
    <message>
        <source>IllegalCharacters</source>
        <translation>A file name cannot contain \ / : * ? &quot; &lt; &gt; |, nor be &quot;.&quot; or &quot;..&quot;.</translation>
    </message>
    <message>
        <source>DuplicateName</source>
        <translation>A script with this name already exists.</translation>
    </message>
    <message>
        <source>ScriptFileWriteError</source>
        <translation>The script file could not be written.</translation>
    </message>
    <message>
        <source>ScriptFileDeleteError</source>
        <translation>The script file could not be deleted.</translation>
    </message>
    <message>
        <source>ScriptEngineMissing</source>
        <translation>The script engine is not running.</translation>
    </message>
    <message>
        <source>ScriptEditorUnsaved</source>
        <translation>“%1” has changes that are not saved. Save them before leaving?</translation>
    </message>
    <message>
        <source>ScriptEditorDiscard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>ScriptEditorCancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ScriptEditorDeleteAsk</source>
        <translation>Delete the script file “%1”? This cannot be undone.</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>ItemHelp</source>
        <translation>Help</translation>
    </message>
</context>
</TS>
