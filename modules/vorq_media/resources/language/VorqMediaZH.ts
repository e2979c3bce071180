<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>media::GraphicsView</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>InsertEmoji</source>
        <translation>添加到表情</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
</context>
<context>
    <name>media::MediaViewer</name>
    <message>
        <source>Picture Browser</source>
        <translation>图片查看器</translation>
    </message>
    <message>
        <source>File Type Not Supported</source>
        <translation>不支持该文件类型</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>文件加载失败</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>访问官网</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>fail to open file</source>
        <translation>文件打开失败</translation>
    </message>
    <message>
        <source>Video playback failed</source>
        <translation>视频播放失败</translation>
    </message>
    <message>
        <source>File Download Failed</source>
        <translation>文件下载失败</translation>
    </message>
    <message>
        <source>File Does Not Exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>Loading %1%</source>
        <translation>加载中 %1%</translation>
    </message>
</context>
</TS>
