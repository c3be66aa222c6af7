// Prints the browser edition's figures on the largest map (7168 × 4096), clean and all
// critical: the WebAssembly check's processor time (the page's module under node, the maps in
// its memory) against the native checker's, the check in the page against the time the page
// takes only to read the two files, and the all-critical run's lines and log.
//   node web/tests/benchmark.mjs      (needs build-web/site and build/mapvet-check)

import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdir, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { bmp24 } from './bmp.mjs';
import { Examples, pickFiles, runCheck } from './demo.mjs';
import { Root, Site, launchBrowser, openPage, startServer, takeMessage, waitForDownload } from './harness.mjs';

const Checker = process.env.MAPVET_CHECK ?? path.join(Root, 'build/mapvet-check');
const Width = 7168;
const Height = 4096;
const Maps = {
  clean: { terrain: [0, 160, 0], altitude: [160, 128, 64] },
  'all critical': { terrain: [1, 2, 3], altitude: [1, 2, 3] },
};

/** Processor time (user + system, seconds) of the native checker on a map. */
async function nativeSeconds(folder, out) {
  const script = 'TIMEFORMAT="%3U %3S"; { time "$@" >/dev/null 2>&1; } 2>&1';
  // Exit status 1 says that pixels were reported: the time is printed all the same.
  const { stdout } = await promisify(execFile)('bash', ['-c', script, 'time', Checker,
    '--terrain', path.join(folder, 'terrain.bmp'), '--altitude', path.join(folder, 'altitude.bmp'),
    '--definitions', Examples, '--preset', '0', '--quiet', '--out', out])
    .catch((error) => (error.code === 1 ? error : Promise.reject(error)));
  const [user, system] = stdout.trim().split(/\s+/).map(Number);
  return user + system;
}

/**
 * Processor time (seconds) of the page's WebAssembly module checking a map under node: the
 * bitmaps and definitions in the module's memory, the check run to its end without pauses;
 * {first, again}: the module's first check (which also compiles its code fully and grows its
 * memory) and the next one, as a page checks again.
 */
async function webAssemblySeconds(folder) {
  // The module's code for node is written for CommonJS.
  globalThis.require = createRequire(import.meta.url);
  globalThis.__dirname = Site;
  const { default: createModule } = await import(path.join(Site, 'mapvet-engine.mjs'));
  // Given its bytes, the module fetches nothing (node's fetch cannot read a file).
  const module = await createModule({ wasmBinary: await readFile(path.join(Site, 'mapvet-engine.wasm')) });
  module.FS.mkdir('/maps');
  for (const [from, name] of [[folder, 'terrain.bmp'], [folder, 'altitude.bmp'],
    [Examples, 'Altitude.xml'], [Examples, 'Terrain.xml']])
    module.FS.writeFile(`/maps/${name}`, await readFile(path.join(from, name)));
  module.host = {
    started() {}, message() {}, progress() {},
    cancelRequested: () => false, wantsYield: () => false, yieldNow: async () => {},
  };
  const check = async () => {
    const before = process.cpuUsage();
    await module.ccall('mv_check', 'number',
      ['string', 'string', 'string', 'string', 'string', 'string', 'string', 'number', 'number'],
      ['/maps/terrain.bmp', '/maps/altitude.bmp', '/maps', '0', '0', String(Width - 1),
        String(Height - 1), 0, 0], { async: true });
    const used = process.cpuUsage(before);
    return (used.user + used.system) / 1e6;
  };
  return { first: await check(), again: await check() };
}

const folder = await mkdtemp(path.join(tmpdir(), 'mapvet-benchmark-'));
const server = await startServer();
const browser = await launchBrowser();
try {
  const session = await browser.target().createCDPSession();
  for (const [name, colours] of Object.entries(Maps)) {
    const maps = path.join(folder, name.replace(' ', '-'));
    await mkdir(maps);
    await writeFile(path.join(maps, 'terrain.bmp'), bmp24(Width, Height, () => colours.terrain));
    await writeFile(path.join(maps, 'altitude.bmp'), bmp24(Width, Height, () => colours.altitude));

    const page = await openPage(browser, server.url);
    await pickFiles(page, {
      altitude: path.join(maps, 'altitude.bmp'),
      terrain: path.join(maps, 'terrain.bmp'),
      definitions: [path.join(Examples, 'Altitude.xml'), path.join(Examples, 'Terrain.xml')],
    });
    const readSeconds = await page.evaluate(async () => {
      const started = performance.now();
      await Promise.all(['#altitude-file', '#terrain-file']
        .map((id) => document.querySelector(id).files[0].arrayBuffer()));
      return (performance.now() - started) / 1000;
    });
    await page.select('#map-size', '0');
    const started = Date.now();
    await runCheck(page, 900_000);
    const pageSeconds = (Date.now() - started) / 1000;
    const status = await page.$eval('#status', (element) => element.textContent);
    const native = await nativeSeconds(maps, folder);
    const webAssembly = await webAssemblySeconds(maps);

    console.log(`${name} map ${Width} x ${Height}: ${status}`);
    console.log(`  page, "Check bitmaps" to the result: ${pageSeconds.toFixed(2)} s;`
      + ` reading the two files: ${readSeconds.toFixed(2)} s (ratio ${(pageSeconds / readSeconds).toFixed(2)})`);
    console.log(`  processor time: WebAssembly check ${webAssembly.again.toFixed(2)} s`
      + ` (the module's first: ${webAssembly.first.toFixed(2)} s), native checker ${native.toFixed(2)} s`
      + ` (ratio ${(webAssembly.again / native).toFixed(2)}); page's check / native: ${(pageSeconds / native).toFixed(2)}`);

    if (name === 'all critical') {
      const downloads = path.join(folder, 'downloads');
      await mkdir(downloads);
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      const saveStarted = Date.now();
      await page.click('#save-log');
      await takeMessage(page);
      const size = (await stat(await waitForDownload(downloads, 'critical_log.txt', 600_000))).size;
      console.log(`  "Save log": critical_log.txt of ${(size / 1e9).toFixed(2)} GB in`
        + ` ${((Date.now() - saveStarted) / 1000).toFixed(1)} s`);
    }
    await page.close();
    await rm(maps, { recursive: true });
  }
} finally {
  await browser.close();
  await server.stop();
  await rm(folder, { recursive: true, force: true });
}
