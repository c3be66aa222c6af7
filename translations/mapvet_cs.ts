<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="en">
<context>
    <name>mapvet::BitmapPicture</name>
    <message>
        <source>Cannot load %1: not enough memory for the picture</source>
        <translation>Nelze načíst %1: pro obrázek není dost paměti</translation>
    </message>
    <message>
        <source>Cannot save %1: there is no picture</source>
        <translation>Nelze uložit %1: žádný obrázek není načten</translation>
    </message>
</context>
<context>
    <name>mapvet::ColorListBox</name>
    <message>
        <source>Black</source>
        <translation>Černá</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kaštanová</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Zelená</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olivová</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Námořnická modř</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Purpurová</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Modrozelená</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Šedá</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Stříbrná</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Červená</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Limetková</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Žlutá</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Modrá</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsiová</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Azurová</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Bílá</translation>
    </message>
    <message>
        <source>Money Green</source>
        <translation>Světle zelená</translation>
    </message>
    <message>
        <source>Sky Blue</source>
        <translation>Nebeská modř</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Krémová</translation>
    </message>
    <message>
        <source>Medium Gray</source>
        <translation>Středně šedá</translation>
    </message>
</context>
<context>
    <name>mapvet::LogsBinding</name>
    <message>
        <source>Confirm</source>
        <translation>Potvrzení</translation>
    </message>
    <message>
        <source>Log is long. Split temp logs to %1 ?</source>
        <translation>Log je dlouhý. Spojit dočasné logy do %1?</translation>
    </message>
    <message>
        <source>Logs saved to %1.</source>
        <translation>Logy uloženy do %1.</translation>
    </message>
    <message>
        <source>program directory</source>
        <translation>složky programu</translation>
    </message>
    <message>
        <source>temp_log1.txt to temp_log%1.txt</source>
        <translation>temp_log1.txt až temp_log%1.txt</translation>
    </message>
    <message>
        <source>critical_log.txt and unmatched_log-rest.txt (the unmatched list) saved to %1. unmatched_log.txt kept: it holds %2, joined before the merge stopped.</source>
        <translation>critical_log.txt a unmatched_log-rest.txt (seznam neshod) uloženy do %1. unmatched_log.txt ponechán: obsahuje %2, připojené před zastavením spojování.</translation>
    </message>
    <message>
        <source> Not joined, still in the folder: %1.</source>
        <translation> Nepřipojené, stále ve složce: %1.</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 a %n další</numerusform>
            <numerusform>%1 a %n další</numerusform>
            <numerusform>%1 a %n dalších</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mapvet::ReplaceColourDialog</name>
    <message>
        <source> - Replace colour</source>
        <translation> - Nahrazení barvy</translation>
    </message>
    <message>
        <source>Terrain</source>
        <translation>Terén</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Výšky</translation>
    </message>
    <message>
        <source>Suggestions first, with their Euclidean distance in R, G, B</source>
        <translation>Nejprve návrhy s eukleidovskou vzdáleností v R, G, B</translation>
    </message>
    <message>
        <source>The checked rectangle (%1, %2 to %3, %4)</source>
        <translation>Kontrolovaný obdélník (%1, %2 až %3, %4)</translation>
    </message>
    <message>
        <source>The checked rectangle (none)</source>
        <translation>Kontrolovaný obdélník (žádný)</translation>
    </message>
    <message>
        <source>The whole bitmap</source>
        <translation>Celá bitmapa</translation>
    </message>
    <message>
        <source>Replace…</source>
        <translation>Nahradit…</translation>
    </message>
    <message>
        <source>Bitmap:</source>
        <translation>Bitmapa:</translation>
    </message>
    <message>
        <source>Colour to replace:</source>
        <translation>Nahrazovaná barva:</translation>
    </message>
    <message>
        <source>Colour to put:</source>
        <translation>Nová barva:</translation>
    </message>
    <message>
        <source>Where:</source>
        <translation>Kde:</translation>
    </message>
</context>
<context>
    <name>mapvet::ReportListView</name>
    <message>
        <source>Show on map</source>
        <translation>Ukázat na mapě</translation>
    </message>
    <message>
        <source>Summary…</source>
        <translation>Souhrn…</translation>
    </message>
    <message>
        <source>Too many lines selected to copy (%1); at most %2 can be copied. Save the logs instead.</source>
        <translation>Ke kopírování je vybráno příliš mnoho řádků (%1); zkopírovat lze nejvýše %2. Uložte raději logy.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopírovat</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Vybrat vše</translation>
    </message>
</context>
<context>
    <name>mapvet::SummaryModel</name>
    <message>
        <source>Kind</source>
        <translation>Druh</translation>
    </message>
    <message>
        <source>Terrain</source>
        <translation>Terén</translation>
    </message>
    <message>
        <source>Terrain group</source>
        <translation>Skupina terénu</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Výšky</translation>
    </message>
    <message>
        <source>Altitude type</source>
        <translation>Typ výšky</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixely</translation>
    </message>
    <message>
        <source>First pixel</source>
        <translation>První pixel</translation>
    </message>
    <message>
        <source>Nearest defined (RGB distance)</source>
        <translation>Nejbližší definovaná (vzdálenost RGB)</translation>
    </message>
    <message>
        <source>Terrain:</source>
        <translation>Terén:</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>Výšky:</translation>
    </message>
    <message>
        <source>
(distance: Euclidean in R, G, B)</source>
        <translation>
(vzdálenost: eukleidovská v R, G, B)</translation>
    </message>
</context>
<context>
    <name>mapvet::SummaryWindow</name>
    <message>
        <source> - Summary</source>
        <translation> - Souhrn</translation>
    </message>
    <message>
        <source>Show on map</source>
        <translation>Ukázat na mapě</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopírovat</translation>
    </message>
    <message>
        <source>Replace colour…</source>
        <translation>Nahradit barvu…</translation>
    </message>
    <message>
        <source>Save the repaired bitmap</source>
        <translation>Uložit opravenou bitmapu</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmapy (*.bmp)</translation>
    </message>
    <message>
        <source>the terrain bitmap</source>
        <translation>bitmapa terénu</translation>
    </message>
    <message>
        <source>the altitude bitmap</source>
        <translation>bitmapa výšek</translation>
    </message>
    <message>
        <source>a definitions file</source>
        <translation>soubor definic</translation>
    </message>
    <message>
        <source>%1 is %2, an input of the check. Replace it with the repaired copy?</source>
        <translation>%1 je %2, vstup kontroly. Nahradit tento soubor opravenou kopií?</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 už existuje. Nahradit?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potvrzení</translation>
    </message>
    <message numerus="yes">
        <source>%1 pixels of %2 replaced by %3 in %4.</source>
        <translation>
            <numerusform>%1 pixel barvy %2 nahrazen barvou %3 v %4.</numerusform>
            <numerusform>%1 pixely barvy %2 nahrazeny barvou %3 v %4.</numerusform>
            <numerusform>%1 pixelů barvy %2 nahrazeno barvou %3 v %4.</numerusform>
        </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Vybrat vše</translation>
    </message>
</context>
<context>
    <name>mapvet::TErrorsForm</name>
    <message>
        <source>Mapvet Checker - Errors</source>
        <translation>Mapvet Checker - Chyby</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Načítání…</translation>
    </message>
    <message>
        <source> - earlier run</source>
        <translation> - dřívější kontrola</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Uložit jako</translation>
    </message>
    <message>
        <source>Next error</source>
        <translation>Další chyba</translation>
    </message>
    <message>
        <source>Previous error</source>
        <translation>Předchozí chyba</translation>
    </message>
    <message>
        <source>Save Bitmap with errors ...</source>
        <translation>Uložit bitmapu s chybami ...</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmapy (*.bmp)</translation>
    </message>
    <message>
        <source>Fit to window</source>
        <translation>Přizpůsobit oknu</translation>
    </message>
    <message>
        <source>Actual size (100 %)</source>
        <translation>Skutečná velikost (100 %)</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Přiblížit</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Oddálit</translation>
    </message>
    <message>
        <source>Go to…</source>
        <translation>Přejít na…</translation>
    </message>
    <message>
        <source>Show the new run</source>
        <translation>Zobrazit novou kontrolu</translation>
    </message>
    <message>
        <source>Show the new run (F5)</source>
        <translation>Zobrazit novou kontrolu (F5)</translation>
    </message>
    <message>
        <source>Go to</source>
        <translation>Přejít na</translation>
    </message>
    <message>
        <source>Column and row (x, y):</source>
        <translation>Sloupec a řádek (x, y):</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no pixel of the picture: give a column and a row inside %2 x %3.</source>
        <translation>&quot;%1&quot; není bod obrázku: zadejte sloupec a řádek uvnitř %2 x %3.</translation>
    </message>
    <message>
        <source>no fault</source>
        <translation>bez chyby</translation>
    </message>
    <message>
        <source>critical</source>
        <translation>kritická</translation>
    </message>
    <message>
        <source>unmatched</source>
        <translation>neshoda skupin</translation>
    </message>
    <message>
        <source>terrain</source>
        <translation>terén</translation>
    </message>
    <message>
        <source>altitude</source>
        <translation>výška</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
<context>
    <name>mapvet::TForm1</name>
    <message>
        <source>Načtení obrázku TERRAIN.BMP</source>
        <translation>Načtení obrázku TERRAIN.BMP</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmapy (*.bmp)</translation>
    </message>
    <message>
        <source>Načtení obrázku ALTITUDE.BMP</source>
        <translation>Načtení obrázku ALTITUDE.BMP</translation>
    </message>
    <message>
        <source>Path to altitude.bmp</source>
        <translation>Cesta k altitude.bmp</translation>
    </message>
    <message>
        <source>Path to terrain.bmp</source>
        <translation>Cesta k terrain.bmp</translation>
    </message>
    <message>
        <source>Path to altitude.xml a terrain.xml</source>
        <translation>Cesta k altitude.xml a terrain.xml</translation>
    </message>
    <message>
        <source>Select map size to check ...</source>
        <translation>Vyberte velikost mapy ...</translation>
    </message>
    <message>
        <source>Check unmatched groups</source>
        <translation>Kontrola neshod skupin</translation>
    </message>
    <message>
        <source>Autoscroll</source>
        <translation>Sledovat konec</translation>
    </message>
    <message>
        <source>Rock as Mountain</source>
        <translation>Skála jako hora</translation>
    </message>
    <message>
        <source>Check bitmaps</source>
        <translation>Zkontrolovat</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Storno</translation>
    </message>
    <message>
        <source>Save log</source>
        <translation>Uložit log</translation>
    </message>
    <message>
        <source>Show errors</source>
        <translation>Zobrazit chyby</translation>
    </message>
    <message>
        <source> Unmatched group types : </source>
        <translation> Neshodné typy skupin : </translation>
    </message>
    <message>
        <source>Color :</source>
        <translation>Barva :</translation>
    </message>
    <message>
        <source> Critical errors : </source>
        <translation> Kritické chyby : </translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Převod</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Altitude bitmap</source>
        <translation>Bitmapa výšek</translation>
    </message>
    <message>
        <source>Browse for the altitude bitmap</source>
        <translation>Vybrat bitmapu výšek</translation>
    </message>
    <message>
        <source>Terrain bitmap</source>
        <translation>Bitmapa terénu</translation>
    </message>
    <message>
        <source>Browse for the terrain bitmap</source>
        <translation>Vybrat bitmapu terénu</translation>
    </message>
    <message>
        <source>Folder of Altitude.xml and Terrain.xml</source>
        <translation>Složka s Altitude.xml a Terrain.xml</translation>
    </message>
    <message>
        <source>Choose the folder of the definition files</source>
        <translation>Vybrat složku s definičními soubory</translation>
    </message>
    <message>
        <source>X1, first column</source>
        <translation>X1, první sloupec</translation>
    </message>
    <message>
        <source>Y1, first row</source>
        <translation>Y1, první řádek</translation>
    </message>
    <message>
        <source>X2, last column</source>
        <translation>X2, poslední sloupec</translation>
    </message>
    <message>
        <source>Y2, last row</source>
        <translation>Y2, poslední řádek</translation>
    </message>
    <message>
        <source>Map size</source>
        <translation>Velikost mapy</translation>
    </message>
    <message>
        <source>Unmatched group types</source>
        <translation>Neshodné typy skupin</translation>
    </message>
    <message>
        <source>Critical errors</source>
        <translation>Kritické chyby</translation>
    </message>
    <message>
        <source>Colour of unmatched points</source>
        <translation>Barva neshodných bodů</translation>
    </message>
    <message>
        <source>Colour of critical points</source>
        <translation>Barva kritických bodů</translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation>Průběh kontroly</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Nástroje</translation>
    </message>
    <message>
        <source>Re-check on save</source>
        <translation>Znovu zkontrolovat po uložení</translation>
    </message>
    <message>
        <source>The check did not start.</source>
        <translation>Kontrola nezačala.</translation>
    </message>
    <message>
        <source>The check stopped on an error.</source>
        <translation>Kontrola skončila chybou.</translation>
    </message>
    <message>
        <source>no faults</source>
        <translation>bez chyb</translation>
    </message>
    <message numerus="yes">
        <source>Cancelled after %1 pixels in %2 s: %3</source>
        <translation>
            <numerusform>Přerušeno po %1 bodu za %2 s: %3</numerusform>
            <numerusform>Přerušeno po %1 bodech za %2 s: %3</numerusform>
            <numerusform>Přerušeno po %1 bodech za %2 s: %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 pixels checked in %2 s: %3</source>
        <translation>
            <numerusform>Zkontrolován %1 bod za %2 s: %3</numerusform>
            <numerusform>Zkontrolovány %1 body za %2 s: %3</numerusform>
            <numerusform>Zkontrolováno %1 bodů za %2 s: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 critical lines</source>
        <translation>
            <numerusform>%1 kritický řádek</numerusform>
            <numerusform>%1 kritické řádky</numerusform>
            <numerusform>%1 kritických řádků</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 unmatched lines</source>
        <translation>
            <numerusform>%1 řádek neshod</numerusform>
            <numerusform>%1 řádky neshod</numerusform>
            <numerusform>%1 řádků neshod</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>mapvet::TForm2</name>
    <message>
        <source>Mapvet Checker - Unit Convertor</source>
        <translation>Mapvet Checker - Převodník</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Převést</translation>
    </message>
</context>
<context>
    <name>mapvet::TInfoForm</name>
    <message>
        <source>Mapvet Checker - About program</source>
        <translation>Mapvet Checker - O programu</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Verze</source>
        <translation>Verze</translation>
    </message>
    <message>
        <source>Verze: </source>
        <translation>Verze: </translation>
    </message>
</context>
<context>
    <name>mapvet::safeCall</name>
    <message>
        <source>Unknown error</source>
        <translation>Neznámá chyba</translation>
    </message>
</context>
</TS>
