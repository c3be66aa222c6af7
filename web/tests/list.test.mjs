// The report list holds tens of millions of lines: it draws only those in view, keeps its
// scroll range within what browsers draw, and still reaches every line by keys and scroll bar.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openPage, startServer } from './harness.mjs';

const LargestMapLines = 29_360_130;

describe('report list', () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = await openPage(browser, server.url, { waitReady: false });
    await browser.defaultBrowserContext().overridePermissions(server.url,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    // A list over a source that makes "line N" for any N, as the worker would format them.
    await page.evaluate(async (count) => {
      const { ReportList } = await import('./reportlist.js');
      const element = document.createElement('div');
      element.id = 'test-list';
      element.className = 'report-list';
      element.style.height = '180px';
      document.body.prepend(element);
      window.asked = [];
      window.testList = new ReportList(element, {
        fetchLines: async (first, n) => {
          window.asked.push([first, n]);
          return Array.from({ length: n }, (_, i) => `line ${first + i}`);
        },
      });
      window.testList.setCount(count);
    }, LargestMapLines);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const shownLines = () => page.$$eval('#test-list .report-line',
    (rows) => rows.map((row) => [row.textContent, row.getBoundingClientRect().top]));

  it('draws only the lines in view, in a scroll range browsers can draw', async () => {
    await page.waitForFunction(() => document.querySelector('#test-list .report-line')?.textContent === 'line 0');
    const lines = await shownLines();
    assert.ok(lines.length >= 10 && lines.length <= 12, `${lines.length} rows`);
    const height = await page.$eval('#test-list .report-spacer', (spacer) => spacer.offsetHeight);
    assert.ok(height <= 8_000_000, `scroll range ${height}`);
    const asked = await page.evaluate(() => window.asked.reduce((sum, [, n]) => sum + n, 0));
    assert.ok(asked <= 512, `${asked} lines formatted`);
  });

  it('reaches the last line with End and a line in the middle with the scroll bar', async () => {
    await page.focus('#test-list');
    await page.keyboard.press('End');
    await page.waitForFunction((last) => [...document.querySelectorAll('#test-list .report-line')]
      .some((row) => row.textContent === `line ${last}`), {}, LargestMapLines - 1);
    const selected = await page.$eval('#test-list [aria-selected="true"]', (row) => row.textContent);
    assert.equal(selected, `line ${LargestMapLines - 1}`);

    await page.$eval('#test-list', (list) => { list.scrollTop = (list.scrollHeight - list.clientHeight) / 2; });
    await page.waitForFunction(() => {
      const first = Number(document.querySelector('#test-list .report-line').textContent.split(' ')[1]);
      return Math.abs(first - 29_360_130 / 2) < 29_360_130 / 1000;
    });
  });

  it('moves one line per arrow key at any place, with no gap between lines', async () => {
    await page.keyboard.press('Home');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('PageDown');
    await page.keyboard.press('ArrowDown');
    const selected = await page.$eval('#test-list [aria-selected="true"]', (row) => row.textContent);
    const page3 = Number(selected.split(' ')[1]);
    assert.ok(page3 > 20 && page3 < 40, selected);

    await page.keyboard.press('End');
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction(() => document.querySelector('#test-list [aria-selected="true"]')?.textContent
      === `line ${29_360_130 - 2}`);
    const lines = await shownLines();
    for (let i = 1; i < lines.length; i += 1) {
      assert.equal(Number(lines[i][0].split(' ')[1]), Number(lines[i - 1][0].split(' ')[1]) + 1);
      assert.equal(lines[i][1] - lines[i - 1][1], 18);
    }
  });

  it('copies the selected lines, joined by line feeds', async () => {
    await page.keyboard.press('Home');
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    const text = await page.evaluate(() => window.testList.selectedText());
    assert.equal(text, 'line 0\nline 1\nline 2');
  });

  it('keeps the end in view while lines come in, with autoscroll', async () => {
    await page.evaluate(() => {
      window.testList.clear();
      window.testList.setAutoscroll(true);
      window.testList.setCount(1000);
      window.testList.setCount(5000);
    });
    await page.waitForFunction(() => [...document.querySelectorAll('#test-list .report-line')]
      .some((row) => row.textContent === 'line 4999'));
    await page.evaluate(() => {
      window.testList.setAutoscroll(false);
      window.testList.setCount(6000);
    });
    const lines = await shownLines();
    assert.ok(lines.some(([text]) => text === 'line 4999'), 'stays where it was');
  });
});
