// Nothing leaves the computer: once loaded the page makes no request while it checks, lists,
// saves and shows the map, its policy forbids any, and it loads and checks with no server.

import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { checkDemoMap } from './demo.mjs';
import { launchBrowser, openPage, startServer, takeMessage } from './harness.mjs';

describe('network', () => {
  let server;
  let browser;
  let downloads;

  before(async () => {
    downloads = await mkdtemp(path.join(tmpdir(), 'mapvet-downloads-'));
    server = await startServer();
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    await rm(downloads, { recursive: true, force: true });
  });

  it('makes no request after load while it checks, saves and shows the map', async () => {
    const page = await browser.newPage();
    // Past the service worker, so that every request the page or its worker makes reaches
    // the server and is counted.
    await page.setBypassServiceWorker(true);
    const seen = [];
    page.on('request', (request) => seen.push(request.url()));
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.checker === 'ready');
    // The service worker's own filling of its cache follows the load.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const atLoad = server.requests.length;
    const seenAtLoad = seen.length;

    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await checkDemoMap(page);
    await page.click('#save-log');
    assert.equal(await takeMessage(page), 'Logs saved to your downloads.');
    await page.click('#show-errors');
    await page.waitForSelector('#map-view:not([hidden])');
    await page.focus('#critical-list');
    await page.keyboard.press('End');
    const blocked = await page.evaluate(() => fetch('http://127.0.0.1:9/').then(() => 'fetched', () => 'blocked'));
    assert.equal(blocked, 'blocked');

    assert.deepEqual(server.requests.slice(atLoad), []);
    assert.deepEqual(seen.slice(seenAtLoad).filter((url) => !url.startsWith('blob:')), []);
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
    assert.match(policy, /connect-src 'none'/);
    assert.match(policy, /default-src 'none'/);
    await page.close();
  });

  it('loads and checks with the server stopped, once loaded', async () => {
    const page = await openPage(browser, server.url);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    });
    await server.stop();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.checker === 'ready');
    await checkDemoMap(page);
    const status = await page.$eval('#status', (element) => element.textContent);
    assert.match(status, /^76800 pixels checked in [\d.]+ s: 32 critical lines, 630 unmatched lines$/);
    await page.close();
    server = await startServer();
  });
});
