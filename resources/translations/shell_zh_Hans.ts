<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Resources</name>
    <message>
        <source>PivotTerminal</source>
        <translation>终端</translation>
    </message>
    <message>
        <source>PivotChart</source>
        <translation>波形</translation>
    </message>
    <message>
        <source>PivotSettings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>PivotHelp</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>PivotAbout</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>PageNotReady</source>
        <translation>此版本暂不提供该页面。</translation>
    </message>
    <message>
        <source>EncodeError</source>
        <translation>此文本编码在本机上不可用，已改用 ASCII。</translation>
    </message>
    <message>
        <source>LikeThisApp</source>
        <translation>喜欢 Morvane 吗？</translation>
    </message>
    <message>
        <source>RateNote</source>
        <translation>如果 Morvane 对你有帮助，写一条简短的评价能让更多人发现它。谢谢！</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>去评价</translation>
    </message>
    <message>
        <source>NoThanks</source>
        <translation>不用了</translation>
    </message>
    <message>
        <source>WinOSLanguage</source>
        <translation>zh-Hans</translation>
    </message>
</context>
</TS>
