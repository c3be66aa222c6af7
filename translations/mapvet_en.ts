<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>mapvet::LogsBinding</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 and %n more</numerusform>
            <numerusform>%1 and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mapvet::SummaryWindow</name>
    <message numerus="yes">
        <source>%1 pixels of %2 replaced by %3 in %4.</source>
        <translation>
            <numerusform>%1 pixel of %2 replaced by %3 in %4.</numerusform>
            <numerusform>%1 pixels of %2 replaced by %3 in %4.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mapvet::TForm1</name>
    <message numerus="yes">
        <source>%1 critical lines</source>
        <translation>
            <numerusform>%1 critical line</numerusform>
            <numerusform>%1 critical lines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 unmatched lines</source>
        <translation>
            <numerusform>%1 unmatched line</numerusform>
            <numerusform>%1 unmatched lines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cancelled after %1 pixels in %2 s: %3</source>
        <translation>
            <numerusform>Cancelled after %1 pixel in %2 s: %3</numerusform>
            <numerusform>Cancelled after %1 pixels in %2 s: %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 pixels checked in %2 s: %3</source>
        <translation>
            <numerusform>%1 pixel checked in %2 s: %3</numerusform>
            <numerusform>%1 pixels checked in %2 s: %3</numerusform>
        </translation>
    </message>
</context>
</TS>
