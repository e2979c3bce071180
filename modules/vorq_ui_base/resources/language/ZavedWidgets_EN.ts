<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>vorq::ZavedAlphaBar</name>
    <message>
        <source>Alpha</source>
        <translation>Alpha</translation>
    </message>
</context>
<context>
    <name>vorq::ZavedHueBar</name>
    <message>
        <source>Hue</source>
        <translation>Hue</translation>
    </message>
</context>
<context>
    <name>vorq::ZavedPicker</name>
    <message>
        <source>Alpha</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
</context>
<context>
    <name>vorq::ZavedSVCanvas</name>
    <message>
        <source>Saturation and brightness</source>
        <translation>Saturation and brightness</translation>
    </message>
</context>
</TS>
