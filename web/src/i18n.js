// The page's texts: English is the key, Czech its translation. The page's own texts are
// translated here; the core's messages in Czech come from the desktop program's translation
// file (messages.js). Report lines and logs stay English, as on the desktop.

import { CzechMessages } from './messages.js';

const czech = {
  'Language': 'Jazyk',
  'Input files': 'Vstupní soubory',
  'Drop the two bitmaps and the two definition files, or their folder, anywhere on the page.':
    'Přetáhněte obě bitmapy a oba definiční soubory, nebo jejich složku, kamkoli na stránku.',
  'Altitude bitmap': 'Bitmapa výšek',
  'Terrain bitmap': 'Bitmapa terénu',
  'Definitions': 'Definice',
  'Folder…': 'Složka…',
  'Folder of Altitude.xml and Terrain.xml': 'Složka s Altitude.xml a Terrain.xml',
  'Path to altitude.bmp': 'Cesta k altitude.bmp',
  'Path to terrain.bmp': 'Cesta k terrain.bmp',
  'Path to altitude.xml a terrain.xml': 'Cesta k altitude.xml a terrain.xml',
  'Missing: %1': 'Chybí: %1',
  'Rectangle': 'Obdélník',
  'Map size': 'Velikost mapy',
  'Select map size to check ...': 'Vyberte velikost mapy ...',
  'Check unmatched groups': 'Kontrola neshod skupin',
  'Autoscroll': 'Sledovat konec',
  'Rock as Mountain': 'Skála jako hora',
  'Check bitmaps': 'Zkontrolovat',
  'Cancel': 'Storno',
  'Save log': 'Uložit log',
  'Show errors': 'Zobrazit chyby',
  ' Unmatched group types : ': ' Neshodné typy skupin : ',
  ' Critical errors : ': ' Kritické chyby : ',
  'Unmatched group types': 'Neshodné typy skupin',
  'Critical errors': 'Kritické chyby',
  'Color :': 'Barva :',
  'Colour of unmatched points': 'Barva neshodných bodů',
  'Colour of critical points': 'Barva kritických bodů',
  'Progress of the check': 'Průběh kontroly',
  'The check did not start.': 'Kontrola nezačala.',
  'The check stopped on an error.': 'Kontrola skončila chybou.',
  'no faults': 'bez chyb',
  'Reading the files…': 'Čtení souborů…',
  'Too many lines selected to copy (%1); at most %2 can be copied. Save the logs instead.':
    'Ke kopírování je vybráno příliš mnoho řádků (%1); zkopírovat lze nejvýše %2. Uložte raději logy.',
  'Logs saved to %1.': 'Logy uloženy do %1.',
  'your downloads': 'stažených souborů',
  'Mapvet Checker - Errors': 'Mapvet Checker - Chyby',
  'Zoom': 'Zvětšení',
  'Map': 'Mapa',
  'Fit to window': 'Přizpůsobit oknu',
  'Actual size (100 %)': 'Skutečná velikost (100 %)',
  'Previous error': 'Předchozí chyba',
  'Next error': 'Další chyba',
  'Column and row (x, y):': 'Sloupec a řádek (x, y):',
  'Go to': 'Přejít na',
  'Close': 'Zavřít',
  'Loading…': 'Načítání…',
  '"%1" is no pixel of the picture: give a column and a row inside %2 x %3.':
    '"%1" není bod obrázku: zadejte sloupec a řádek uvnitř %2 x %3.',
  'no fault': 'bez chyby',
  'critical': 'kritická',
  'unmatched': 'neshoda skupin',
  'terrain': 'terén',
  'altitude': 'výška',
  'Summary…': 'Souhrn…',
  'Summary': 'Souhrn',
  'Mapvet Checker - Summary': 'Mapvet Checker - Souhrn',
  'Kind': 'Druh',
  'Terrain': 'Terén',
  'Terrain group': 'Skupina terénu',
  'Altitude': 'Výšky',
  'Altitude type': 'Typ výšky',
  'Pixels': 'Pixely',
  'First pixel': 'První pixel',
  'Nearest defined (RGB distance)': 'Nejbližší definovaná (vzdálenost RGB)',
  'Terrain:': 'Terén:',
  'Altitude:': 'Výšky:',
  '\n(distance: Euclidean in R, G, B)': '\n(vzdálenost: eukleidovská v R, G, B)',
  'Show on map': 'Ukázat na mapě',
  'Replace colour…': 'Nahradit barvu…',
  'Save summary (JSON)': 'Uložit souhrn (JSON)',
  'Nearest defined colour up to distance': 'Nejbližší definovaná barva do vzdálenosti',
  'Repair both bitmaps…': 'Opravit obě bitmapy…',
  'The %1 rows with most pixels are shown of %2; the saved summary holds them all.':
    'Zobrazeno %1 řádků s nejvíce pixely z %2; uložený souhrn obsahuje všechny.',
  'Mapvet Checker - Replace colour': 'Mapvet Checker - Nahrazení barvy',
  'Bitmap:': 'Bitmapa:',
  'Colour to replace:': 'Nahrazovaná barva:',
  'Colour to put:': 'Nová barva:',
  'Where:': 'Kde:',
  'The checked rectangle (%1, %2 to %3, %4)': 'Kontrolovaný obdélník (%1, %2 až %3, %4)',
  'The checked rectangle (none)': 'Kontrolovaný obdélník (žádný)',
  'The whole bitmap': 'Celá bitmapa',
  'Replace…': 'Nahradit…',
  'The distance must be a number of 0 or more, not "%1".':
    'Vzdálenost musí být číslo 0 nebo větší, ne "%1".',
  '%1: %2 colours replaced, %3 pixels.': '%1: nahrazeno barev %2, pixelů %3.',
  'Black': 'Černá', 'Maroon': 'Kaštanová', 'Green': 'Zelená', 'Olive': 'Olivová',
  'Navy': 'Námořnická modř', 'Purple': 'Purpurová', 'Teal': 'Modrozelená', 'Gray': 'Šedá',
  'Silver': 'Stříbrná', 'Red': 'Červená', 'Lime': 'Limetková', 'Yellow': 'Žlutá',
  'Blue': 'Modrá', 'Fuchsia': 'Fuchsiová', 'Aqua': 'Azurová', 'White': 'Bílá',
  'Money Green': 'Světle zelená', 'Sky Blue': 'Nebeská modř', 'Cream': 'Krémová',
  'Medium Gray': 'Středně šedá',
};

// Texts with a number: English singular and plural, Czech 1 / 2–4 / 5 and more.
const countedTexts = {
  '%1 pixels checked in %2 s: %3': {
    en: ['%1 pixel checked in %2 s: %3', '%1 pixels checked in %2 s: %3'],
    cs: ['Zkontrolován %1 bod za %2 s: %3', 'Zkontrolovány %1 body za %2 s: %3',
      'Zkontrolováno %1 bodů za %2 s: %3'],
  },
  'Cancelled after %1 pixels in %2 s: %3': {
    en: ['Cancelled after %1 pixel in %2 s: %3', 'Cancelled after %1 pixels in %2 s: %3'],
    cs: ['Přerušeno po %1 bodu za %2 s: %3', 'Přerušeno po %1 bodech za %2 s: %3',
      'Přerušeno po %1 bodech za %2 s: %3'],
  },
  '%1 pixels of %2 replaced by %3 in %4.': {
    en: ['%1 pixel of %2 replaced by %3 in %4.', '%1 pixels of %2 replaced by %3 in %4.'],
    cs: ['%1 pixel barvy %2 nahrazen barvou %3 v %4.', '%1 pixely barvy %2 nahrazeny barvou %3 v %4.',
      '%1 pixelů barvy %2 nahrazeno barvou %3 v %4.'],
  },
  '%1 critical lines': {
    en: ['%1 critical line', '%1 critical lines'],
    cs: ['%1 kritický řádek', '%1 kritické řádky', '%1 kritických řádků'],
  },
  '%1 unmatched lines': {
    en: ['%1 unmatched line', '%1 unmatched lines'],
    cs: ['%1 řádek neshod', '%1 řádky neshod', '%1 řádků neshod'],
  },
};

let language = 'en';

/** The language the browser prefers: Czech when it comes before English. */
export function preferredLanguage(languages = navigator.languages) {
  for (const tag of languages) {
    const primary = tag.toLowerCase().split('-')[0];
    if (primary === 'cs') return 'cs';
    if (primary === 'en') return 'en';
  }
  return 'en';
}

export function currentLanguage() {
  return language;
}

/** The text in the current language, with %1, %2 … replaced by the arguments. */
export function tr(source, ...args) {
  const text = language === 'cs' ? czech[source] ?? source : source;
  return fill(text, args);
}

/** A text with a count as %1: the form the count takes in the current language. */
export function trCount(source, count, ...args) {
  const forms = countedTexts[source][language];
  const index = language === 'cs'
    ? (count === 1 ? 0 : count >= 2 && count <= 4 ? 1 : 2)
    : (count === 1 ? 0 : 1);
  return fill(forms[index], [count, ...args]);
}

/**
 * A message of the core in the current language: a message value from the checker
 * ({template, arguments, reasons, english}) or a message's plain English text.
 */
export function messageText(message) {
  if (typeof message === 'string')
    return language === 'cs' ? CzechMessages[message] ?? message : message;
  const czech = language === 'cs' ? CzechMessages[message.template] : undefined;
  if (czech === undefined) return message.english;
  return fill(czech, [...message.arguments, ...message.reasons.map(messageText)]);
}

function fill(text, args) {
  return text.replace(/%(\d)/g, (whole, n) => (n - 1 < args.length ? String(args[n - 1]) : whole));
}

/**
 * Puts the page into a language: every element's data-text becomes its text and its
 * data-label its accessible name, data-placeholder the text of an empty path field.
 */
export function applyLanguage(lang, root = document) {
  language = lang;
  document.documentElement.lang = lang;
  for (const element of root.querySelectorAll('[data-text]'))
    element.textContent = tr(element.dataset.text);
  for (const element of root.querySelectorAll('[data-label]'))
    element.setAttribute('aria-label', tr(element.dataset.label));
  document.dispatchEvent(new CustomEvent('languagechange-page'));
}
