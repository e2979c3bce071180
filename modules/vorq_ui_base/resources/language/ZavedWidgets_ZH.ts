<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>vorq::ZavedPicker</name>
    <message>
        <source>Alpha</source>
        <translation>透明度</translation>
    </message>
</context>
</TS>
