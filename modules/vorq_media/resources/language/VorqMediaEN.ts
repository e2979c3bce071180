<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>media::GraphicsControl</name>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Save as</translation>
    </message>
</context>
<context>
    <name>media::GraphicsView</name>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>InsertEmoji</source>
        <translation>Add to emojis</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save as</translation>
    </message>
</context>
<context>
    <name>media::MediaViewer</name>
    <message>
        <source>Picture Browser</source>
        <translation>Picture viewer</translation>
    </message>
    <message>
        <source>File Type Not Supported</source>
        <translation>File type not supported</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>The file could not be loaded</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Visit website</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>fail to open file</source>
        <translation>The file could not be opened</translation>
    </message>
    <message>
        <source>Video playback failed</source>
        <translation>The video could not be played</translation>
    </message>
    <message>
        <source>File Download Failed</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>File Does Not Exist</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Loading %1%</source>
        <translation>Loading %1%</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>media::VideoControl</name>
    <message>
        <source>Position in the video</source>
        <translation>Position in the video</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
</context>
</TS>
