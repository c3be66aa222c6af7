// The check in the page, end to end: the demo map's lines and logs byte for byte as the
// command-line checker writes them, more cases against the checker itself, Cancel, and the map
// view's pixels.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, it } from 'node:test';
import { bmp24 } from './bmp.mjs';
import { Examples, checkDemoMap, pickFiles, runCheck, setRectangle } from './demo.mjs';
import { Root, launchBrowser, openPage, readDownload, startServer, takeMessage } from './harness.mjs';

const Checker = process.env.MAPVET_CHECK ?? path.join(Root, 'build/mapvet-check');
const Expected = path.join(Root, 'tests/cli/expected');

describe('check in the page', () => {
  let server;
  let browser;
  let folder;
  let session;

  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), 'mapvet-check-'));
    server = await startServer();
    browser = await launchBrowser();
    session = await browser.target().createCDPSession();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  /** Saves the logs into a new folder and returns their bytes. */
  async function saveLogs(page, name) {
    const downloads = path.join(folder, name);
    await mkdir(downloads);
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#save-log');
    assert.equal(await takeMessage(page), 'Logs saved to your downloads.');
    return {
      critical: await readDownload(downloads, 'critical_log.txt'),
      unmatched: await readDownload(downloads, 'unmatched_log.txt'),
    };
  }

  it('checks the demo map and saves the logs the command-line checker writes', async () => {
    const page = await openPage(browser, server.url);
    await checkDemoMap(page);
    const status = await page.$eval('#status', (element) => element.textContent);
    assert.match(status, /^76800 pixels checked in [\d.]+ s: 32 critical lines, 630 unmatched lines$/);
    assert.equal(await page.$eval('#show-errors', (button) => button.disabled), false);
    const logs = await saveLogs(page, 'demo');
    const expected = {
      critical: await readFile(path.join(Expected, 'critical_log.txt')),
      unmatched: await readFile(path.join(Expected, 'unmatched_log.txt')),
    };
    assert.ok(logs.critical.equals(expected.critical), 'critical_log.txt');
    assert.ok(logs.unmatched.equals(expected.unmatched), 'unmatched_log.txt');

    // Ctrl+C copies the selected lines as the list shows them, joined by line feeds.
    await browser.defaultBrowserContext().overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.focus('#critical-list');
    await page.keyboard.press('Home');
    await page.keyboard.down('Shift');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    const firstLines = expected.critical.toString('latin1').split('\r\n').slice(0, 4).join('\n');
    await page.waitForFunction(async (text) => (await navigator.clipboard.readText()) === text, {}, firstLines);
    await page.close();
  });

  /** Lets the browser download into a new folder, whose path it returns. */
  async function downloadsInto(name) {
    const downloads = path.join(folder, name);
    await mkdir(downloads);
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    return downloads;
  }

  it('gives the summary, the repaired copies and a replaced colour as the checker does', { skip: !existsSync(Checker) && `${Checker} is not built` }, async () => {
    const page = await openPage(browser, server.url);
    await checkDemoMap(page);
    await page.click('#summary');
    await page.waitForSelector('#summary-window[open] #summary-table tbody tr');
    const firstRow = await page.$eval('#summary-table tbody tr', (row) => [...row.cells].map((cell) => cell.textContent));
    assert.deepEqual(firstRow.slice(0, 7), ['unmatched', '128,128,128', 'rock', '96,96,96', 'mountain', '600', '240, 40']);

    // The saved summary is what mapvet-check --summary json prints for the same check.
    let downloads = await downloadsInto('summary');
    await page.click('#summary-save');
    assert.ok((await readDownload(downloads, 'summary.json')).equals(await readFile(path.join(Expected, 'summary.json'))));

    // Both repaired copies are the checker's --fix-nearest copies, byte for byte.
    const fixed = path.join(folder, 'fixed');
    await mkdir(fixed);
    await promisify(execFile)(Checker, ['--terrain', path.join(Examples, 'terrain.bmp'),
      '--altitude', path.join(Examples, 'altitude.bmp'), '--definitions', Examples,
      '--fix-nearest', '40', '--fixed-out', fixed, '--out', fixed, '--quiet']).catch((error) => {
      if (error.code !== 1) throw error;
    });
    downloads = await downloadsInto('nearest');
    await page.$eval('#nearest-distance', (input) => { input.value = '40'; });
    await page.click('#repair-nearest');
    assert.match(await takeMessage(page), /^terrain-fixed\.bmp: \d+ colours replaced, \d+ pixels\./);
    for (const bitmap of ['terrain', 'altitude'])
      assert.ok((await readDownload(downloads, `${bitmap}-fixed.bmp`)).equals(await readFile(path.join(fixed, `${bitmap}.bmp`))), bitmap);

    // A bad distance is refused before anything is made.
    await page.$eval('#nearest-distance', (input) => { input.value = '-1'; });
    await page.click('#repair-nearest');
    assert.equal(await takeMessage(page), 'The distance must be a number of 0 or more, not "-1".');

    // "Replace colour…" on a row of an undefined terrain colour: only its pixels change.
    const row = await page.$$eval('#summary-table tbody tr', (rows) => rows.findIndex((line) => line.cells[2].textContent === '???'));
    assert.ok(row >= 0);
    await page.click(`#summary-table tbody tr:nth-child(${row + 1})`);
    await page.click('#summary-replace');
    await page.waitForSelector('#replace-colour[open]');
    const from = await page.$eval(`#summary-table tbody tr:nth-child(${row + 1})`, (line) => line.cells[1].textContent);
    const to = await page.$eval('#replace-to', (select) => select.options[0].textContent.split(' ')[0]);
    downloads = await downloadsInto('replaced');
    await page.click('#replace-ok');
    const message = await takeMessage(page);
    const replaced = new RegExp(`^(\\d+) pixels? of ${from} replaced by ${to} in terrain-fixed\\.bmp\\.$`).exec(message);
    assert.ok(replaced, message);
    const before = await readFile(path.join(Examples, 'terrain.bmp'));
    const after = await readDownload(downloads, 'terrain-fixed.bmp');
    assert.equal(after.length, before.length);
    let changed = 0;
    for (let i = 0; i < before.length; i += 1) changed += before[i] !== after[i];
    assert.ok(changed > 0 && changed <= 3 * Number(replaced[1]), `${changed} bytes changed`);
    await page.close();
  });

  it('writes the logs mapvet-check writes, over a table of cases', { skip: !existsSync(Checker) && `${Checker} is not built` }, async () => {
    // A map of the demo's defined colours, some undefined ones and the reserved green.
    const terrainColours = [[0, 0, 128], [0, 160, 0], [128, 128, 128], [255, 0, 255], [0, 158, 2]];
    const altitudeColours = [[0, 0, 255], [160, 128, 64], [128, 128, 128], [0, 153, 0], [255, 128, 0]];
    const mixed = path.join(folder, 'mixed');
    await mkdir(mixed);
    await writeFile(path.join(mixed, 'terrain.bmp'), bmp24(61, 47, (x, y) => terrainColours[(x * 7 + y * 3) % 5]));
    await writeFile(path.join(mixed, 'altitude.bmp'), bmp24(61, 47, (x, y) => altitudeColours[(x * 5 + y * 11) % 5]));
    const cases = [
      { name: 'demo, critical only', maps: Examples, rect: [0, 0, 319, 239], options: [] },
      { name: 'demo, rock as mountain', maps: Examples, rect: [0, 0, 319, 239], options: ['checkGroups', 'rockAsMountain'] },
      { name: 'demo, outside the bitmap', maps: Examples, rect: [-1, 5, 1, 6], options: [] },
      { name: 'demo, hexadecimal corners', maps: Examples, rect: ['$10', 0, '0x1F', 20], options: ['checkGroups'] },
      { name: 'mixed colours', maps: mixed, rect: [0, 0, 60, 46], options: ['checkGroups'] },
      { name: 'mixed, a band of rows', maps: mixed, rect: [5, 10, 50, 12], options: ['checkGroups', 'rockAsMountain'] },
    ];
    const page = await openPage(browser, server.url);
    for (const [index, { name, maps, rect, options }] of cases.entries()) {
      await pickFiles(page, {
        altitude: path.join(maps, 'altitude.bmp'),
        terrain: path.join(maps, 'terrain.bmp'),
        definitions: [path.join(Examples, 'Altitude.xml'), path.join(Examples, 'Terrain.xml')],
      });
      const [x1, y1, x2, y2] = rect;
      await setRectangle(page, { x1, y1, x2, y2 });
      for (const [id, option] of [['#check-groups', 'checkGroups'], ['#rock-as-mountain', 'rockAsMountain']]) {
        const checked = await page.$eval(id, (box) => box.checked);
        if (checked !== options.includes(option)) await page.click(id);
      }
      await runCheck(page);
      const logs = await saveLogs(page, `case-${index}`);

      const out = path.join(folder, `cli-${index}`);
      await mkdir(out);
      const args = ['--terrain', path.join(maps, 'terrain.bmp'), '--altitude', path.join(maps, 'altitude.bmp'),
        '--definitions', Examples, `--rect=${rect.join(',')}`, '--out', out, '--quiet'];
      if (options.includes('checkGroups')) args.push('--check-groups');
      if (options.includes('rockAsMountain')) args.push('--rock-as-mountain');
      await promisify(execFile)(Checker, args).catch((error) => {
        if (error.code !== 1) throw error;
      });
      for (const log of ['critical', 'unmatched'])
        assert.ok(logs[log].equals(await readFile(path.join(out, `${log}_log.txt`))), `${name}: ${log}_log.txt`);
    }
    await page.close();
  });

  it('stops at Cancel with the lines reached, and can check again', async () => {
    const big = path.join(folder, 'big');
    await mkdir(big);
    const undefinedColour = () => [1, 2, 3];
    await writeFile(path.join(big, 'terrain.bmp'), bmp24(3000, 3000, undefinedColour));
    await writeFile(path.join(big, 'altitude.bmp'), bmp24(3000, 3000, undefinedColour));
    const page = await openPage(browser, server.url);
    await pickFiles(page, {
      altitude: path.join(big, 'altitude.bmp'),
      terrain: path.join(big, 'terrain.bmp'),
      definitions: [path.join(Examples, 'Altitude.xml'), path.join(Examples, 'Terrain.xml')],
    });
    await setRectangle(page, { x1: 0, y1: 0, x2: 2999, y2: 2999 });
    // Cancel is clicked in the page as soon as the first row shows, with no round trip.
    const disabledByClick = await page.evaluate(() => new Promise((resolve) => {
      const progress = document.getElementById('progress');
      const cancel = document.getElementById('cancel');
      const observer = new MutationObserver(() => {
        if (progress.value === 0) return;
        observer.disconnect();
        cancel.click();
        resolve(cancel.disabled);
      });
      observer.observe(progress, { attributes: true });
      document.getElementById('check').click();
    }));
    assert.equal(disabledByClick, true, 'one run takes one cancel');
    await page.waitForFunction(() => !document.getElementById('check').hidden);
    const status = await page.$eval('#status', (element) => element.textContent);
    const match = /^Cancelled after (\d+) pixels in [\d.]+ s: (\d+) critical lines$/.exec(status);
    assert.ok(match, status);
    assert.ok(Number(match[1]) < 3000 * 3000 && Number(match[1]) % 3000 === 0, status);
    assert.equal(Number(match[2]), Number(match[1]));
    // The page stayed responsive: the list shows the lines reached.
    await page.focus('#critical-list');
    await page.keyboard.press('End');
    await page.waitForFunction(() => document.querySelector('#critical-list [aria-selected="true"]')?.textContent.endsWith('(1,2,3 ???)'));
    await checkDemoMap(page);
    assert.match(await page.$eval('#status', (element) => element.textContent), /^76800 pixels checked in /);
    await page.close();
  });

  it('shows the points on the map in the chosen colours, at fit and at 500 %', async () => {
    const page = await openPage(browser, server.url);
    await page.setViewport({ width: 1600, height: 900 });
    await page.select('#critical-colour', String(255));
    await page.select('#unmatched-colour', String(255 << 8));
    await checkDemoMap(page);
    await page.click('#show-errors');
    await page.waitForSelector('#map-view:not([hidden])');
    const canvasPixel = (x, y) => page.$eval('#map-canvas', (canvas, px, py) =>
      [...canvas.getContext('2d').getImageData(Math.floor(px), Math.floor(py), 1, 1).data.slice(0, 3)], x, y);
    /** Where a picture point lies in the canvas, the view centred on a point at the zoom shown. */
    const viewOf = async (px, py, centre) => {
      const { width, height, zoom } = await page.$eval('#map-canvas', (canvas) => ({
        width: canvas.clientWidth, height: canvas.clientHeight,
        zoom: Number(document.getElementById('zoom').value) }));
      const scale = zoom / 100;
      return { x: (px - centre.x) * scale + width / 2, y: (py - centre.y) * scale + height / 2 };
    };

    // At fit every point has a marker: the lone critical pixel at 300, 200 is red.
    const lone = await viewOf(300.5, 200.5, { x: 160, y: 120 });
    assert.deepEqual(await canvasPixel(lone.x, lone.y), [255, 0, 0]);

    // A click on a report line centres its pixel at 500 %.
    await page.click('#critical-list .report-line:nth-child(3)');
    await page.waitForFunction(() => document.getElementById('zoom').value === '500');
    const first = await page.$eval('#critical-list [aria-selected="true"]', (row) => row.textContent);
    const [, x, y] = /^(\d+), (\d+)/.exec(first);
    const centre = await viewOf(Number(x) + 0.5, Number(y) + 0.5, { x: Number(x) + 0.5, y: Number(y) + 0.5 });
    assert.deepEqual(await canvasPixel(centre.x, centre.y), [255, 0, 0]);

    // Crisp pixels: at 500 % the painted pixel is red to its edge and its neighbour keeps
    // its own colour from the very next screen pixel on.
    await page.$eval('#go-to-text', (input) => { input.value = '300, 200'; });
    await page.click('#go-to button');
    const point = await viewOf(300.5, 200.5, { x: 300.5, y: 200.5 });
    assert.deepEqual(await canvasPixel(point.x + 2, point.y), [255, 0, 0]);
    const terrain = await readFile(path.join(Examples, 'terrain.bmp'));
    const offset = terrain.readUInt32LE(10) + (239 - 200) * 960 + 301 * 3;
    assert.deepEqual(await canvasPixel(point.x + 3, point.y), [terrain[offset + 2], terrain[offset + 1], terrain[offset]]);

    // F3 steps through the points in list order: "1 / 662" after the first line's pixel.
    await page.focus('#map-canvas');
    await page.keyboard.press('F3');
    const position = await page.$eval('#step-position', (output) => output.textContent);
    assert.match(position, /^\d+ \/ 662$/);
    await page.close();
  });
});
