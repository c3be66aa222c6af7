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
    <name>mapvet::Message</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Neznámá chyba</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>Nelze vytvořit %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Nelze zapsat %1: %2</translation>
    </message>
    <message>
        <source>Cannot replace %1: %2</source>
        <translation>Nelze nahradit %1: %2</translation>
    </message>
    <message>
        <source>Cannot lock %1: %2</source>
        <translation>Nelze zamknout %1: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Nelze přečíst %1: %2</translation>
    </message>
    <message>
        <source>File not found %1: %2</source>
        <translation>Soubor nenalezen %1: %2</translation>
    </message>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>Nelze načíst %1: %2</translation>
    </message>
    <message>
        <source>Cannot repair %1: %2</source>
        <translation>Nelze opravit %1: %2</translation>
    </message>
    <message>
        <source>Cannot create the folder %1: %2</source>
        <translation>Nelze vytvořit složku %1: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>nejde o běžný soubor</translation>
    </message>
    <message>
        <source>not a regular file (a named pipe)</source>
        <translation>nejde o běžný soubor (jde o pojmenovanou rouru)</translation>
    </message>
    <message>
        <source>not a regular file (a folder)</source>
        <translation>nejde o běžný soubor (jde o složku)</translation>
    </message>
    <message>
        <source>not a regular file (a device)</source>
        <translation>nejde o běžný soubor (jde o zařízení)</translation>
    </message>
    <message>
        <source>not a regular file (a socket)</source>
        <translation>nejde o běžný soubor (jde o soket)</translation>
    </message>
    <message>
        <source>not a regular file (of an unknown kind)</source>
        <translation>nejde o běžný soubor (neznámý druh souboru)</translation>
    </message>
    <message>
        <source>the file is larger than 4 GB</source>
        <translation>soubor je větší než 4 GB</translation>
    </message>
    <message>
        <source>the file ended after %1 of its %2 bytes (was it changed while it was read?)</source>
        <translation>soubor skončil po %1 z %2 bajtů (nezměnil se během čtení?)</translation>
    </message>
    <message>
        <source>No folder for the logs: the program is installed in %1, and neither XDG_DATA_HOME nor HOME is set to a full path</source>
        <translation>Pro logy není žádná složka: program je nainstalován v %1 a ani XDG_DATA_HOME, ani HOME neudává úplnou cestu</translation>
    </message>
    <message>
        <source>No folder for the logs: no new file can be made in %1, and neither XDG_DATA_HOME nor HOME is set to a full path</source>
        <translation>Pro logy není žádná složka: v %1 nelze vytvořit nový soubor a ani XDG_DATA_HOME, ani HOME neudává úplnou cestu</translation>
    </message>
    <message>
        <source>Another check is writing logs in %1; try again when it has finished.</source>
        <translation>Do %1 právě zapisuje logy jiná kontrola; zkuste to znovu, až skončí.</translation>
    </message>
    <message>
        <source>Please set right paths to BMP files!</source>
        <translation>Zadejte správné cesty k souborům BMP!</translation>
    </message>
    <message>
        <source>Please set right path to XML files!</source>
        <translation>Zadejte správnou cestu k souborům XML!</translation>
    </message>
    <message>
        <source>Both bitmaps must have same size!</source>
        <translation>Obě bitmapy musí mít stejnou velikost!</translation>
    </message>
    <message>
        <source>One or both X coordinates is higher than Bitmap size!</source>
        <translation>Jedna nebo obě souřadnice X přesahují velikost bitmapy!</translation>
    </message>
    <message>
        <source>One or both Y coordinates is higher than Bitmap size!</source>
        <translation>Jedna nebo obě souřadnice Y přesahují velikost bitmapy!</translation>
    </message>
    <message>
        <source>X2 and Y2 cannot be 0!</source>
        <translation>X2 a Y2 nemohou být 0!</translation>
    </message>
    <message>
        <source>The rectangle %1 (%2 x %3 pixels) is larger than any bitmap (at most %4 pixels)! Please check the coordinates.</source>
        <translation>Obdélník %1 (%2 × %3 pixelů) je větší než jakákoli bitmapa (nejvýše %4 pixelů)! Zkontrolujte souřadnice.</translation>
    </message>
    <message>
        <source>The rectangle %1 holds no pixel: X1 must not be above X2, nor Y1 above Y2.</source>
        <translation>Obdélník %1 neobsahuje žádný pixel: X1 nesmí být větší než X2 ani Y1 větší než Y2.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Dělení nulou</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ není platné celé číslo</translation>
    </message>
    <message>
        <source>Error while loading XML (Altitude) definitions!</source>
        <translation>Chyba při načítání definic XML (Altitude)!</translation>
    </message>
    <message>
        <source>Error while loading XML (Terrain) definitions!</source>
        <translation>Chyba při načítání definic XML (Terrain)!</translation>
    </message>
    <message>
        <source>the file is larger than 64 MB</source>
        <translation>soubor je větší než 64 MB</translation>
    </message>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>řádek %1, sloupec %2: %3</translation>
    </message>
    <message>
        <source>more than one document element</source>
        <translation>více než jeden kořenový prvek dokumentu</translation>
    </message>
    <message>
        <source>entry %1 (colour %2): the name is longer than %3 bytes</source>
        <translation>položka %1 (barva %2): název je delší než %3 bajtů</translation>
    </message>
    <message>
        <source>no such file, in any letter case</source>
        <translation>takový soubor neexistuje, ani s jinou velikostí písmen</translation>
    </message>
    <message>
        <source>%1 differ only in letter case; rename the one meant to %2</source>
        <translation>%1 se liší jen velikostí písmen; ten, který platí, přejmenujte na %2</translation>
    </message>
    <message>
        <source>not a BMP file</source>
        <translation>nejde o soubor BMP</translation>
    </message>
    <message>
        <source>not a BMP file (the file is empty)</source>
        <translation>nejde o soubor BMP (soubor je prázdný)</translation>
    </message>
    <message>
        <source>unsupported header size of %1 bytes</source>
        <translation>nepodporovaná velikost hlavičky %1 bajtů</translation>
    </message>
    <message>
        <source>file is truncated: the headers need %1 bytes, file holds %2</source>
        <translation>soubor je zkrácený: hlavičky potřebují %1 bajtů, soubor jich má %2</translation>
    </message>
    <message>
        <source>file is truncated: the colour masks need %1 bytes, file holds %2</source>
        <translation>soubor je zkrácený: barevné masky potřebují %1 bajtů, soubor jich má %2</translation>
    </message>
    <message>
        <source>file is truncated: header gives a file size of %1 bytes, file holds %2</source>
        <translation>soubor je zkrácený: hlavička udává velikost souboru %1 bajtů, soubor jich má %2</translation>
    </message>
    <message>
        <source>bad plane count %1 (must be 1)</source>
        <translation>chybný počet rovin %1 (musí být 1)</translation>
    </message>
    <message>
        <source>width %1 is not positive</source>
        <translation>šířka %1 není kladná</translation>
    </message>
    <message>
        <source>height is 0</source>
        <translation>výška je 0</translation>
    </message>
    <message>
        <source>size %1 x %2 exceeds %3 pixels on a side</source>
        <translation>rozměr %1 × %2 přesahuje %3 pixelů na stranu</translation>
    </message>
    <message>
        <source>size %1 x %2 exceeds %3 pixels in all</source>
        <translation>rozměr %1 × %2 přesahuje celkem %3 pixelů</translation>
    </message>
    <message>
        <source>implausible resolution of %1 x %2 pixels per metre (corrupt header)</source>
        <translation>nepravděpodobné rozlišení %1 × %2 pixelů na metr (poškozená hlavička)</translation>
    </message>
    <message>
        <source>%1 bits per pixel are not supported</source>
        <translation>%1 bitů na pixel není podporováno</translation>
    </message>
    <message>
        <source>RLE8 compression needs 8 bits per pixel, not %1</source>
        <translation>komprese RLE8 vyžaduje 8 bitů na pixel, ne %1</translation>
    </message>
    <message>
        <source>RLE4 compression needs 4 bits per pixel, not %1</source>
        <translation>komprese RLE4 vyžaduje 4 bity na pixel, ne %1</translation>
    </message>
    <message>
        <source>colour masks need 16 or 32 bits per pixel, not %1</source>
        <translation>barevné masky vyžadují 16 nebo 32 bitů na pixel, ne %1</translation>
    </message>
    <message>
        <source>OS/2 Huffman compression is not supported</source>
        <translation>komprese Huffman formátu OS/2 není podporována</translation>
    </message>
    <message>
        <source>OS/2 24-bit RLE compression is not supported</source>
        <translation>24bitová komprese RLE formátu OS/2 není podporována</translation>
    </message>
    <message>
        <source>embedded JPEG data is not supported</source>
        <translation>vložená data JPEG nejsou podporována</translation>
    </message>
    <message>
        <source>embedded PNG data is not supported</source>
        <translation>vložená data PNG nejsou podporována</translation>
    </message>
    <message>
        <source>unknown compression type %1</source>
        <translation>neznámý typ komprese %1</translation>
    </message>
    <message>
        <source>red</source>
        <translation>červené</translation>
    </message>
    <message>
        <source>green</source>
        <translation>zelené</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>modré</translation>
    </message>
    <message>
        <source>the %1 mask is empty</source>
        <translation>maska %1 barvy je prázdná</translation>
    </message>
    <message>
        <source>the %3 mask 0x%1 does not fit in %2 bits</source>
        <translation>maska %3 barvy 0x%1 se nevejde do %2 bitů</translation>
    </message>
    <message>
        <source>the %2 mask 0x%1 is not one run of bits</source>
        <translation>maska %2 barvy 0x%1 není souvislý úsek bitů</translation>
    </message>
    <message>
        <source>the %2 mask 0x%1 overlaps another colour&apos;s mask</source>
        <translation>maska %2 barvy 0x%1 se překrývá s maskou jiné barvy</translation>
    </message>
    <message>
        <source>pixel data offset %1 lies inside the headers (%2 bytes)</source>
        <translation>posun obrazových dat %1 leží uvnitř hlaviček (%2 bajtů)</translation>
    </message>
    <message>
        <source>pixel data offset %1 lies beyond the end of the file (%2 bytes)</source>
        <translation>posun obrazových dat %1 leží za koncem souboru (%2 bajtů)</translation>
    </message>
    <message>
        <source>the palette of %1 colours does not fit before the pixel data at offset %2</source>
        <translation>paleta o %1 barvách se nevejde před obrazová data na posunu %2</translation>
    </message>
    <message>
        <source>file is truncated: pixel data needs %1 bytes, file holds %2</source>
        <translation>soubor je zkrácený: obrazová data potřebují %1 bajtů, soubor jich má %2</translation>
    </message>
    <message>
        <source>an RLE-compressed bitmap cannot be top-down</source>
        <translation>bitmapa komprimovaná RLE nemůže být uložena shora dolů</translation>
    </message>
    <message>
        <source>file is truncated: header gives %1 bytes of pixel data, file holds %2</source>
        <translation>soubor je zkrácený: hlavička udává %1 bajtů obrazových dat, soubor jich má %2</translation>
    </message>
    <message>
        <source>palette index %1 beyond the %2-colour palette at row %3</source>
        <translation>index palety %1 mimo paletu o %2 barvách na řádku %3</translation>
    </message>
    <message>
        <source>not enough memory to decode the pixels</source>
        <translation>pro dekódování pixelů není dost paměti</translation>
    </message>
    <message>
        <source>RLE data ends before row %1 is complete</source>
        <translation>data RLE končí před dokončením řádku %1</translation>
    </message>
    <message>
        <source>RLE data of %1 bytes cannot fill %2 x %3 pixels</source>
        <translation>data RLE o %1 bajtech nemohou vyplnit %2 × %3 pixelů</translation>
    </message>
    <message>
        <source>RLE delta at row %1 leaves pixels undefined</source>
        <translation>posun RLE na řádku %1 ponechává pixely nedefinované</translation>
    </message>
    <message>
        <source>RLE data runs past the last row</source>
        <translation>data RLE pokračují za posledním řádkem</translation>
    </message>
    <message>
        <source>RLE data leaves pixels undefined at the end of row %1</source>
        <translation>data RLE ponechávají pixely na konci řádku %1 nedefinované</translation>
    </message>
    <message>
        <source>RLE data ends at row %1, leaving pixels undefined</source>
        <translation>data RLE končí na řádku %1 a ponechávají pixely nedefinované</translation>
    </message>
    <message>
        <source>RLE run overflows row %1</source>
        <translation>běh RLE přesahuje řádek %1</translation>
    </message>
    <message>
        <source>the colour %1 is not in the palette, and its %2 entries are all that %3-bit pixels can index</source>
        <translation>barva %1 není v paletě a jejích %2 položek je vše, co %3bitové pixely dokážou adresovat</translation>
    </message>
    <message>
        <source>the colour %1 is not in the palette of %2 entries, and there is no room for one more before the pixel data</source>
        <translation>barva %1 není v paletě o %2 položkách a před obrazovými daty není místo pro další</translation>
    </message>
    <message>
        <source>the colour %1 cannot be stored exactly in this bitmap&apos;s %2-bit pixels</source>
        <translation>barvu %1 nelze přesně uložit do %2bitových pixelů této bitmapy</translation>
    </message>
    <message>
        <source>an RLE-compressed bitmap cannot be repaired; save it uncompressed first</source>
        <translation>bitmapu komprimovanou RLE nelze opravit; nejprve ji uložte bez komprese</translation>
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
    <name>mapvet::SystemError</name>
    <message>
        <source>Operation not permitted</source>
        <translation>Operace není povolena</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Soubor nebo složka neexistuje</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Chyba vstupu/výstupu</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Zařízení nebo adresa neexistuje</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Chybný popisovač souboru</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Prostředek je dočasně nedostupný</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Nelze přidělit paměť</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Přístup odepřen</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Zařízení nebo prostředek je používán</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Soubor již existuje</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Neplatný odkaz mezi zařízeními</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Nejde o složku</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Jde o složku</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Neplatný argument</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>V systému je otevřeno příliš mnoho souborů</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Příliš mnoho otevřených souborů</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Spustitelný soubor je používán</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Soubor je příliš velký</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Na zařízení nezbývá místo</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Systém souborů je jen pro čtení</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Název souboru je příliš dlouhý</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Příliš mnoho úrovní symbolických odkazů</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Překročena disková kvóta</translation>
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
