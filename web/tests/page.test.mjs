// The main window of the page: accessible names, the inputs and their states, presets, the
// validations with the desktop program's messages, and the Czech texts.

import assert from 'node:assert/strict';
import { copyFile, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { bmp24 } from './bmp.mjs';
import { Examples, pickFiles, runCheck, setRectangle } from './demo.mjs';
import { accessibleControls, launchBrowser, openPage, startServer, takeMessage } from './harness.mjs';

const Demo = {
  altitude: path.join(Examples, 'altitude.bmp'),
  terrain: path.join(Examples, 'terrain.bmp'),
  definitions: [path.join(Examples, 'Altitude.xml'), path.join(Examples, 'Terrain.xml')],
};

describe('main window', () => {
  let server;
  let browser;
  let page;
  let folder;

  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), 'mapvet-web-'));
    await writeFile(path.join(folder, 'taller.bmp'), bmp24(320, 241, () => [0, 0, 0]));
    // The definition files under other letter cases, as a folder may hold them.
    await copyFile(Demo.definitions[0], path.join(folder, 'ALTITUDE.XML'));
    await copyFile(Demo.definitions[1], path.join(folder, 'terrain.xml'));
    server = await startServer();
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  beforeEach(async () => {
    await page?.close();
    page = await openPage(browser, server.url);
  });

  it('gives every control the desktop text as its accessible name', async () => {
    const controls = [
      ['Altitude bitmap', 'button'], ['Terrain bitmap', 'button'], ['Definitions', 'button'],
      ['X1', 'textbox'], ['Y1', 'textbox'], ['X2', 'textbox'], ['Y2', 'textbox'],
      ['Map size', 'combobox'], ['Check unmatched groups', 'checkbox'], ['Autoscroll', 'checkbox'],
      ['Rock as Mountain', 'checkbox'], ['Check bitmaps', 'button'], ['Save log', 'button'],
      ['Show errors', 'button'], ['Unmatched group types', 'listbox'], ['Critical errors', 'listbox'],
      ['Colour of unmatched points', 'combobox'], ['Colour of critical points', 'combobox'],
    ];
    const present = await accessibleControls(page);
    for (const [name, role] of controls)
      assert.ok(present.has(`${role}: ${name}`), `${role} "${name}"`);
    assert.equal(await page.$eval('#check', (button) => button.hidden), false);
    assert.equal(await page.$eval('#cancel', (button) => button.hidden), true);
  });

  it('refuses a run with the desktop messages, in the desktop order', async () => {
    const cases = [
      { name: 'nothing picked', files: {}, message: 'Please set right paths to BMP files!' },
      { name: 'one bitmap', files: { altitude: Demo.altitude }, message: 'Please set right paths to BMP files!' },
      { name: 'no definitions', files: { altitude: Demo.altitude, terrain: Demo.terrain },
        message: 'Please set right path to XML files!' },
      { name: 'one definition file', files: { ...Demo, definitions: [Demo.definitions[0]] },
        message: 'Please set right path to XML files!' },
      { name: 'sizes differ', files: { ...Demo, terrain: path.join(folder, 'taller.bmp') },
        rect: { x2: 319, y2: 239 }, message: 'Both bitmaps must have same size!' },
      { name: 'X2 outside', files: Demo, rect: { x2: 320, y2: 239 },
        message: 'One or both X coordinates is higher than Bitmap size!' },
      { name: 'Y2 outside', files: Demo, rect: { x2: 319, y2: 240 },
        message: 'One or both Y coordinates is higher than Bitmap size!' },
      { name: 'X2 zero', files: Demo, rect: { x2: 0, y2: 239 }, message: 'X2 and Y2 cannot be 0!' },
      { name: 'the fields as they start', files: Demo, message: 'X2 and Y2 cannot be 0!' },
      { name: 'no number', files: Demo, rect: { x2: '3l9', y2: 239 }, message: "'3l9' is not a valid integer value" },
    ];
    for (const { name, files, rect, message } of cases) {
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => document.body.dataset.checker === 'ready');
      await pickFiles(page, files);
      if (rect) await setRectangle(page, rect);
      await page.click('#check');
      assert.equal(await takeMessage(page), message, name);
      await page.waitForFunction(() => !document.getElementById('check').hidden);
      assert.equal(await page.$eval('#save-log', (button) => button.disabled), true, name);
    }
  });

  it('shows each field unset, valid or invalid, and finds the definitions in any letter case', async () => {
    const state = (id) => page.$eval(id, (output) => output.className + ':' + output.textContent);
    assert.equal(await state('#definitions-state'), 'path-state:Path to altitude.xml a terrain.xml');
    await pickFiles(page, { definitions: [path.join(folder, 'ALTITUDE.XML')] });
    assert.equal(await state('#definitions-state'), 'path-state invalid:ALTITUDE.XML, Missing: Terrain.xml');
    await pickFiles(page, { definitions: [path.join(folder, 'ALTITUDE.XML'), path.join(folder, 'terrain.xml')] });
    assert.equal(await state('#definitions-state'), 'path-state valid:ALTITUDE.XML, terrain.xml');
    await pickFiles(page, { altitude: Demo.altitude });
    assert.equal(await state('#altitude-state'), 'path-state valid:altitude.bmp');
    assert.equal(await state('#terrain-state'), 'path-state:Path to terrain.bmp');
  });

  it('takes dropped files by name, and a lone bitmap by the field it is dropped on', async () => {
    const drop = (selector, names) => page.evaluate((target, fileNames) => {
      const data = new DataTransfer();
      for (const name of fileNames) data.items.add(new File(['BM'], name));
      document.querySelector(target).dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, selector, names);
    const texts = () => page.$$eval('.path-state', (outputs) => outputs.map((output) => `${output.className}:${output.textContent}`));
    await drop('.drop-hint', ['my_terrain.bmp', 'ALTITUDE 2.BMP', 'altitude.xml', 'TERRAIN.XML', 'notes.txt']);
    await page.waitForFunction(() => document.querySelectorAll('.path-state.valid').length === 3);
    assert.deepEqual(await texts(), ['path-state valid:ALTITUDE 2.BMP', 'path-state valid:my_terrain.bmp',
      'path-state valid:altitude.xml, TERRAIN.XML']);
    await drop('#altitude-state', ['sea.bmp']);
    await page.waitForFunction(() => document.getElementById('altitude-state').textContent === 'sea.bmp');
    // Two bitmaps that both say "terrain" fill no field.
    await drop('.drop-hint', ['terrain a.bmp', 'terrain b.bmp']);
    assert.equal((await texts())[1], 'path-state valid:my_terrain.bmp');
  });

  it('fills the rectangle from a map-size preset', async () => {
    await page.select('#map-size', '3');
    const corners = await page.$$eval('#x1, #y1, #x2, #y2', (inputs) => inputs.map((input) => input.value));
    assert.deepEqual(corners, ['0', '0', '2303', '1599']);
    const items = await page.$$eval('#map-size option', (options) => options.map((option) => option.textContent));
    assert.equal(items.length, 7);
    assert.equal(items[1], "map0.mul - Mondain's Legacy - 7168x4096");
  });

  it('checks with the keyboard alone', async () => {
    await pickFiles(page, Demo);
    await setRectangle(page, { x2: 319, y2: 239 });
    await page.focus('#check');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('save-log').disabled);
    await page.focus('#critical-list');
    await page.keyboard.press('End');
    const last = await page.$eval('#critical-list [aria-selected="true"]', (row) => row.textContent);
    assert.equal(last, '221, 201 - (0,160,0 land) - (160,130,66 ???)');
  });
});

describe('Czech', () => {
  let server;
  let browser;
  let folder;

  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), 'mapvet-web-'));
    await writeFile(path.join(folder, 'taller.bmp'), bmp24(320, 241, () => [0, 0, 0]));
    server = await startServer();
    browser = await launchBrowser({ language: 'cs' });
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  it('speaks Czech when the browser prefers it, and English after the switch', async () => {
    const page = await openPage(browser, server.url, { language: 'cs' });
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'cs');
    const czech = await accessibleControls(page);
    for (const control of ['button: Zkontrolovat', 'button: Uložit log', 'checkbox: Kontrola neshod skupin',
      'button: Bitmapa výšek', 'button: Definice', 'listbox: Kritické chyby'])
      assert.ok(czech.has(control), control);
    assert.equal(await page.$eval('#unmatched-group legend', (legend) => legend.textContent), ' Neshodné typy skupin : ');

    await page.select('#language', 'en');
    assert.ok((await accessibleControls(page)).has('button: Check bitmaps'));
    assert.equal(await page.$eval('#critical-group legend', (legend) => legend.textContent), ' Critical errors : ');
    await page.click('#check');
    assert.equal(await takeMessage(page), 'Please set right paths to BMP files!');
  });

  it("gives the page's refusals and the check's messages in Czech, as the desktop does", async () => {
    const page = await openPage(browser, server.url, { language: 'cs' });
    await page.click('#check');
    assert.equal(await takeMessage(page), 'Zadejte správné cesty k souborům BMP!');

    await pickFiles(page, { ...Demo, terrain: path.join(folder, 'taller.bmp') });
    await setRectangle(page, { x2: 319, y2: 239 });
    await page.click('#check');
    assert.equal(await takeMessage(page), 'Obě bitmapy musí mít stejnou velikost!');
  });
});
