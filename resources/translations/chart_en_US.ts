<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>GraphRes</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>EnterName</source>
        <translation>Please enter waveform name</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>AutoPause</source>
        <translation>Auto pause</translation>
    </message>
    <message>
        <source>BackgroundGrid</source>
        <translation>Background grid</translation>
    </message>
    <message>
        <source>GridBackground</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>LineName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>LineWidth</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>LineColor</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>LineType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Less</source>
        <translation>Less</translation>
    </message>
    <message>
        <source>XAxisRange</source>
        <translation>X Axis Range</translation>
    </message>
    <message>
        <source>YAxisRange</source>
        <translation>Y Axis Range</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>HelpSaveFailed</source>
        <translation>The instructions could not be saved.</translation>
    </message>
    <message>
        <source>LineFileSaveFailed</source>
        <translation>The chart lines could not be saved to %1; this change lasts until the program closes.</translation>
    </message>
    <message>
        <source>LineFileDamagedKept</source>
        <translation>The chart line file could not be read. It was kept as %1, and the lines it held are not shown.</translation>
    </message>
</context>
</TS>
