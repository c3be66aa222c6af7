// Puts the demo map of examples/ into the page and checks it as the README's example does.

import path from 'node:path';
import { Root } from './harness.mjs';

export const Examples = path.join(Root, 'examples');

/** Picks the files: the bitmaps on their inputs, the two definition files on "Definitions". */
export async function pickFiles(page, { altitude, terrain, definitions }) {
  if (altitude) await (await page.$('#altitude-file')).uploadFile(altitude);
  if (terrain) await (await page.$('#terrain-file')).uploadFile(terrain);
  if (definitions) await (await page.$('#definition-files')).uploadFile(...definitions);
}

export async function setRectangle(page, corners) {
  for (const [id, value] of Object.entries(corners)) {
    await page.$eval(`#${id}`, (input, text) => { input.value = text; }, String(value));
  }
}

/** Clicks "Check bitmaps" and waits until the run has ended ("Check bitmaps" shows again). */
export async function runCheck(page, timeout = 120_000) {
  await page.click('#check');
  await page.waitForFunction(() => !document.getElementById('check').hidden
    && !document.body.classList.contains('busy'), { timeout });
}

export async function checkDemoMap(page, { checkGroups = true } = {}) {
  await pickFiles(page, {
    altitude: path.join(Examples, 'altitude.bmp'),
    terrain: path.join(Examples, 'terrain.bmp'),
    definitions: [path.join(Examples, 'Altitude.xml'), path.join(Examples, 'Terrain.xml')],
  });
  await setRectangle(page, { x1: 0, y1: 0, x2: 319, y2: 239 });
  const box = await page.$('#check-groups');
  if ((await box.evaluate((input) => input.checked)) !== checkGroups) await box.click();
  await runCheck(page);
}
