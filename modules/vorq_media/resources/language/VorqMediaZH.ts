<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>media::GraphicsControl</name>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation>原始大小</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
</context>
<context>
    <name>media::GraphicsView</name>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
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
    <message>
        <source>Previous</source>
        <translation>上一张</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一张</translation>
    </message>
</context>
<context>
    <name>media::VideoControl</name>
    <message>
        <source>Position in the video</source>
        <translation>播放进度</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
</context>
</TS>
