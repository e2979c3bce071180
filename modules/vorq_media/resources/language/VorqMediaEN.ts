<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>media::GraphicsView</name>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>InsertEmoji</source>
        <translation>InsertEmoji</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
</context>
<context>
    <name>media::MediaViewer</name>
    <message>
        <source>Picture Browser</source>
        <translation>Picture Browser</translation>
    </message>
    <message>
        <source>File Type Not Supported</source>
        <translation>File Type Not Supported</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>Failed to load file</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Visit Website</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>fail to open file</source>
        <translation>fail to open file</translation>
    </message>
    <message>
        <source>Video playback failed</source>
        <translation>Video playback failed</translation>
    </message>
    <message>
        <source>File Download Failed</source>
        <translation>File Download Failed</translation>
    </message>
    <message>
        <source>File Does Not Exist</source>
        <translation>File Does Not Exist</translation>
    </message>
    <message>
        <source>Loading %1</source>
        <translation>Loading %1</translation>
    </message>
</context>
</TS>
