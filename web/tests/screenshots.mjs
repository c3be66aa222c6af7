// Writes screenshots of the page to look at: English and Czech, light and dark, and, when
// the checker is built, the demo map checked with its summary, "Replace colour…" and the map
// view at fit and at 500 %.
//   node web/tests/screenshots.mjs [FOLDER]   (default build-web/screenshots)

import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { Root, launchBrowser, openPage, startServer } from './harness.mjs';
import { checkDemoMap } from './demo.mjs';

const folder = process.argv[2] ?? path.join(Root, 'build-web/screenshots');
await mkdir(folder, { recursive: true });
const server = await startServer();
try {
  for (const language of ['en', 'cs']) {
    const browser = await launchBrowser({ language });
    try {
      for (const scheme of ['light', 'dark']) {
        const page = await openPage(browser, server.url, { language, waitReady: false });
        await page.setViewport({ width: 1000, height: 900 });
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        const ready = await page.waitForFunction(() => document.body.dataset.checker, { timeout: 20_000 })
          .then(() => page.evaluate(() => document.body.dataset.checker === 'ready'));
        if (ready) await checkDemoMap(page);
        await page.screenshot({ path: path.join(folder, `page-${language}-${scheme}.png`) });
        if (ready) {
          await page.click('#summary');
          await page.waitForSelector('#summary-window[open] #summary-table tbody tr');
          await page.screenshot({ path: path.join(folder, `summary-${language}-${scheme}.png`) });
          await page.click('#summary-table tbody tr:nth-child(4)');
          await page.click('#summary-replace');
          await page.waitForSelector('#replace-colour[open]');
          await page.screenshot({ path: path.join(folder, `replace-${language}-${scheme}.png`) });
          await page.keyboard.press('Escape');
          await page.click('#summary-close');
        }
        if (ready && language === 'en' && scheme === 'light') {
          await page.setViewport({ width: 1600, height: 900 });
          await page.click('#show-errors');
          await page.waitForSelector('#map-view:not([hidden])');
          await page.screenshot({ path: path.join(folder, 'map-fit.png') });
          await page.evaluate(() => document.getElementById('actual-size').click());
          await page.$eval('#go-to-text', (input) => { input.value = '150, 60'; });
          await page.click('#go-to button');
          await page.evaluate(() => {
            const zoom = document.getElementById('zoom');
            zoom.value = '500';
            zoom.dispatchEvent(new Event('input'));
          });
          await page.screenshot({ path: path.join(folder, 'map-500.png') });
        }
        await page.close();
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.stop();
}
console.log(`Screenshots in ${folder}`);
