<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>vorq::ZavedPicker</name>
    <message>
        <source>Alpha</source>
        <translation>Alpha</translation>
    </message>
</context>
</TS>
